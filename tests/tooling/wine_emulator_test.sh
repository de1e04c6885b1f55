#!/usr/bin/env bash
# wine_emulator_test.sh WORK_DIR: runs cmake/wine-emulator against stand-in Wine
# commands (a folder given in DRAVO_WINE_DIR, an Xvfb first on PATH) and checks what
# it makes of them: a test program's pass stands only with GoogleTest's result of a
# passed test, a listing must name a test, a set-up command that hangs fails the
# start within its bound and the later starts at once, a set-up of the prefix that
# fails otherwise is made once more from a fresh prefix and names the failed step with
# its status and output, the settings of each kind of session are written once Wine's
# first-run set-up has ended and read back, the prefixes are copies of one base that
# share its unchanging files and nothing that one of them writes (a base of another
# Wine is made afresh), --stop ends only processes that are still the session's and
# needs no 32-bit Wine, and an unused session ends itself.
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
# arguments; --version prints FAKE_WINE_VERSION (wine-fake-1). The first command in a
# prefix that is not set up (no .update-timestamp) sets it up: a DLL under
# drive_c/windows/system32 and win.ini beside it; Wine's first-run set-up of it goes
# on for a moment after that command (a registry write fails until it has ended;
# wineserver -w waits for it). reg keeps its values in the prefix's system.reg, which
# it writes in place as wineserver does, and answers queries in Wine's words. Set-up commands succeed unless FAKE_HANG names them ("making" a prefix, or a
# command: they hang), FAKE_DIE does (killed at once, as by something else), or
# FAKE_FAIL does ("making"; "boot", a command that sets up no prefix yet ends with
# status 0; "reg add NAME"; "reg lost NAME", a write that says it succeeded): those
# fail the first FAKE_FAILS times (1), counted in the file FAKE_FAIL_COUNT, leaving a
# mark in the prefix.
cat >"$work/wine/wine64" <<'FAKE'
#!/usr/bin/env bash
if [ "${1:-}" = --version ]; then echo "${FAKE_WINE_VERSION:-wine-fake-1}"; exit 0; fi
registry="$WINEPREFIX/system.reg"
# failing WHAT: WHAT is to fail this time.
failing() {
    local count=0
    [ "${FAKE_FAIL:-}" = "$1" ] || return 1
    read -r count 2>/dev/null <"$FAKE_FAIL_COUNT"
    [ "$count" -lt "${FAKE_FAILS:-1}" ] || return 1
    echo $((count + 1)) >"$FAKE_FAIL_COUNT"
    touch "$WINEPREFIX/left-by-a-failed-set-up"
}
mkdir -p "$WINEPREFIX"
if [ ! -f "$WINEPREFIX/.update-timestamp" ]; then
    [ "${FAKE_HANG:-}" != making ] || exec sleep 1000
    if failing making; then echo "0040:err:fake:wineboot the prefix was left half made" >&2; exit 1; fi
    if failing boot; then
        echo "0024:err:environ:run_wineboot failed to start wineboot c00000e5" >&2
    else
        for view in 'Software' 'Software\Wow6432Node'; do
            printf '%s\tDebugger\twinedbg --auto %%ld %%ld\n' "HKLM\\$view\\Microsoft\\Windows NT\\CurrentVersion\\AeDebug"
        done >>"$registry"
        mkdir -p "$WINEPREFIX/drive_c/windows/system32"
        echo "the DLL of ${FAKE_WINE_VERSION:-wine-fake-1}" >"$WINEPREFIX/drive_c/windows/system32/kernel32.dll"
        printf '[fonts]\r\n' >"$WINEPREFIX/drive_c/windows/win.ini"
        touch "$WINEPREFIX/.update-timestamp" "$WINEPREFIX/setting-up"
        (sleep 0.3; rm "$WINEPREFIX/setting-up") </dev/null >/dev/null 2>&1 &
    fi
