#!/usr/bin/env bash
# wine_emulator_test.sh WORK_DIR: runs cmake/wine-emulator against stand-in Wine
# commands (a folder given in DRAVO_WINE_DIR, an Xvfb first on PATH) and checks what
# it makes of them: a test program's pass stands only with GoogleTest's result, a
# listing must name a test, a set-up command that hangs fails the start within its
# bound and the later starts at once, and --stop ends only processes that are still
# the session's.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
emulator="$here/../../cmake/wine-emulator"
work=${1:?work folder}
rm -rf "$work"
mkdir -p "$work/wine" "$work/path"

# The stand-in Wine: wine64/wine run a "program" (a shell script) with the given
# arguments; set-up commands succeed at once unless FAKE_HANG names them.
cat >"$work/wine/wine64" <<'FAKE'
#!/usr/bin/env bash
mkdir -p "$WINEPREFIX"
case "$1 ${2:-}" in
"cmd /c") [ "${FAKE_HANG:-}" != cmd ] || exec sleep 1000; exit 0 ;;
"reg add") [ "${FAKE_HANG:-}" != reg ] || exec sleep 1000; exit 0 ;;
esac
exec bash "$@"
FAKE
cp "$work/wine/wine64" "$work/wine/wine"
cat >"$work/wine/wineserver" <<'FAKE'
#!/usr/bin/env bash
[ "${FAKE_HANG:-}" != "wineserver$1" ] || exec sleep 1000
exit 0
FAKE
cat >"$work/path/Xvfb" <<'FAKE'
#!/usr/bin/env bash
echo 99 >&3
exec sleep 1000
FAKE
chmod +x "$work/wine/"* "$work/path/Xvfb"

# The stand-in test programs: GoogleTest's result file is the --gtest_output path.
cat >"$work/program" <<'FAKE'
result() {
    local arg
    for arg; do
        case "$arg" in --gtest_output=xml:Z:*) arg=${arg#--gtest_output=xml:Z:}; echo "${arg//\\//}" ;; esac
    done
}
case "$MODE" in
pass) echo '<testsuites tests="1" failures="0">' >"$(result "$@")"; exit 0 ;;
fail) echo '<testsuites tests="1" failures="1">' >"$(result "$@")"; exit 1 ;;
none-matched) echo '<testsuites tests="0" failures="0">' >"$(result "$@")"; exit 0 ;;
ended-early) exit 0 ;;
list) printf 'Suite.\r\n  First\r\n  Second\r\n'; exit 0 ;;
list-nothing) exit 0 ;;
plain) exit 3 ;;
esac
FAKE

export DRAVO_WINE_DIR="$work/wine" PATH="$work/path:$PATH"
export DRAVO_WINE_SETUP_SECONDS=1 DRAVO_WINE_PREFIX_SECONDS=1 DRAVO_WINE_LOCK_SECONDS=1
state="$work/state"
failures=0
ok() { echo "ok: $*"; }
failed() {
    echo "FAILED: $1"
    sed 's/^/  /' "$work/out"
    failures=$((failures + 1))
}
# ended PID: the process ends (or is only a zombie) within 5 s.
ended() {
    for _ in $(seq 1 50); do
        grep -qv '^[0-9]* (.*) Z' "/proc/$1/stat" 2>/dev/null || return 0
        sleep 0.1
    done
    return 1
}
# expect STATUS MESSAGE ARGS...: the emulator ends with STATUS, its output holding MESSAGE.
expect() {
    local want=$1 message=$2 status=0
    shift 2
    "$emulator" "$@" >"$work/out" 2>&1 || status=$?
    if [ "$status" != "$want" ] || { [ -n "$message" ] && ! grep -qF -- "$message" "$work/out"; }; then
        failed "wine-emulator $* ended with $status (want $want and \"$message\")"
    else
        ok "wine-emulator $*"
    fi
}

# What a program's run counts as: mode | status | message | arguments.
while IFS='|' read -r mode want message args; do
    message=$(echo "$message" | sed 's/ *$//')
    MODE=$(echo $mode) expect "$want" "$message" "$state" "$work/program" $args
done <<'TABLE'
pass         |0|                                              |--gtest_filter=Suite.First
fail         |1|                                              |--gtest_filter=Suite.First
ended-early  |1|ended (status 0) before its test's result     |--gtest_filter=Suite.First
none-matched |1|ran no test for Suite.First                   |--gtest_filter=Suite.First
list         |0|  Second                                      |--gtest_list_tests
list-nothing |1|listed no tests                               |--gtest_list_tests
plain        |3|                                              |
TABLE

# A set-up command that hangs fails the start within its bound, and the next start at
# once; --stop clears that, and a start without the hang then succeeds.
for hang in wineserver-p cmd reg wineserver-w; do
    "$emulator" "$state" --stop >/dev/null 2>&1
    rm -rf "$state/prefix" "$state/prefix.ready"
    started=$SECONDS
    FAKE_HANG=$hang expect 1 "did not end within 1 s" "$state" --start
    [ $((SECONDS - started)) -le 10 ] || failed "the start with $hang hanging took $((SECONDS - started)) s"
    started=$SECONDS
    expect 1 "an earlier start of this session got stuck" "$state" --start
    [ $((SECONDS - started)) -le 2 ] || failed "the start after $hang hung took $((SECONDS - started)) s"
done
"$emulator" "$state" --stop >/dev/null 2>&1
expect 0 "" "$state" --start

# The session's lock is waited on for a bounded time.
(exec 9>"$state/lock" && flock 9 && exec sleep 5) &
holder=$!
sleep 0.5
expect 1 "stayed locked for 1 s" "$state" --start
kill "$holder" 2>/dev/null
wait "$holder" 2>/dev/null || true

# --stop ends a recorded process only when it is still the session's: the same id
# with another start time is some other process.
"$emulator" "$state" --stop >/dev/null 2>&1
sleep 1000 &
other=$!
echo "$other 1" >"$state/xvfb.pid"
"$emulator" "$state" --stop >/dev/null 2>&1
if ! ended "$other"; then ok "--stop leaves a process that took a recorded id"; else failed "--stop ended a process that was not the session's"; fi
kill "$other"
"$emulator" "$state" --start >/dev/null 2>&1
xvfb=$(cut -d' ' -f1 "$state/xvfb.pid")
"$emulator" "$state" --stop >/dev/null 2>&1
if ended "$xvfb"; then ok "--stop ends the session's Xvfb"; else failed "--stop left the session's Xvfb ($xvfb)"; fi

[ "$failures" = 0 ]
