#!/usr/bin/env bash
# ctest_output_test.sh WORK_DIR: reads made-up CTest outputs with scripts/ctest-output.sh,
# as scripts/test does: the result line through colour codes, failures whose names
# hold spaces, the tests that did not run (skipped or disabled) apart from the failures,
# and the verdict on a rerun, which goes by the tests' names (a test skipped when run
# again is no pass).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../scripts/ctest-output.sh"
work=${1:?work folder}
mkdir -p "$work"
failures=0
check() {   # check WHAT WANT GOT
    if [ "$2" = "$3" ]; then
        echo "ok: $1"
    else
        echo "FAILED: $1"
        echo "  want: $2" | sed '2,$s/^/        /'
        echo "  got:  $3" | sed '2,$s/^/        /'
        failures=$((failures + 1))
    fi
}
esc=$'\033'

# The first run: three tests failed, one of them parameterised.
cat >"$work/first" <<OUT
      Start  7: Suite.Alpha
 5/9 Test  #7: Suite.Alpha ......................***Failed    0.52 sec
 6/9 Test  #8: Params/Suite.Beta/One  # GetParam() = One ...***Failed    0.40 sec
 7/9 Test  #9: Suite.Gamma .......................***Timeout 120.01 sec

${esc}[0;31m67% tests passed${esc}[0;0m, 3 tests failed${esc}[0;0m out of 9

The following tests FAILED:
	  7 - Suite.Alpha (Failed)
	  8 - Params/Suite.Beta/One  # GetParam() = One (Failed)
	  9 - Suite.Gamma (Timeout)
Errors while running CTest
OUT
check "the result line through colour codes" "67% tests passed, 3 tests failed out of 9" "$(result_line "$work/first")"
first=$(failed_tests "$work/first")
check "failures with their status, names with spaces whole" \
    "Suite.Alpha	Failed
Params/Suite.Beta/One  # GetParam() = One	Failed
Suite.Gamma	Timeout" "$first"

# Tests that did not run: CTest lists them, skipped or disabled, before its failures.
cat >"$work/not-run" <<'OUT'
1/4 Test  #1: Suite.Alpha ......................***Failed    0.52 sec
2/4 Test  #2: Params/Suite.Skips/Two  # GetParam() = (2, 3) ...***Skipped   0.02 sec
3/4 Test  #3: Suite.Off ........................***Not Run (Disabled)   0.00 sec
4/4 Test  #4: Suite.Gamma ......................   Passed    0.10 sec

67% tests passed, 1 tests failed out of 3

Total Test time (real) =   0.70 sec

The following tests did not run:
	  2 - Params/Suite.Skips/Two  # GetParam() = (2, 3) (Skipped)
	  3 - Suite.Off (Disabled)

The following tests FAILED:
	  1 - Suite.Alpha (Failed)
Errors while running CTest
OUT
check "tests that did not run, skipped and disabled, names with spaces whole" \
    "Params/Suite.Skips/Two  # GetParam() = (2, 3)	Skipped
Suite.Off	Disabled" "$(not_run_tests "$work/not-run")"
check "the failures apart from the tests that did not run" "Suite.Alpha	Failed" "$(failed_tests "$work/not-run")"
check "no test that did not run where CTest lists only failures" "" "$(not_run_tests "$work/first")"

# Whether a list of tests that did not run holds a skipped one: list (\t and \n as
# printf reads them; MANY: 6000 disabled tests, more than a pipe holds) | answer.
many=$(for i in $(seq 1 6000); do printf 'Suite.Off%s\\tDisabled\\n' "$i"; done)
while IFS='|' read -r what list want; do
    read -r what <<<"$what"; read -r list <<<"$list"; read -r want <<<"$want"
    got=no
    any_skipped "$(printf "${list//MANY/$many}")" && got=yes
    check "any_skipped: $what" "$want" "$got"
done <<'TABLE'
none                             |                                               |no
only disabled                    |Suite.Off\tDisabled\nSuite.Off2\tDisabled      |no
a skipped one among them         |Suite.Off\tDisabled\nSuite.Two\tSkipped        |yes
a skipped one, then many disabled|Suite.Two\tSkipped\nMANY                        |yes
TABLE

# verdict NAME WANT_STATUS WANT_LINES: rerun_verdict on the rerun in $work/rerun.
verdict() {
    local lines status=0
    lines=$(rerun_verdict win64 "$first" "$work/rerun") || status=$?
    check "$1: lines" "$3" "$lines"
    check "$1: status" "$2" "$status"
}

# Every test passed again; the numbers changed since the first run.
cat >"$work/rerun" <<'OUT'
1/3 Test  #8: Suite.Alpha ......................   Passed    0.50 sec
2/3 Test  #9: Params/Suite.Beta/One  # GetParam() = One ...   Passed    0.41 sec
3/3 Test #10: Suite.Gamma .......................   Passed    3.00 sec

100% tests passed, 0 tests failed out of 3
OUT
verdict "all passed when run again" 0 "win64: Suite.Alpha (Failed, passed when run again)
win64: Params/Suite.Beta/One  # GetParam() = One (Failed, passed when run again)
win64: Suite.Gamma (Timeout, passed when run again)"

# The rerun picked other tests by number: one failed again, one was not run, and a
# test that had passed failed.
cat >"$work/rerun" <<'OUT'
1/3 Test  #7: Suite.Alpha ......................   Passed    0.50 sec
2/3 Test  #8: Params/Suite.Beta/One  # GetParam() = One ...***Failed    0.41 sec
3/3 Test  #9: Suite.Delta ........................***Failed    1.00 sec

33% tests passed, 2 tests failed out of 3

The following tests FAILED:
	  8 - Params/Suite.Beta/One  # GetParam() = One (Failed)
	  9 - Suite.Delta (Failed)
OUT
verdict "failed again, not run again, failed only in the rerun" 1 "win64: Suite.Alpha (Failed, passed when run again)
win64: Params/Suite.Beta/One  # GetParam() = One (Failed, failed again)
win64: Suite.Gamma (Timeout, not run again)
win64: Suite.Delta (failed in the rerun)"

# The rerun ran two of the three and both passed: the one left out is no pass.
cat >"$work/rerun" <<'OUT'
1/2 Test  #7: Suite.Alpha ......................   Passed    0.50 sec
2/2 Test  #8: Params/Suite.Beta/One  # GetParam() = One ...   Passed    0.41 sec

100% tests passed, 0 tests failed out of 2
OUT
verdict "a test left out of the rerun" 1 "win64: Suite.Alpha (Failed, passed when run again)
win64: Params/Suite.Beta/One  # GetParam() = One (Failed, passed when run again)
win64: Suite.Gamma (Timeout, not run again)"

# A test skipped when run again (its output shows GoogleTest's skip) did not pass.
cat >"$work/rerun" <<'OUT'
1/3 Test  #7: Suite.Alpha ......................***Skipped   0.50 sec
2/3 Test  #8: Params/Suite.Beta/One  # GetParam() = One ...   Passed    0.41 sec
3/3 Test  #9: Suite.Gamma .......................   Passed    3.00 sec

100% tests passed, 0 tests failed out of 3

Total Test time (real) =   3.95 sec

The following tests did not run:
	  7 - Suite.Alpha (Skipped)
OUT
verdict "a test skipped when run again" 1 "win64: Suite.Alpha (Failed, skipped when run again)
win64: Params/Suite.Beta/One  # GetParam() = One (Failed, passed when run again)
win64: Suite.Gamma (Timeout, passed when run again)"

# A rerun whose list of passed tests is long (more than a pipe holds) and names the
# failed ones first.
{
    echo "1/3 Test  #7: Suite.Alpha ......................   Passed    0.50 sec"
    echo "2/3 Test  #8: Params/Suite.Beta/One  # GetParam() = One ...   Passed    0.41 sec"
    echo "3/3 Test  #9: Suite.Gamma .......................   Passed    3.00 sec"
    for i in $(seq 10 12000); do echo "$i/12000 Test #$i: Suite.Other$i .......................   Passed    0.01 sec"; done
    echo
    echo "100% tests passed, 0 tests failed out of 12000"
} >"$work/rerun"
verdict "a long rerun" 0 "win64: Suite.Alpha (Failed, passed when run again)
win64: Params/Suite.Beta/One  # GetParam() = One (Failed, passed when run again)
win64: Suite.Gamma (Timeout, passed when run again)"

[ "$failures" = 0 ]