fi
case "$1 ${2:-}" in
"cmd /c") [ "${FAKE_HANG:-}" != cmd ] || exec sleep 1000; [ "${FAKE_DIE:-}" != cmd ] || kill -KILL $$; exit 0 ;;
"reg add")   # reg add KEY /v NAME /t REG_SZ /d VALUE /f
    [ "${FAKE_HANG:-}" != reg ] || exec sleep 1000
    if [ -e "$WINEPREFIX/setting-up" ]; then echo "0048:err:fake:reg the prefix is still being set up" >&2; exit 1; fi
    if failing "reg add $5"; then echo "0048:err:fake:reg could not write $5" >&2; exit 1; fi
    failing "reg lost $5" || printf '%s\t%s\t%s\n' "$3" "$5" "$9" >>"$registry"
    printf 'reg: The operation completed successfully\r\n'
    exit 0 ;;
"reg query")   # reg query KEY /v NAME
    if ! value=$(KEY=$3 NAME=$5 awk -F '\t' '$1 == ENVIRON["KEY"] && $2 == ENVIRON["NAME"] { value = $3; found = 1 }
                                          END { print value; exit !found }' "$registry"); then
        printf '\r\nreg: Unable to find the specified registry value\r\n'
        exit 1
    fi
    printf '\r\n%s\r\n    %s    REG_SZ    %s\r\n\r\n' "$3" "$5" "$value"
    exit 0 ;;
esac
exec bash "$@"
FAKE
cp "$work/wine/wine64" "$work/wine/wine"
cat >"$work/wine/wineserver" <<'FAKE'
#!/usr/bin/env bash
[ "${FAKE_HANG:-}" != "wineserver$1" ] || exec sleep 1000
if [ "$1" = -w ]; then
    while [ -e "$WINEPREFIX/setting-up" ]; do sleep 0.1; done
fi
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
    "$emulator" "$work/state-retry" --stop >/dev/null 2>&1 || true
    "$emulator" "$work/state-b" --stop >/dev/null 2>&1 || true
    "$emulator" "$work/state-other" --stop >/dev/null 2>&1 || true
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

# A set-up command that hangs fails the start within its bound, not tried once more,
# and the next start at once; --stop clears that, and a start without the hang then
# succeeds.
# fresh_prefix STATE: the session's next start sets up its prefix from a base made afresh.
fresh_prefix() {
    rm -rf "$1/prefix" "$1/prefix.ready" "$base"
}
base="$work/root/build/wine-base"
for hang in wineserver-p making cmd reg wineserver-w; do
    "$emulator" "$state" --stop >/dev/null 2>&1
    fresh_prefix "$state"
    started=$SECONDS
    FAKE_HANG=$hang expect 1 "did not end within 1 s" "$state" --start
    [ $((SECONDS - started)) -le 10 ] || failed "the start with $hang hanging took $((SECONDS - started)) s"
    if grep -q "once more" "$work/out"; then failed "the set-up was tried once more after $hang hung"; fi
    started=$SECONDS
    expect 1 "an earlier start of this session got stuck" "$state" --start
    [ $((SECONDS - started)) -le 2 ] || failed "the start after $hang hung took $((SECONDS - started)) s"
done
"$emulator" "$state" --stop >/dev/null 2>&1
expect 0 "" "$state" --start

# A hang while making the base fails another session's start at once, too, until a
# stop clears it.
other="$work/state-other"
"$emulator" "$state" --stop >/dev/null 2>&1
fresh_prefix "$state"
FAKE_HANG=making expect 1 "did not end within 1 s" "$state" --start
started=$SECONDS
expect 1 "making the base prefix got stuck earlier" "$other" --start
[ $((SECONDS - started)) -le 2 ] || failed "the other session's start after the base hung took $((SECONDS - started)) s"
"$emulator" "$state" --stop >/dev/null 2>&1
"$emulator" "$other" --stop >/dev/null 2>&1
expect 0 "" "$other" --start
"$emulator" "$other" --stop >/dev/null 2>&1

# A set-up command that something else ended (status 137 before its bound) is no hang:
# the next start is not refused.
"$emulator" "$state" --stop >/dev/null 2>&1
FAKE_DIE=cmd expect 1 "" "$state" --start
if grep -q "did not end within" "$work/out"; then failed "a killed set-up command was taken for a hang"; fi
expect 0 "" "$state" --start

# A set-up of the prefix that fails without hanging is made once more from a fresh
# prefix, saying so: the start succeeds when the second set-up does. The failed step
# is named with its status (or what it read back) and the end of its output, which
# the set-up log keeps. Options | what fails | how often | status of the start |
# the failed step | a line of its output.
retry="$work/state-retry"
export FAKE_FAIL_COUNT="$work/fail-count"
while IFS='|' read -r options fail times want step line; do
    options=$(echo $options)
    "$emulator" "$retry" --stop >/dev/null 2>&1
    fresh_prefix "$retry"
    rm -f "$FAKE_FAIL_COUNT"
    fail=$(echo $fail)
    FAKE_FAIL=$fail FAKE_FAILS=$times expect "$want" "${step//STATE/$retry}" $options "$retry" --start
    for text in "$line" "wine-emulator: setting up the prefix $retry/prefix failed; setting it up once more from a fresh prefix"; do
        grep -qF -- "$text" "$work/out" || failed "the start with $fail failing $times time(s) did not say \"$text\""
    done
    grep -qF -- "$line" "$retry/setup.log" || failed "the set-up log lacks \"$line\""
    if [ "$want" = 0 ]; then
        [ ! -e "$retry/prefix/left-by-a-failed-set-up" ] && [ ! -e "$base/prefix/left-by-a-failed-set-up" ] ||
            failed "the second set-up after $fail reused the failed prefix"
    else
        # a failed set-up is no hang: the next start tries again
        expect 0 "" $options "$retry" --start
    fi
done <<'TABLE'
        |making           |1|0|making the base prefix (wine64 cmd /c exit) failed with status 1|0040:err:fake:wineboot the prefix was left half made
        |boot             |1|0|making the base prefix (wine64 cmd /c exit) failed (wineboot set up no prefix: it has no .update-timestamp)|0024:err:environ:run_wineboot failed to start wineboot c00000e5
        |reg add Managed  |1|0|wine64 reg add HKCU\Software\Wine\X11 Driver /v Managed failed with status 1|0048:err:fake:reg could not write Managed
        |reg lost Managed |1|0|wine64 reg query HKCU\Software\Wine\X11 Driver /v Managed failed with status 1|reg: Unable to find the specified registry value
--win32 |reg lost Debugger|1|0|wine64 reg query HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug /v Debugger failed to read back Debugger = ""|    Debugger    REG_SZ    winedbg --auto %ld %ld
        |making           |2|1|wine-emulator: setting up the prefix STATE/prefix failed|0040:err:fake:wineboot the prefix was left half made
TABLE
"$emulator" "$retry" --stop >/dev/null 2>&1

# What the set-up writes, by the kind of session (one set-up for each): options | key |
# value name | the value it holds (- for none).
started_with=none
while IFS='|' read -r options key name value; do
    options=$(echo $options)
    if [ "$options" != "$started_with" ]; then
        "$emulator" "$retry" --stop >/dev/null 2>&1
        fresh_prefix "$retry"
        DISPLAY=:77 expect 0 "" $options "$retry" --start
        started_with=$options
    fi
    held=-
    if answer=$(WINEPREFIX="$retry/prefix" "$work/wine/wine64" reg query "$key" /v "$name"); then
        held=$(echo "$answer" | sed -n 's/^    [^ ]*    REG_SZ    \(.*\)\r$/\1/p')
    fi
    [ "$held" = "$value" ] || failed "after a start with \"$options\", $name under $key holds \"$held\", not \"$value\""
done <<'TABLE'
             |HKCU\Software\Wine\X11 Driver|Managed|N
             |HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug|Debugger|winedbg --auto %ld %ld
--on-display |HKCU\Software\Wine\X11 Driver|Managed|-
--win32      |HKCU\Software\Wine\X11 Driver|Managed|N
--win32      |HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug|Debugger|
--win32      |HKLM\Software\Wow6432Node\Microsoft\Windows NT\CurrentVersion\AeDebug|Debugger|
TABLE
"$emulator" "$retry" --stop >/dev/null 2>&1

# The prefixes of a clone are copies of one base: Wine's unchanging files are shared
# (one inode), the registry and the .ini files are each prefix's own, and a registry
# value, a new file or a rewritten .ini file in one prefix is seen in no other, nor in
# the base.
state_b="$work/state-b"
inode() { stat -c %i "$1" 2>/dev/null; }
dll=drive_c/windows/system32/kernel32.dll
"$emulator" "$state" --stop >/dev/null 2>&1
fresh_prefix "$state"
fresh_prefix "$state_b"
expect 0 "" "$state" --start
expect 0 "" "$state_b" --start
if [ -n "$(inode "$base/prefix/$dll")" ] && [ "$(inode "$state/prefix/$dll")" = "$(inode "$base/prefix/$dll")" ] &&
    [ "$(inode "$state_b/prefix/$dll")" = "$(inode "$base/prefix/$dll")" ]; then
    ok "the prefixes share Wine's DLLs with their base"
else
    failed "the prefixes do not share Wine's DLLs with their base"
fi
for file in system.reg drive_c/windows/win.ini; do
    inodes=$(for prefix in "$state/prefix" "$state_b/prefix" "$base/prefix"; do inode "$prefix/$file"; done | sort -u | wc -l)
    [ "$inodes" = 3 ] || failed "$file is shared between prefixes"
done
WINEPREFIX="$state/prefix" "$work/wine/wine64" reg add 'HKCU\Software\Test' /v Only /t REG_SZ /d here /f >/dev/null
echo new >"$state/prefix/drive_c/windows/system32/new.dll"
printf 'written=1\r\n' >>"$state/prefix/drive_c/windows/win.ini"
for other in "$state_b/prefix" "$base/prefix"; do
    if WINEPREFIX="$other" "$work/wine/wine64" reg query 'HKCU\Software\Test' /v Only >/dev/null; then
        failed "a registry value written in one prefix is seen in $other"
    fi
    [ ! -e "$other/drive_c/windows/system32/new.dll" ] || failed "a file added in one prefix is seen in $other"
    if grep -q written "$other/drive_c/windows/win.ini"; then failed "win.ini written in one prefix is seen in $other"; fi
done
ok "what one prefix writes stays in it"

# A prefix that records no base (set up before prefixes were copies) is copied afresh.
touch "$state_b/prefix/left-from-before"
: >"$state_b/prefix.ready"
"$emulator" "$state_b" --stop >/dev/null 2>&1
expect 0 "" "$state_b" --start
if [ ! -e "$state_b/prefix/left-from-before" ] && [ "$(inode "$state_b/prefix/$dll")" = "$(inode "$base/prefix/$dll")" ]; then
    ok "a prefix that records no base is copied afresh"
else
    failed "a prefix that records no base was kept"
fi
"$emulator" "$state_b" --stop >/dev/null 2>&1

# A base made by another Wine is made afresh, and so is every prefix copied from it
# when its session next starts.
touch "$base/prefix/left-from-before" "$state/prefix/left-from-before"
"$emulator" "$state" --stop >/dev/null 2>&1
FAKE_WINE_VERSION=wine-fake-2 expect 0 "" "$state" --start
if grep -q wine-fake-2 "$state/prefix/$dll" && [ "$(inode "$state/prefix/$dll")" = "$(inode "$base/prefix/$dll")" ] &&
    [ ! -e "$base/prefix/left-from-before" ] && [ ! -e "$state/prefix/left-from-before" ]; then
    ok "another Wine's base and the prefix copied from it are made afresh"
else
    failed "after a change of Wine, the base or the prefix copied from it was kept"
fi
"$emulator" "$state" --stop >/dev/null 2>&1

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
