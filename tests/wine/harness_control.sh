#!/bin/sh
# SPDX-FileCopyrightText: 2026 The mirror.kmx developers
# SPDX-License-Identifier: GPL-2.0-or-later
#
# harness_control.sh WINE_RUN PROGRAM: scripts/wine-test.sh on thread_then_fault_tests. Without
# its faulting test the program must pass. Whole, it joins a thread and then faults, and the
# harness must fail it by each of its checks on its own: the exit code, Wine's report of the
# exception, and the missing GoogleTest result. Run alone through wine-run, the faulting
# program must exit with a code other than 0: the prefix starts no debugger that loses it.
set -u
wine_run=$1 program=$2
harness=$(dirname "$0")/../../scripts/wine-test.sh
failed=0
fail() { echo "FAIL: $*"; failed=1; }

clean=$("$harness" "$wine_run" "$program" --gtest_filter=-ThreadThenFault.AccessViolation 2>&1)
status=$?
[ $status -eq 0 ] || fail "without the fault the harness fails the program ($status)"
case $clean in
  *"[  PASSED  ] 1 test."*"wine-test: ok"*) ;;
  *) fail "without the fault the harness does not pass one test: $clean" ;;
esac

faulty=$("$harness" "$wine_run" "$program" 2>&1)
status=$?
printf '%s\n' "$faulty"
[ $status -ne 0 ] || fail "the harness passed a program that faulted"
for said in "[       OK ] ThreadThenFault.JoinsAThread" \
            "wine-test: FAILED: exit code " \
            "wine-test: FAILED: Wine reports an unhandled exception: " \
            "wine-test: FAILED: no GoogleTest result"; do
  case $faulty in
    *"$said"*) ;;
    *) fail "the faulting run does not say \"$said\"" ;;
  esac
done

"$wine_run" "$program" >/dev/null 2>&1
status=$?
[ $status -ne 0 ] || fail "the faulting program exits with 0 through wine-run"
[ $failed -eq 0 ] &&
  echo "harness_control: the clean run passed; the faulting one failed by every check (exit code $status)"
exit $failed
