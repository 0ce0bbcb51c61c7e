#!/bin/sh
# SPDX-FileCopyrightText: 2026 The mirror.kmx developers
# SPDX-License-Identifier: GPL-2.0-or-later
#
# harness_control.sh WINE_RUN PROGRAM: scripts/wine-test.sh on thread_then_fault_tests.
# Without its faulting tests the program must pass. Whole, or with any one of its three faults
# (a page fault, an illegal instruction, a stack overflow), it joins a thread and then faults,
# and the harness must fail it by each of its checks on its own: the exit code, Wine's report
# of the exception, and the missing end (GoogleTest's result, or the awaited last line). A
# filter that matches no test must fail too. Run alone through wine-run, each faulting program
# must exit with a code other than 0: the prefix starts no debugger that loses it.
set -u
wine_run=$1 program=$2
harness=$(dirname "$0")/../../scripts/wine-test.sh
faults="AccessViolation IllegalInstruction StackOverflow"
clean=--gtest_filter=-ThreadThenFault.AccessViolation:ThreadThenFault.IllegalInstruction:ThreadThenFault.StackOverflow
failed=0
fail() { echo "FAIL: $*"; failed=1; }
# A generous bound on each run: the first crash that hangs ends the control, with its case named.
limit=60
log=$(mktemp)
trap 'rm -f "$log"' EXIT

# A debugger named under AeDebug attaches to every crash below and holds it until the test's
# own timeout: say so at once. scripts/wine-prefix.sh clears it in both registry views.
key='HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug'
for view in 32 64; do
  debugger=$("$wine_run" reg query "$key" /v Debugger /reg:$view 2>/dev/null </dev/null | tr -d '\r' |
    sed -n 's/^ *Debugger *REG_[A-Z_]* *//p')
  if [ -n "$debugger" ]; then
    echo "FAIL: the prefix starts a debugger on a crash ($view-bit AeDebug Debugger: $debugger);" \
      "scripts/wine-prefix.sh sets it empty: remove the prefix and run the tests again"
    exit 1
  fi
done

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
  # Through a file: a debugger left behind may hold a pipe open long after the harness ends.
  timeout -k 10 $limit "$harness" "$@" >"$log" 2>&1
  status=$?
  said=$(cat "$log")
  if [ $status -eq 124 ] || [ $status -eq 137 ]; then
    echo "FAIL: $name: the harness did not end within $limit s: a crash that hangs (a debugger attached?)"
    exit 1
  fi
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
# Wine's only line on an illegal instruction or a stack overflow is "wine: Unhandled ...".
for fault in $faults; do
  check "joins a thread, then faults by $fault" fail \
    "[       OK ] ThreadThenFault.JoinsAThread" \
    "wine-test: FAILED: exit code " \
    "wine-test: FAILED: Wine reports an unhandled exception: " \
    "wine-test: FAILED: no GoogleTest result" -- \
    "$wine_run" "$program" --gtest_filter=ThreadThenFault.JoinsAThread:ThreadThenFault.$fault
done
check "a filter that matches no test" fail "wine-test: FAILED: GoogleTest ran no test" -- \
  "$wine_run" "$program" --gtest_filter=NoSuchSuite.*

statuses=
for fault in $faults; do
  timeout -k 10 $limit "$wine_run" "$program" --gtest_filter=ThreadThenFault.$fault >/dev/null 2>&1 </dev/null
  status=$?
  [ $status -ne 0 ] || fail "the program faulting by $fault exits with 0 through wine-run"
  [ $status -ne 124 ] && [ $status -ne 137 ] || { fail "the program faulting by $fault did not end within $limit s"; exit 1; }
  statuses="$statuses $fault $status,"
done
[ $failed -eq 0 ] && echo "harness_control: every case as expected; the faulting programs exit with:${statuses%,}"
exit $failed
