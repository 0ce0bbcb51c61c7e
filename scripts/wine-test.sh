#!/bin/sh
# SPDX-FileCopyrightText: 2026 The mirror.kmx developers
# SPDX-License-Identifier: GPL-2.0-or-later
#
# wine-test.sh [--heap] [--end-line TEXT] WINE_RUN PROGRAM [ARGS...]: runs a Windows test
# program under Wine and passes only when it ran to its own end:
# - it exited with 0;
# - Wine reported no unhandled exception (scripts/wine-crash-lines.sh);
# - a GoogleTest program (the default) wrote its XML result, which gtest does only once every
#   test has run: at least one test, no failure, no error;
# - any other program (--end-line) ended its standard output with a line that starts with TEXT.
# With --heap the program runs under Wine's heap checks (WINEDEBUG=warn+heap, +pid to tell
# processes apart), and any heap report of Wine's fails it too.
# A crash under Wine must not read as a pass: each of these checks catches one on its own.
set -u
heap=0 end_line=
while :; do
  case ${1:-} in
    --heap) heap=1; shift ;;
    --end-line) end_line=$2; shift 2 ;;
    *) break ;;
  esac
done
wine_run=$1 program=$2
shift 2
here=$(dirname "$0")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
[ -n "$end_line" ] || set -- "$@" "--gtest_output=xml:Z:$work/result.xml"

if [ $heap -eq 1 ]; then
  WINEDEBUG=warn+heap,+pid "$wine_run" "$program" "$@" >"$work/out" 2>"$work/err"
else
  "$wine_run" "$program" "$@" >"$work/out" 2>"$work/err"
fi
status=$?
cat "$work/out"
grep -v -E 'fixme:|(err|warn):heap' "$work/err" >&2

failed=0
fail() { echo "wine-test: FAILED: $*"; failed=1; }
[ $status -eq 0 ] || fail "exit code $status"
crash=$("$here/wine-crash-lines.sh" "$work/out" "$work/err" | head -n 1)
[ -z "$crash" ] || fail "Wine reports an unhandled exception: $crash"
if [ -z "$end_line" ]; then
  summary=$(grep -a -m 1 '<testsuites ' "$work/result.xml" 2>/dev/null)
  attribute() { printf '%s\n' "$summary" | sed -n "s/.* $1=\"\([0-9]*\)\".*/\1/p"; }
  tests=$(attribute tests) failures=$(attribute failures) errors=$(attribute errors)
  if [ -z "$tests" ] || [ -z "$failures" ] || [ -z "$errors" ]; then
    fail "no GoogleTest result: the program did not run to its end"
  elif [ "$tests" -eq 0 ]; then
    fail "GoogleTest ran no test"
  elif [ "$failures" -ne 0 ] || [ "$errors" -ne 0 ]; then
    fail "GoogleTest: $failures failed and $errors errors in $tests tests"
  fi
else
  last=$(tr -d '\r' <"$work/out" | sed '/^$/d' | tail -n 1)
  case $last in
    "$end_line"*) ;;
    *) fail "the last line is not \"$end_line...\" but \"$last\": the program did not run to its end" ;;
  esac
fi
if [ $heap -eq 1 ]; then
  reports=$(grep -c -E '(err|warn):heap' "$work/err")
  grep -E '(err|warn):heap' "$work/err" | head -n 20
  echo "heap check: $reports Wine heap reports, exit code $status"
  [ "$reports" -eq 0 ] || fail "$reports Wine heap reports"
fi
[ $failed -eq 0 ] && echo "wine-test: ok, ran to its end"
exit $failed
