#!/bin/sh
# SPDX-FileCopyrightText: 2026 The mirror.kmx developers
# SPDX-License-Identifier: GPL-2.0-or-later
#
# harness_control.sh WINE_RUN PROGRAM: scripts/wine-test.sh on thread_then_fault_tests.
# Without its faulting test the program must pass. Whole, it joins a thread and then faults,
# and the harness must fail it by each of its checks on its own: the exit code, Wine's report
# of the exception, and the missing end (GoogleTest's result, or the awaited last line).
# Run alone through wine-run, the faulting program must exit with a code other than 0: the
# prefix starts no debugger that loses it.
set -u
wine_run=$1 program=$2
harness=$(dirname "$0")/../../scripts/wine-test.sh
clean=--gtest_filter=-ThreadThenFault.AccessViolation
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# check CASE pass|fail PHRASE... -- HARNESS_ARGUMENTS...: one run of the harness, its verdict,
# and the phrases it must print.
check() {
  name=$1 want=$2
  shift 2
  phrases=
  while [ "$1" != -- ]; do
    phrases="$phrases$1
"
    shift
  done
  shift
  said=$("$harness" "$@" 2>&1)
  status=$?
  printf '%s\n' "--- $name" "$said"
  if [ "$want" = pass ] && [ $status -ne 0 ]; then fail "$name: the harness failed it"; fi
  if [ "$want" = fail ] && [ $status -eq 0 ]; then fail "$name: the harness passed it"; fi
  printf '%s' "$phrases" | while IFS= read -r phrase; do
    case $said in
      *"$phrase"*) ;;
      *) echo "FAIL: $name: the harness does not say \"$phrase\"" ;;
    esac
  done | grep . && failed=1
}

check "joins a thread" pass "[  PASSED  ] 1 test." "wine-test: ok" -- "$wine_run" "$program" $clean
check "joins a thread, then faults" fail \
  "[       OK ] ThreadThenFault.JoinsAThread" \
  "wine-test: FAILED: exit code " \
  "wine-test: FAILED: Wine reports an unhandled exception: " \
  "wine-test: FAILED: no GoogleTest result" -- "$wine_run" "$program"
check "ends with the awaited line" pass "wine-test: ok" -- --end-line "[  PASSED  ]" "$wine_run" "$program" $clean
check "ends with another line" fail "did not run to its end" -- --end-line "verdict: PASS" "$wine_run" "$program" $clean
check "faults before the awaited line" fail \
  "wine-test: FAILED: exit code " \
  "wine-test: FAILED: Wine reports an unhandled exception: " \
  "did not run to its end" -- --end-line "[  PASSED  ]" "$wine_run" "$program"

"$wine_run" "$program" >/dev/null 2>&1
status=$?
[ $status -ne 0 ] || fail "the faulting program exits with 0 through wine-run"
[ $failed -eq 0 ] && echo "harness_control: every case as expected; the faulting program exits with $status"
exit $failed
