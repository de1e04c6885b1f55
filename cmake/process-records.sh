# Sourced by cmake/wine-emulator and scripts/test: processes recorded in a file by
# their id and start time, so that a later process that got the same id is never
# taken for the recorded one.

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
