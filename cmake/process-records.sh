# Sourced by cmake/wine-emulator, scripts/test and scripts/run: processes recorded in
# a file by their id and start time, so that a later process that got the same id is
# never taken for the recorded one; ending processes and process groups; and telling
# a command that outlasted its bound under timeout from one that failed.

# These run for every test under Wine, so they read /proc with the shell's own
# builtins rather than start a process each.

# proc_fields PID: sets the caller's array "fields" to the fields of /proc/PID/stat
# after the command name (fields[0] is the state, fields[19] the start time); fails
# when there is no such process.
proc_fields() {
    local stat
    [ -n "$1" ] && read -r stat 2>/dev/null <"/proc/$1/stat" || return 1
    read -ra fields <<<"${stat##*) }"
}

# alive PID: the process runs; one that has exited but was not reaped yet (a
# zombie) counts as gone.
alive() {
    local fields
    proc_fields "$1" && [ "${fields[0]}" != Z ]
}

# record FILE PID: writes the process's id and start time to FILE.
record() {
    local fields
    proc_fields "$2" && echo "$2 ${fields[19]}" >"$1"
}

# still_runs FILE: the process recorded in FILE still runs and is the very one
# recorded; sets the caller's "pid" to its id.
still_runs() {
    local started fields
    read -r pid started 2>/dev/null <"$1" || return 1
    [ -n "$started" ] && proc_fields "$pid" && [ "${fields[0]}" != Z ] && [ "${fields[19]}" = "$started" ]
}

# recorded FILE: the id in FILE when that process still runs and is the very one
# recorded, else nothing.
recorded() {
    local pid
    if still_runs "$1"; then echo "$pid"; fi
    return 0
}

# end_all TENTHS TARGET...: asks every target (a process id, or -id for a process
# group) to end, all at once, waits at most TENTHS tenths of a second for all of
# them together, and forces those that still run then.
end_all() {
    local tenths=$1 target left
    shift
    [ $# -gt 0 ] || return 0
    kill -TERM -- "$@" 2>/dev/null
    for _ in $(seq 1 "$tenths"); do
        left=0
        for target; do
            runs "$target" && left=1 && break
        done
        [ "$left" = 1 ] || return 0
        sleep 0.1
    done
    kill -KILL -- "$@" 2>/dev/null
}

# runs TARGET: the process (a zombie counts as gone), or some process of the group
# -id, still runs.
runs() {
    case "$1" in
    -*) kill -0 -- "$1" 2>/dev/null ;;
    *) alive "$1" ;;
    esac
}

# tagged TAG: the ids of the processes that were started with TAG (NAME=VALUE) in
# their environment: the processes of one run, however they left its process groups
# and sessions. A process's own later changes to its environment do not count, so a
# shell that set TAG itself is not among them, nor its subshells.
tagged() {
    local found self
    found=$(echo "$BASHPID"; exec grep -lzxF -- "$1" /proc/[0-9]*/environ 2>/dev/null)
    self=${found%%$'\n'*}   # the scan itself
    printf '%s\n' "$found" | sed -n 's,^/proc/\([0-9]*\)/environ$,\1,p' | grep -vx -- "$self" || true
}

# outlasted SECONDS STARTED STATUS: true when STATUS, that of "timeout -k 5 SECONDS
# ..." started when the shell's SECONDS was STARTED, says that the bound ended the
# command: timeout's own 124, or 137 from its kill 5 s after the bound, not from
# something else that killed the command before.
outlasted() {
    [ "$3" = 124 ] || { [ "$3" = 137 ] && [ $((SECONDS - $2)) -ge $(($1 + 5)) ]; }
}

# claim LOCK OWNER: records this shell ($$) as the owner in the file OWNER, unless the
# owner recorded there still runs: then fails, with the caller's "pid" set to that
# owner's id. An owner that has gone (killed outright, with its children perhaps still
# running) holds nothing. The file LOCK is held only while deciding, so that of two
# claims at once one wins, and never by a child: nothing but the owner's own life
# keeps what it claimed.
claim() {
    local lock status=0
    exec {lock}>"$1"
    if ! flock -w 10 "$lock"; then
        pid="(unknown: $1 stayed locked)"
        status=1
    elif still_runs "$2"; then
        status=1
    else
        record "$2" "$$"
    fi
    exec {lock}>&-
    return "$status"
}

# release OWNER: gives up what this shell claimed in OWNER.
release() {
    local pid
    if still_runs "$1" && [ "$pid" = "$$" ]; then rm -f "$1"; fi
    return 0
}
