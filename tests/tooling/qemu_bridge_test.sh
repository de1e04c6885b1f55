#!/usr/bin/env bash
# qemu_bridge_test.sh WORK_DIR: builds the bridge (qemu_bridge.c) and its test program
# (qemu_bridge_test.c) with gcc -m32 and runs the program under qemu-i386 with the
# bridge preloaded, whether or not this machine needs qemu for 32-bit programs.
# Threads within the bridge's slots keep TLS of their own; one thread more than its
# slots, and a thread that glibc starts itself, stop the process with the bridge's
# message instead of running on another thread's TLS.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=${1:?work folder}
mkdir -p "$work"
gcc -m32 -O2 -shared -fPIC -Wall -Wextra -Werror -o "$work/qemu_bridge.so" "$here/qemu_bridge.c" -ldl
gcc -m32 -O2 -Wall -Wextra -Werror -pthread -o "$work/qemu_bridge_test" "$here/qemu_bridge_test.c"

failures=0
# expect STATUS MESSAGE ARGS...: the program ends with STATUS, its error output holding MESSAGE.
expect() {
    local want=$1 message=$2 status=0
    shift 2
    qemu-i386-static -E LD_PRELOAD="$work/qemu_bridge.so" "$work/qemu_bridge_test" "$@" \
        >"$work/out" 2>"$work/err" || status=$?
    if [ "$status" != "$want" ] || { [ -n "$message" ] && ! grep -qF -- "$message" "$work/err"; }; then
        echo "FAILED: qemu_bridge_test $* ended with $status (want $want and \"$message\")"
        sed 's/^/  /' "$work/out" "$work/err"
        failures=$((failures + 1))
    else
        echo "ok: qemu_bridge_test $*"
    fi
}
# The main thread holds one of the 511 slots.
expect 0 "" own-tls 510
expect 127 "qemu_bridge: more threads at once than the LDT slots" own-tls 511
expect 127 "qemu_bridge: timer_create with SIGEV_THREAD starts a thread inside glibc" timer
[ "$failures" = 0 ]
