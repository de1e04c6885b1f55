# Sourced by cmake/wine-emulator and scripts/test: processes recorded in a file by
# their id and start time, so that a later process that got the same id is never
# taken for the recorded one, and ending a process or a process group.

# alive PID: the process runs; one that has exited but was not reaped yet (a
# zombie) counts as gone.
alive() {
    [ -n "$1" ] && [ -r "/proc/$1/stat" ] && ! grep -q '^[0-9]* (.*) Z' "/proc/$1/stat" 2>/dev/null
}

# start_time PID: the process's start time (clock ticks after boot).
start_time() {
    local stat
    [ -n "$1" ] && stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
    stat=${stat##*) }            # the fields after the command name, from the third
    set -- $stat
    echo "${20}"
}

# record FILE PID: writes the process's id and start time to FILE.
record() {
    local started
    started=$(start_time "$2") && echo "$2 $started" >"$1"
}

# recorded FILE: the id in FILE when that process still runs and is the very one
# recorded, else nothing.
recorded() {
    local pid started
    read -r pid started 2>/dev/null <"$1" || return 0
    if alive "$pid" && [ -n "$started" ] && [ "$(start_time "$pid")" = "$started" ]; then
        echo "$pid"
    fi
}

# end_process PID [group]: asks the process (with "group", its whole process group)
# to end, and forces it when it still runs 10 s later. An empty PID does nothing.
end_process() {
    local pid=$1 target=$1
    [ -n "$pid" ] || return 0
    [ -z "${2:-}" ] || target=-$pid
    kill -TERM -- "$target" 2>/dev/null
    for _ in $(seq 1 100); do
        kill -0 -- "$target" 2>/dev/null || return 0
        [ -n "${2:-}" ] || alive "$pid" || return 0
        sleep 0.1
    done
    kill -KILL -- "$target" 2>/dev/null
}
