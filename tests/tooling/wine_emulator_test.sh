#!/usr/bin/env bash
# wine_emulator_test.sh WORK_DIR: runs cmake/wine-emulator against stand-in Wine
# commands (a folder given in DRAVO_WINE_DIR, an Xvfb first on PATH) and checks what
# it makes of them: a test program's pass stands only with GoogleTest's result of a
# passed test, a listing must name a test, a set-up command that hangs fails the
# start within its bound and the later starts at once, --stop ends only processes
# that are still the session's and needs no 32-bit Wine, and an unused session ends
# itself.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=${1:?work folder}
rm -rf "$work"
mkdir -p "$work/wine" "$work/path" "$work/root/cmake" "$work/root/build"
# The emulator runs from a copy, so that the 32-bit path it reads (build/wine32-path
# beside it) is the test's.
cp "$here/../../cmake/wine-emulator" "$here/../../cmake/process-records.sh" "$work/root/cmake/"
emulator="$work/root/cmake/wine-emulator"
echo native >"$work/root/build/wine32-path"

# The stand-in Wine: wine64/wine run a "program" (a shell script) with the given
# arguments; set-up commands succeed at once unless FAKE_HANG names them (they hang)
# or FAKE_DIE does (killed at once, as by something else).
cat >"$work/wine/wine64" <<'FAKE'
#!/usr/bin/env bash
mkdir -p "$WINEPREFIX"
case "$1 ${2:-}" in
"cmd /c") [ "${FAKE_HANG:-}" != cmd ] || exec sleep 1000; [ "${FAKE_DIE:-}" != cmd ] || kill -KILL $$; exit 0 ;;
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
# They write what GoogleTest writes for one test: the counts, then the test's case.
cat >"$work/program" <<'FAKE'
result() {
    local arg
    for arg; do
        case "$arg" in --gtest_output=xml:Z:*) arg=${arg#--gtest_output=xml:Z:}; echo "${arg//\\//}" ;; esac
    done
}
# write COUNTS CASE: a result file of one suite.
write() {
    printf '<?xml version="1.0" encoding="UTF-8"?>\n<testsuites %s name="AllTests">\n' "$1"
    printf '  <testsuite name="Suite" %s>\n%s\n  </testsuite>\n</testsuites>\n' "$1" "$2"
} >"$(result "${args[@]}")"
args=("$@")
passed='    <testcase name="First" status="run" result="completed" classname="Suite" />'
failed='    <testcase name="First" status="run" result="completed" classname="Suite">
      <failure message="a.cpp:3" type=""><![CDATA[a.cpp:3]]></failure>
    </testcase>'
skipped='    <testcase name="First" status="run" result="skipped" classname="Suite">
      <skipped message="a.cpp:4"><![CDATA[a.cpp:4]]></skipped>
    </testcase>'
case "$MODE" in
pass) write 'tests="1" failures="0" disabled="0" errors="0"' "$passed"; exit 0 ;;
fail) write 'tests="1" failures="1" disabled="0" errors="0"' "$failed"; exit 1 ;;
fail-status0) write 'tests="1" failures="1" disabled="0" errors="0"' "$failed"; exit 0 ;;
skipped) write 'tests="1" failures="0" disabled="0" errors="0"' "$skipped"; exit 0 ;;
disabled) write 'tests="1" failures="0" disabled="1" errors="0"' \
    '    <testcase name="First" status="notrun" result="suppressed" classname="Suite" />'; exit 0 ;;
none-matched) printf '<testsuites tests="0" failures="0" disabled="0" errors="0" name="AllTests">\n</testsuites>\n' \
    >"$(result "$@")"; exit 0 ;;
ended-early) exit 0 ;;
list) printf 'Suite.\r\n  First\r\n  Second\r\n'; exit 0 ;;
list-suite-only) printf 'Suite.\r\n'; exit 0 ;;
list-nothing) exit 0 ;;
plain) exit 3 ;;
display) echo "display $DISPLAY"; exit 0 ;;
busy) sleep 5; exit 0 ;;   # well past the idle bound of its row
esac
FAKE

