# Sourced by scripts/test: reading CTest's output. Each function takes the file that
# holds one CTest run's output.

# plain OUTPUT: the output without colour codes (CLICOLOR_FORCE colours it even when
# it goes to a file).
plain() { sed 's/\x1b\[[0-9;]*[A-Za-z]//g' "$1"; }

# result_line OUTPUT: CTest's closing count ("... tests failed out of N"), if any.
result_line() { plain "$1" | grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' | tail -n1 || true; }

# listed_tests OUTPUT HEADING: "name<TAB>status" for each test in the list that CTest
# prints under HEADING (a parameterised test's name holds spaces).
listed_tests() {
    plain "$1" | awk -v heading="$2" 'index($0, heading) == 1 { listing = 1; next }
         listing && match($0, /^[ \t]+[0-9]+ - /) {
             entry = substr($0, RLENGTH + 1)
             at = match(entry, / \([^()]*\)$/)
             print substr(entry, 1, at - 1) "\t" substr(entry, at + 2, length(entry) - at - 2)
             next
         }
         { listing = 0 }'
}

# failed_tests OUTPUT: "name<TAB>status" for each test in CTest's list of failures.
failed_tests() { listed_tests "$1" "The following tests FAILED:"; }

# not_run_tests OUTPUT: "name<TAB>Skipped" or "name<TAB>Disabled" for each test in
# CTest's list of tests that did not run. A test whose output matches its
# SKIP_REGULAR_EXPRESSION (GoogleTest's "[  SKIPPED ]", for every discovered test) is
# Skipped whatever its exit status, and CTest counts it as passed.
not_run_tests() { listed_tests "$1" "The following tests did not run:"; }

# any_skipped NOT_RUN: some test in NOT_RUN (lines of not_run_tests) was skipped
# rather than disabled. The lists are matched from a here-string, never through a
# pipe: a grep that ends at its first match would leave the writer of a long list to
# die of SIGPIPE, which under pipefail turns the answer round.
any_skipped() { grep -qv -e $'\tDisabled$' -e '^$' <<<"$1"; }

# passed_tests OUTPUT: the name of each test that CTest reported passed.
passed_tests() {
    plain "$1" | awk 'match($0, /Test +#[0-9]+: /) {
             entry = substr($0, RSTART + RLENGTH)
             if (sub(/ \.* +Passed +[0-9.]+ sec.*$/, "", entry)) print entry
         }'
}

# rerun_verdict PRESET FAILED RERUN_OUTPUT: a line for each test of FAILED (lines of
# failed_tests, from the first run) with what became of it in the rerun, matched by
# name (the rerun picks tests by number, and numbers may change between runs), and a
# line for each test that failed only in the rerun. True when every test of FAILED
# passed in the rerun and none failed there (a test skipped in the rerun is no pass).
rerun_verdict() {
    local preset=$1 first=$2 again passed skipped name state verdict=0
    again=$(failed_tests "$3" | cut -f1)
    passed=$(passed_tests "$3")
    skipped=$(not_run_tests "$3" | cut -f1)
    while IFS=$'\t' read -r name state; do
        [ -n "$name" ] || continue
        if grep -qxF -- "$name" <<<"$passed"; then
            echo "$preset: $name ($state, passed when run again)"
        elif grep -qxF -- "$name" <<<"$again"; then
            echo "$preset: $name ($state, failed again)"
            verdict=1
        elif grep -qxF -- "$name" <<<"$skipped"; then
            echo "$preset: $name ($state, skipped when run again)"
            verdict=1
        else
            echo "$preset: $name ($state, not run again)"
            verdict=1
        fi
    done <<<"$first"
    # a test that failed only in the rerun (a Wine session's start or stop)
    if printf '%s\n' "$again" | grep -vxF -f <(printf '%s\n' "$first" | cut -f1) |
        sed '/^$/d; s/^/'"$preset"': /; s/$/ (failed in the rerun)/' | grep .; then
        verdict=1
    fi
    return "$verdict"
}
