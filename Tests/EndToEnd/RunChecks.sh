# Sourced by the end-to-end scripts: the simulated device through scripts/sim
# (every call checked), runs of the updater with their output kept, checks
# that count their failures and show what happened when one fails, and what
# Wine reported of each run. Needs REPO, WORK (the script's scratch folder)
# and failures=0.
#
# Much of this runs inside $(...), whose variables die with it: what must
# outlast a call (a failed scripts/sim call, the latest run, the faults) goes
# to files in $WORK.
mkdir -p "$WORK/runs"

# scripts/sim with these arguments, its output without carriage returns. A
# call that fails is a failure of the test: its exit code and standard error
# are shown at once (on standard error, since the output may be captured) and
# kept in $WORK/sim-failures, which finish_checks counts.
sim() {
    local errors="$WORK/sim-errors.$BASHPID" code
    "$REPO/scripts/sim" "$@" </dev/null 2>"$errors" | tr -d '\r'
    code=${PIPESTATUS[0]}
    if [ "$code" -ne 0 ]; then
        { echo "FAIL  scripts/sim $*: exit code $code"; tr -d '\r' <"$errors" | sed 's/^/      /'; } |
            tee -a "$WORK/sim-failures" >&2
    fi
    return "$code"
}
# Every question to the device starts a Wine program, which takes a second
# and more on a busy machine: the checks of one moment read one status.
read_status() { STATUS=$(sim status); }
# The value of key $1 in the status read last.
value() { sed -n "s/^$1=//p" <<<"$STATUS" | head -1; }
status_value() {
    read_status
    value "$1"
}

# The runs of the updater. Each has a number; $WORK/runs/<n>.what, .out,
# .err and .exit keep its command, standard output and error, and exit
# code (once it has ended), and $WORK/runs/latest names the latest, which a
# failed check shows.

# next_run WHAT: RUN_FILES set to the next run's files (without extension),
# WHAT (the command) written down. Called where the run is started, never
# inside the background job of a run started in the background.
next_run() {
    local count=0
    [ -f "$WORK/runs/count" ] && read -r count <"$WORK/runs/count"
    count=$((count + 1))
    echo "$count" >"$WORK/runs/count"
    RUN_FILES="$WORK/runs/$count"
    echo "$1" >"$RUN_FILES.what"
    echo "$RUN_FILES" >"$WORK/runs/latest"
}
# run_updater_as FILES ARGS: scripts/run ARGS (Wine's heap checks on), its
# output kept in FILES.out and FILES.err, then its faults, then its exit code
# in FILES.exit; ends with that code.
run_updater_as() {
    local files=$1 code
    shift
    WINEDEBUG=warn+heap "$REPO/scripts/run" "$@" </dev/null >"$files.out" 2>"$files.err"
    code=$?
    keep_faults "$files"
    echo "$code" >"$files.exit"
    return "$code"
}
# run_updater ARGS: the next run, to its end; its exit code.
run_updater() {
    next_run "scripts/run $*"
    run_updater_as "$RUN_FILES" "$@"
}
# show_run FILES: a run's command, exit code and output, indented.
show_run() {
    local exit_code="still running"
    [ -s "$1.exit" ] && read -r exit_code <"$1.exit"
    echo "      run ${1##*/}: $(cat "$1.what"), exit code $exit_code"
    echo "      its standard output (the last 40 lines):"
    tr -d '\r' <"$1.out" | tail -40 | sed 's/^/        /'
    echo "      its standard error (the last 40 lines):"
    tr -d '\r' <"$1.err" | tail -40 | sed 's/^/        /'
}
# What a failed check shows: the latest run of the updater and every run
# that has not ended (a run beside it), and the device's status now.
show_what_happened() {
    local latest="" files
    [ -f "$WORK/runs/latest" ] && read -r latest <"$WORK/runs/latest"
    for files in "$WORK"/runs/*.what; do
        files=${files%.what}
        [ -e "$files.what" ] || continue
        if [ "$files" == "$latest" ] || [ ! -s "$files.exit" ]; then
            show_run "$files"
        fi
    done
    echo "      scripts/sim status now:"
    sim status | sed 's/^/        /'
}

check() { # description, expected, actual
    if [ "$2" == "$3" ]; then
        echo "ok    $1"
    else
        fail "$1: expected [$2], got [$3]"
    fi
}

# A failure that is no comparison (a window that never opened, say): counted
# and shown as a failed check is.
fail() {
    echo "FAIL  $1"
    failures=$((failures + 1))
    show_what_happened
}

# verify_device KEY=VALUE...: the device's status read now (it stays in
# STATUS for more) shows these values; the first that differs is a failure,
# shown with the whole status. Called after a reset and what follows it,
# before the device is used: a run against another state would fail in a way
# that hides why.
verify_device() {
    read_status
    local pair
    for pair in "$@"; do
        if [ "$(value "${pair%%=*}")" != "${pair#*=}" ]; then
            echo "FAIL  the device after its set-up: expected $*, got:"
            sed 's/^/        /' <<<"$STATUS"
            failures=$((failures + 1))
            return 1
        fi
    done
}
# reset_device [--mode M] [--version V]: a fresh device (normal mode, version
# 1.0.3.0 unless given), its mode and version read back.
reset_device() {
    local mode=normal version=1.0.3.0 arguments=("$@")
    while [ $# -gt 1 ]; do
        case $1 in
            --mode) mode=$2 ;;
            --version) version=$2 ;;
        esac
        shift 2
    done
    sim reset "${arguments[@]}" >/dev/null
    verify_device "mode=$mode" "version=$version"
}

# Keeps what Wine reported in the output of the run with files $1: an
# exception that ended it (an exit code of its own may hide one) in
# $WORK/exceptions, and what its heap checks found (the updater runs with
# WINEDEBUG=warn+heap: a block freed twice, or through a stale pointer, is
# reported there and nowhere else) in $WORK/heap.
keep_faults() {
    grep -hi "unhandled" "$1.out" "$1.err" >>"$WORK/exceptions"
    grep -h "heap:" "$1.out" "$1.err" >>"$WORK/heap"
}
# The checks of every run together, the count of failures (the failed
# scripts/sim calls among them), and the script's exit status: 0 when none
# failed.
finish_checks() {
    check "no run ended by an exception" "" "$(cat "$WORK/exceptions" 2>/dev/null)"
    check "no run reported a damaged heap or a bad free" "" "$(cat "$WORK/heap" 2>/dev/null)"
    local sim_failures=0
    [ -f "$WORK/sim-failures" ] && sim_failures=$(grep -c '^FAIL' "$WORK/sim-failures")
    [ "$sim_failures" -eq 0 ] && echo "ok    every scripts/sim call succeeded" ||
        echo "FAIL  $sim_failures scripts/sim call(s) failed (shown where they failed)"
    failures=$((failures + sim_failures))
    echo "$failures failure(s)"
    [ "$failures" -eq 0 ]
}
