#!/usr/bin/env bash
# A program of the build that crashes under Wine gets a backtrace from Wine's
# debugger that names its functions with their source files and lines: the
# debugger reads them from the debug information the program carries in its
# image. Without it (stripped, or moved to a file the debugger cannot find) the
# frames show bare addresses. The crash dialog is off for the prefix, as the
# scripts set it (no_crash_dialog), so the debugger prints and ends.
# Usage: CrashBacktrace.sh BUILD_DIR CRASHING_PROGRAM
set -uo pipefail
REPO=$(cd "$(dirname "$0")/../.." && pwd)
export KX_BUILD=$1
PROGRAM=$2
source "$REPO/scripts/env.sh"
no_crash_dialog

output=$(wine "$PROGRAM" </dev/null 2>&1 | tr -d '\r')
failures=0
# What must show in the output: the crash's report, and each of the two
# frames of the program with its function and its source file and line.
for expected in 'Unhandled exception: page fault on write access' \
                'WriteThroughNullPointer\b.*CrashingProgram\.cpp:[0-9]+' \
                'CrashOnPurpose\b.*CrashingProgram\.cpp:[0-9]+'; do
    if grep -qE "$expected" <<<"$output"; then
        echo "ok    $expected"
    else
        echo "FAIL  no [$expected] in the crash's output"
        failures=$((failures + 1))
    fi
done
[ "$failures" -eq 0 ] || printf '%s\n' "--- output of the crash:" "$output"
[ "$failures" -eq 0 ]
