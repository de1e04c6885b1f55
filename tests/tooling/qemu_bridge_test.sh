#!/usr/bin/env bash
# qemu_bridge_test.sh WORK_DIR: builds the bridge (qemu_bridge.c) and its test program
# (qemu_bridge_test.c) with gcc -m32 and runs the program under qemu-i386 with the
# bridge preloaded, whether or not this machine needs qemu for 32-bit programs.
# Threads within the bridge's slots keep TLS of their own; every other way to a thread
# stops the process with the bridge's message instead of running on another thread's
# TLS: one thread more than its slots, a thread that glibc starts itself, and a thread
# started past the bridge that makes another.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=${1:?work folder}
mkdir -p "$work"
gcc -m32 -O2 -shared -fPIC -Wall -Wextra -Werror -o "$work/qemu_bridge.so" "$here/qemu_bridge.c" -ldl
gcc -m32 -O2 -Wall -Wextra -Werror -pthread -o "$work/qemu_bridge_test" "$here/qemu_bridge_test.c"

failures=0
# expect STATUS WHY ARGS...: the program ends with STATUS; with a WHY, its error output
# holds the bridge's whole line for it.
expect() {
    local want=$1 why=$2 status=0
    shift 2
    qemu-i386 -E LD_PRELOAD="$work/qemu_bridge.so" "$work/qemu_bridge_test" "$@" \
        >"$work/out" 2>"$work/err" || status=$?
    local line="qemu_bridge: $why; the process stops"
    if [ "$status" != "$want" ] || { [ -n "$why" ] && ! grep -qxF -- "$line" "$work/err"; }; then
        echo "FAILED: qemu_bridge_test $* ended with $status (want $want${why:+ and \"$line\"})"
        sed 's/^/  /' "$work/out" "$work/err"
        failures=$((failures + 1))
    else
        echo "ok: qemu_bridge_test $*"
    fi
}
# The main thread holds one of the 511 slots.
expect 0 "" own-tls 510
expect 127 "more threads at once than the LDT slots for their %gs (511)" own-tls 511
expect 127 "timer_create with SIGEV_THREAD starts a thread inside glibc" timer
expect 127 "mq_notify with SIGEV_THREAD starts a thread inside glibc" mq_notify
for call in aio_read aio_write aio_fsync lio_listio aio_read64 aio_write64 aio_fsync64 lio_listio64 getaddrinfo_a; do
    expect 127 "$call starts a thread inside glibc" "$call"
done
expect 127 "pthread_create on a thread that was started past the bridge" raw-thread
[ "$failures" = 0 ]
