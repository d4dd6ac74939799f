#!/usr/bin/env bash
# Runs a test program under Wine and, when it fails, says how it ended on
# standard error. A program that fails before its first line of output (a
# DLL's initialisation, an exception before main) ends with the low byte of a
# status code and, under WINEDEBUG=-all, may say nothing more: the ctest log
# would show a failure with nothing to go on.
# Usage: RunTestProgram.sh PROGRAM [ARGUMENTS...]
set -u
wine "$@"
code=$?
if [ "$code" -ne 0 ]; then
    # 1 is a test that failed (GoogleTest said which above); otherwise the low
    # byte of a status code (5 for 0xC0000005, 0x42 for 0xC0000142) or 128
    # and the number of the signal that ended Wine.
    printf '%s: wine ended with exit code %d (0x%02X)\n' "${1##*/}" "$code" "$code" >&2
fi
exit "$code"
