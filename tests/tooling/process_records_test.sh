#!/usr/bin/env bash
# process_records_test.sh: what a stop of scripts/test relies on (cmake/process-records.sh):
# the processes started with a run's tag are found wherever they went (a session of
# their own, timeout's process group, a child of a process that left), none without
# it is, and end_all ends them all together within its one deadline, killing those
# that do not end when asked; and a claim (the clone's lock of scripts/test, a
# session of scripts/run) holds while its owner's shell lives, and no longer. Each
# failing check is named; whatever way the test ends, it ends every process it started.
set -euo pipefail
source "$(cd "$(dirname "$0")" && pwd)/../../cmake/process-records.sh"

failures=0
# check WHAT CONDITION: CONDITION runs in a subshell, so that an exit in it fails the
# check rather than ending the test.
check() {
    if (eval "$2"); then echo "ok: $1"; else echo "FAILED: $1"; failures=$((failures + 1)); fi
}
sorted() { tr ' ' '\n' | sed '/^$/d' | sort -n | tr '\n' ' '; }

tag="PROCESS_RECORDS_TEST=$$.$RANDOM"
started=()
outsider=""
trap 'set +e; end_all 20 $(tagged "$tag") $outsider' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
# start COMMAND...: starts COMMAND in the background with the tag, remembering its id.
start() {
    env "$tag" "$@" </dev/null >/dev/null 2>&1 &
    started+=($!)
    disown
}
start sleep 1000
start setsid sleep 1000                                     # a session of its own
start timeout 1000 sleep 1000                               # timeout's own process group
deaf='trap "" TERM; sleep 1000 & wait'
start bash -c "$deaf"                                         # deaf to TERM, with a child
start bash -c "$deaf"
start bash -c "$deaf"
sleep 1000 </dev/null >/dev/null 2>&1 &                     # not the run's
outsider=$!
sleep 0.5

found=$(tagged "$tag" | sorted)
check "each tagged process is found, the untagged one is not" \
    '[ -n "$found" ] && ! grep -qw "$outsider" <<<"$found" && for pid in "${started[@]}"; do grep -qw "$pid" <<<"$found" || exit 1; done'
check "the children of tagged processes are found too (timeout's sleep, the deaf shell's sleep)" \
    '[ "$(wc -w <<<"$found")" -ge 10 ]'

begun=$SECONDS
end_all 20 $(tagged "$tag")
check "end_all ends them all, the deaf one killed at its deadline" '[ -z "$(tagged "$tag")" ]'
# one deadline for all (2 s), not one for each deaf process in turn (6 s)
check "end_all waited once for all, not for each in turn" '[ $((SECONDS - begun)) -le 5 ]'
check "the untagged process still runs" 'alive "$outsider"'

# claim: a clone or session is its owner's while the owner's shell lives; an owner
# that was killed outright, or a record whose id another process took since, holds
# nothing. Each claimant is a shell of its own, as scripts/test and scripts/run are.
claims=$(mktemp -d)
trap 'set +e; end_all 20 $(tagged "$tag") $outsider; rm -rf "$claims"' EXIT
records="$(cd "$(dirname "$0")" && pwd)/../../cmake/process-records.sh"
# claimant [HOLD]: a shell that claims; it prints "won" or "refused by PID", then
# holds its claim for HOLD seconds.
claimant() {
    exec env "$tag" bash -c 'source "$1"; if claim "$2/lock" "$2/owner"; then echo won; else echo "refused by $pid"; fi
                         sleep "${3:-0}"' claimant "$records" "$claims" "${1:-0}"
}
claimant 1000 >"$claims/first" &
holder=$!
for _ in $(seq 1 50); do [ -s "$claims/first" ] && break; sleep 0.1; done
check "the first claim wins" '[ "$(cat "$claims/first")" = won ]'
check "a claim while the owner lives is refused, naming it" '[ "$(claimant)" = "refused by $holder" ]'
{ kill -KILL "$holder"; wait "$holder"; } 2>/dev/null || true
check "the owner killed outright holds nothing" '[ "$(claimant)" = won ]'
echo "$$ 1" >"$claims/owner"   # a live process, but not the one recorded (another start time)
check "a record whose id another process took holds nothing" '[ "$(claimant)" = won ]'
[ "$failures" = 0 ]
