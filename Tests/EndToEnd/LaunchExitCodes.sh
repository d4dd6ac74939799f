#!/usr/bin/env bash
# The exit codes of a run, from the program to the shell:
# - launch.exe (through which scripts/run starts the program) passes a
#   program's exit code on and hands it over in the file named by
#   KX_RUN_EXIT_CODE_FILE; a code the shell would see cut to its low byte (an
#   exception's, for one) it reports on standard error and turns into 255, so
#   that a crash is never read as a status answer; a program it cannot start
#   it reports at once with 127. Wine's cmd.exe stands in for a program
#   ending with a code.
# - scripts/run ends with the handed-over code only: with a stand-in for wine
#   first on PATH that ends with a status answer's code of its own, the run
#   ends with 123 and says why.
# Usage: LaunchExitCodes.sh BUILD_DIR
set -uo pipefail
REPO=$(cd "$(dirname "$0")/../.." && pwd)
export KX_BUILD=$1
LAUNCH="$1/Launcher/launch.exe"
CMD='C:\windows\system32\cmd.exe'
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
HAND_OVER="$WORK/exit-code"
failures=0

fail() {
    echo "FAIL  $1"
    failures=$((failures + 1))
}

# Judges a run named $1 that ended with $2: expected exit code $3, text $4 on
# its standard error (none of "exception" and "trying again" without one),
# and handed-over code $5 ("-": none, as when no file was named).
judge() {
    local name=$1 actual=$2 expected=$3 report=$4 handed_expected=$5 error handed
    error=$(tr -d '\r' <"$WORK/stderr")
    handed=$({ tr -d '\r' <"$HAND_OVER"; } 2>/dev/null || echo -)
    [ -n "$handed" ] || handed=-
    if [ "$actual" != "$expected" ]; then
        fail "$name: expected exit code $expected, got $actual; standard error: [$error]"
    elif [ "$handed" != "$handed_expected" ]; then
        fail "$name: expected handed-over code [$handed_expected], got [$handed]; standard error: [$error]"
    elif [ -n "$report" ] && ! grep -qF -- "$report" <<<"$error"; then
        fail "$name: standard error lacks [$report]: [$error]"
    elif [ -z "$report" ] && grep -Eq "exception|trying again" <<<"$error"; then
        fail "$name: an exception or a retry reported: [$error]"
    else
        echo "ok    $name: $actual"
    fi
}

# launch.exe PROGRAM with the command line $2 and the hand-over file
# $3 (a Windows path; none when empty); the case is named $1, and judged by
# the rest of the arguments as in judge.
launch() {
    local name=$1 program=$2 command_line=$3 hand_over=$4
    shift 4
    rm -f "$HAND_OVER"
    if [ -n "$hand_over" ]; then
        KX_RUN_COMMAND_LINE="$command_line" KX_RUN_EXIT_CODE_FILE="$hand_over" \
            wine "$LAUNCH" ${program:+"$program"} </dev/null >/dev/null 2>"$WORK/stderr"
    else
        KX_RUN_COMMAND_LINE="$command_line" wine "$LAUNCH" ${program:+"$program"} </dev/null >/dev/null 2>"$WORK/stderr"
    fi
    judge "$name" $? "$@"
}

echo "== launch.exe"
HAND_OVER_WINDOWS="Z:${HAND_OVER//\//\\}"
# exit code of the stand-in, expected exit code (handed over alike), expected
# text on standard error
while read -r code expected report; do
    launch "exit $code" "$CMD" "/c exit $code" "$HAND_OVER_WINDOWS" "$expected" "$report" "$expected"
done <<'CASES'
0 0
5 5
4 4
-1073741819 255 ended by exception 0xC0000005
-1073741571 255 ended by exception 0xC00000FD
-1073740791 255 ended by exception 0xC0000409
260 255 ended with exit code 260 (0x00000104), more than the shell can see
-2147483645 255 ended with exit code 2147483651 (0x80000003), more than the shell can see
CASES
launch "no hand-over file named: the code still passes" "$CMD" "/c exit 3" "" 3 "" -
launch "the program does not inherit the hand-over file's name" "$CMD" \
    "/c if defined KX_RUN_EXIT_CODE_FILE (exit 9) else (exit 2)" "$HAND_OVER_WINDOWS" 2 "" 2
launch "a program that does not exist: reported at once, not tried again" 'C:\no\such\program.exe' "" \
    "$HAND_OVER_WINDOWS" 127 "cannot start C:\\no\\such\\program.exe (error " 127
launch "no program given" "" "" "$HAND_OVER_WINDOWS" 126 "usage: launch.exe" 126
launch "a hand-over file that cannot be written: reported, the code still passes" "$CMD" "/c exit 4" \
    "Z:${WORK//\//\\}\\no such folder\\exit-code" 4 "cannot hand the exit code over in" -

echo "== scripts/run with a stand-in for wine first on PATH"
# The stand-in passes every Wine start of the set-up (wine reg, wine cmd.exe)
# to the real wine; the start of launch.exe it replaces as FAKE_WINE says:
#   fail N   end with N before anything starts, as Wine does when it fails
#   after N  run the real launch.exe with cmd.exe ending with 4 in place of
#            the program, then end with N all the same
REAL_WINE=$(command -v wine)
mkdir -p "$WORK/bin"
cat >"$WORK/bin/wine" <<STAND_IN
#!/usr/bin/env bash
case "\${1:-}" in
    *launch.exe) ;;
    *) exec "$REAL_WINE" "\$@" ;;
esac
read -r what code <<<"\$FAKE_WINE"
if [ "\$what" == after ]; then
    KX_RUN_COMMAND_LINE="/c exit 4" "$REAL_WINE" "\$1" '$CMD'
fi
exit "\$code"
STAND_IN
chmod +x "$WORK/bin/wine"
# scripts/run -RETURN_UPDATE_MODE_STATUS with the stand-in doing $2, named $1,
# judged by the rest of the arguments as in judge (no hand-over file here).
run_with_stand_in() {
    local name=$1 what=$2
    shift 2
    rm -f "$HAND_OVER"
    FAKE_WINE="$what" PATH="$WORK/bin:$PATH" "$REPO/scripts/run" -RETURN_UPDATE_MODE_STATUS \
        </dev/null >/dev/null 2>"$WORK/stderr" &
    local run=$!
    wait "$run"
    judge "$name" $? "$@" -
    # Its hand-over file is named by its process id.
    [ ! -e "$KX_BUILD/run-exit-code.$run" ] || fail "$name: scripts/run left its hand-over file behind"
}
run_with_stand_in "wine ends with 1 before the program starts: 123, no status answer" "fail 1" \
    123 "no exit code came back from launch.exe (Wine ended with 1)"
run_with_stand_in "wine ends with 4 before the program starts: 123" "fail 4" \
    123 "no exit code came back from launch.exe (Wine ended with 4)"
run_with_stand_in "wine ends with 1 after the program ended with 4: the program's 4" "after 1" 4 ""

echo "$failures failure(s)"
[ "$failures" -eq 0 ]
