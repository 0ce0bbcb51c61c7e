#!/bin/sh
# SPDX-FileCopyrightText: 2026 The mirror.kmx developers
# SPDX-License-Identifier: GPL-2.0-or-later

# expect_failures.sh WINE_RUN KMXHOST MODULE: the validator, run on broken.kmx, must fail it,
# name each of its faults, and still pass the checks the module does meet.
set -u
wine_run=$1 kmxhost=$2 module=$3
errors=$(mktemp)
output=$("$wine_run" "$kmxhost" validate "$module" 2>"$errors")
status=$?
echo "$output"
failed=0
# The faults are the module's to have: kmxhost itself must not crash on them.
if "$(dirname "$0")/../../../scripts/wine-crash-lines.sh" "$errors"; then
  echo "kmxhost validate crashed"
  failed=1
fi
rm -f "$errors"
expect() {
  if ! printf '%s\n' "$output" | grep -qF -- "$1"; then
    echo "expected a line: $1"
    failed=1
  fi
}
expect "  FAIL  exports: exactly kmAction @1, kmExpress @2, kmGetInfo @3"
expect "  FAIL  kmExpress: answers 1 and writes exactly the 288 bytes"
expect "  FAIL  operations 4 to 65535: answer 1 and write nothing"
expect "  FAIL  frames: answer 1 and allocate nothing"
expect "  FAIL  end: answers 1, sets instance to 0 and releases"
expect "  FAIL  frame sizes: the source is left unchanged"
expect "  FAIL  frame sizes: nothing is written before or behind the destination's rows"
expect "  FAIL  frame sizes: the output is deterministic"
expect "  FAIL  compare: hands KeyBlocksEqual keySeq, the parameter callback, otherTime, time and the block size"
expect "  ok    kmExpress: a null destination answers 1"
expect "  ok    copy: answers 1 with keyA's block exactly"
expect "  ok    frame without begin (instance 0): answers 0 and writes nothing"
last=$(printf '%s\n' "$output" | tr -d '\r' | sed '/^$/d' | tail -n 1)
case $last in
  "verdict: FAIL"*) ;;
  *) echo "the validator did not run to its end: its last line is \"$last\""; failed=1 ;;
esac
[ "$status" -eq 1 ] || { echo "the validator exited with $status, not 1"; failed=1; }
[ "$failed" -eq 0 ] && echo "validate_catches_faults: every fault of broken.kmx reported"
exit $failed
