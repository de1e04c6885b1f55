#!/usr/bin/env bash
# session_desktop_test.sh BUILD_DIR EMULATOR...: a Wine session that cmake/wine-emulator
# starts on an existing display (--on-display) has its desktop up when its start
# returns, so that DravoRuza.exe and dravo_drive started together in it both come up.
# Without it the two race to make the desktop, and the loser gets no window driver:
# DravoRuza then ends at once with status 0. The test runs the build's program with
# its stand-ins and the skins on an Xvfb of its own with no window manager, given as
# $DISPLAY, in a few fresh sessions one after another. In each, Wine's desktop process
# (explorer.exe /desktop) must run for the session's prefix when --start returns, and
# still run 3 s later; then the program and "dravo_drive wait-main" start at the same
# moment: the main window must appear with the program still running, and the
# program must end when closed. Each failing check is named with its round; whatever way the test ends, it
# ends every process it started.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:?build folder}
shift
emulator=("${@:?emulator command}" --on-display)
source "$root/cmake/process-records.sh"   # alive, end_all, tagged

rounds=3
# Every process of the test carries this in its environment, so that the end finds
# those that left for sessions of their own (the session's wineserver and desktop).
tag="SESSION_DESKTOP_TEST=$$.$RANDOM"
export "${tag%%=*}=${tag#*=}"
finish() {
    local status=$?
    trap '' INT TERM
    set +e
    end_all 20 $(tagged "$tag")
    exit "$status"
}
trap finish EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# step COMMAND...: runs COMMAND and waits for it, so that a signal to the test ends it
# at once (bash runs a trap during "wait", but only after a foreground command).
step() {
    "$@" <&0 &
    wait "$!"
}

# The session's folder lies beside bin/, where the emulator finds the desktop holder;
# it is made afresh, after a session that a killed run may have left is stopped.
state=$build/session-desktop-test
step timeout -k 1 20 "${emulator[@]}" "$state" --stop >/dev/null 2>&1 || true
rm -rf "$state"
mkdir -p "$state/program"
state=$(cd "$state" && pwd)

# The program folder as it ships: the build's program and stand-ins, the skins beside.
ln -s "$build/bin/DravoRuza.exe" "$build"/bin/*.dll "$state/program/"
ln -s "$root/resource" "$state/program/resource"
program=$state/program/DravoRuza.exe
drive=$build/bin/dravo_drive.exe

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$state/test-display" \
    </dev/null >"$state/test-xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 1 100); do
    grep -q '[0-9]' "$state/test-display" 2>/dev/null && break
    alive "$xvfb" || break
    sleep 0.1
done
if ! grep -q '[0-9]' "$state/test-display"; then
    echo "FAILED: the test's Xvfb did not start (see $state/test-xvfb.log)"
    exit 1
fi
export DISPLAY=:$(cat "$state/test-display")

failures=0
failed() {
    echo "FAILED: round $round: $1"
    failures=$((failures + 1))
    [ $# -lt 2 ] || sed 's/^/  /' "$2"
}

# desktop_pid: the id of Wine's desktop process for the session's prefix, if one runs.
desktop_pid() {
    local pid command
    for pid in $(tagged "WINEPREFIX=$state/prefix"); do
        command=$(tr '\0' ' ' 2>/dev/null <"/proc/$pid/cmdline") || continue
        if [[ $command == *'\explorer.exe /desktop'* ]]; then echo "$pid"; return 0; fi
    done
}

# ended_within TENTHS: the program has ended (its status is in $ended) within TENTHS
# tenths of a second.
ended_within() {
    for _ in $(seq 1 "$1"); do
        [ -f "$ended" ] && return 0
        sleep 0.1
    done
    return 1
}

ended=$state/program.ended
ended_windows="Z:${ended//\//\\}"
for round in $(seq 1 "$rounds"); do
    started=$SECONDS
    if ! step timeout -k 5 300 "${emulator[@]}" "$state" --start >"$state/start.log" 2>&1; then
        failed "the session did not start" "$state/start.log"
        step timeout -k 1 20 "${emulator[@]}" "$state" --stop >/dev/null 2>&1 || true
        continue
    fi
    # The session's first Wine process makes a desktop too, and Wine closes a desktop
    # about a second after its last program has ended: so the one that --start leaves
    # must still run a while later, when the program and dravo_drive start.
    desktop=$(desktop_pid)
    if [ -z "$desktop" ]; then
        failed "no desktop when --start returned"
    else
        step sleep 3
        alive "$desktop" || failed "the desktop that --start left ended within 3 s"
    fi

    rm -f "$ended"
    (
        status=0
        "${emulator[@]}" "$state" "$program" </dev/null >"$state/program-$round.log" 2>&1 || status=$?
        echo "$status" >"$ended.new" && mv "$ended.new" "$ended"
    ) &
    if ! step timeout -k 5 120 "${emulator[@]}" "$state" "$drive" wait-main 20000 "$ended_windows" \
        >"$state/drive.log" 2>&1; then
        failed "the main window did not appear" "$state/drive.log"
    elif [ -f "$ended" ]; then
        failed "DravoRuza ended (status $(cat "$ended")) once its main window appeared"
    else
        step timeout -k 5 60 "${emulator[@]}" "$state" "$drive" close >"$state/drive.log" 2>&1 ||
            failed "dravo_drive close failed" "$state/drive.log"
        if ! ended_within 200; then
            failed "DravoRuza still ran 20 s after it was closed"
        elif [ "$(cat "$ended")" != 0 ]; then
            failed "DravoRuza ended with status $(cat "$ended") when closed" "$state/program-$round.log"
        fi
    fi
    step timeout -k 5 60 "${emulator[@]}" "$state" --stop >/dev/null 2>&1 || failed "the session's stop failed"
    ended_within 100 || failed "DravoRuza still ran after the session's stop"
    echo "round $round: $((SECONDS - started)) s"
done
[ "$failures" = 0 ] && echo "ok: $rounds sessions had their desktop when started, and the program and dravo_drive came up together in each"