export DRAVO_WINE_DIR="$work/wine" PATH="$work/path:$PATH"
export DRAVO_WINE_SETUP_SECONDS=1 DRAVO_WINE_PREFIX_SECONDS=1 DRAVO_WINE_LOCK_SECONDS=1
state="$work/state"
state32="$work/state32"
stop_all() {
    "$emulator" "$state" --stop >/dev/null 2>&1 || true
    "$emulator" --win32 "$state32" --stop >/dev/null 2>&1 || true
}
trap stop_all EXIT
failures=0
ok() { echo "ok: $*"; }
failed() {
    echo "FAILED: $1"
    sed 's/^/  /' "$work/out"
    failures=$((failures + 1))
}
# alive_now PID: the process runs (a zombie counts as ended).
alive_now() { grep -qv '^[0-9]* (.*) Z' "/proc/$1/stat" 2>/dev/null; }
# ended PID [TENTHS]: the process ends within TENTHS tenths of a second (5 s).
ended() {
    for _ in $(seq 1 "${2:-50}"); do
        alive_now "$1" || return 0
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
pass           |0|                                              |--gtest_filter=Suite.First
fail           |1|                                              |--gtest_filter=Suite.First
fail-status0   |1|its result records a failure of Suite.First   |--gtest_filter=Suite.First
skipped        |1|skipped Suite.First                           |--gtest_filter=Suite.First
disabled       |1|ran no test for Suite.First                   |--gtest_filter=Suite.First
ended-early    |1|ended (status 0) before its test's result     |--gtest_filter=Suite.First
none-matched   |1|ran no test for Suite.First                   |--gtest_filter=Suite.First
list           |0|  Second                                      |--gtest_list_tests
list-suite-only|1|listed no tests                               |--gtest_list_tests
list-nothing   |1|listed no tests                               |--gtest_list_tests
plain          |3|                                              |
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

# A set-up command that something else ended (status 137 before its bound) is no hang:
# the next start is not refused.
"$emulator" "$state" --stop >/dev/null 2>&1
FAKE_DIE=cmd expect 1 "" "$state" --start
if grep -q "did not end within" "$work/out"; then failed "a killed set-up command was taken for a hang"; fi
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

# Stopping a 32-bit session needs no 32-bit Wine: one that was set up when the session
# started may be gone since (a qemu registration lost with a restart).
expect 0 "" --win32 "$state32" --start
xvfb=$(cut -d' ' -f1 "$state32/xvfb.pid")
echo "none: no 32-bit Wine" >"$work/root/build/wine32-path"
expect 1 "32-bit Wine is not set up here: no 32-bit Wine" --win32 "$state32" --start
expect 0 "" --win32 "$state32" --stop
if ended "$xvfb"; then ok "--stop without a 32-bit Wine ends the session"; else failed "--stop left the 32-bit session's Xvfb"; fi
echo native >"$work/root/build/wine32-path"

# --on-display: the session runs on $DISPLAY, with no Xvfb of its own.
MODE=display DISPLAY=:77 expect 0 "display :77" --on-display "$work/state-on-display" "$work/program"
if [ -e "$work/state-on-display/xvfb.pid" ]; then failed "--on-display started an Xvfb"; fi
"$emulator" --on-display "$work/state-on-display" --stop >/dev/null 2>&1

# A session that nobody uses ends itself once it has been idle for its bound; a
# program that runs longer than that keeps it.
export DRAVO_WINE_IDLE_SECONDS=2
MODE=busy "$emulator" "$state" "$work/program" >"$work/out" 2>&1 &
busy=$!
for _ in $(seq 1 50); do [ -s "$state/xvfb.pid" ] && break; sleep 0.1; done
xvfb=$(cut -d' ' -f1 "$state/xvfb.pid")
wait "$busy" || failed "the program that kept the session busy failed"
if alive_now "$xvfb"; then ok "a session stays while a program runs in it"; else failed "the session ended under a running program"; fi
if ended "$xvfb" 100; then ok "an unused session ends itself"; else failed "the unused session's Xvfb ($xvfb) still runs"; fi
for _ in $(seq 1 50); do [ -e "$state/watchdog.pid" ] && sleep 0.1; done
if [ ! -e "$state/watchdog.pid" ]; then ok "the ended session left no records"; else failed "the ended session's watchdog is still recorded"; fi
unset DRAVO_WINE_IDLE_SECONDS

[ "$failures" = 0 ]
