#!/bin/sh
# SPDX-FileCopyrightText: 2026 The mirror.kmx developers
# SPDX-License-Identifier: GPL-2.0-or-later

# run_check.sh MODE SCRIPT DIR SO_DIR EDITOR_FILES CLIP_CHECK: one editor check, timed.
# MODE normal: the check must pass. MODE no-description or no-so: a negative control, the same
# run without the editor's description or without bandmirror.so, which passes only when the
# check itself fails (SCRIPT's status 1); a check that passes anyway cannot tell, and any
# other status (a missing editor, a broken setup) is a failure of its own.
set -u
mode=$1 script=$2 dir=$3
shift 3
rm -rf "$dir"
start=$(date +%s.%N)
status=0
EDITOR_TEST_MODE=$mode "$script" "$dir" "$@" || status=$?
awk -v start="$start" -v end="$(date +%s.%N)" 'BEGIN { printf "wall clock: %.1f s\n", end - start }'
case $mode in
  normal) exit $status ;;
  no-description | no-so)
    case $status in
      1) echo "negative control ($mode): the check failed, as it must"; exit 0 ;;
      0) echo "negative control ($mode): the check passed anyway, so it cannot tell" >&2; exit 1 ;;
      *) echo "negative control ($mode): the run itself failed (status $status)" >&2; exit "$status" ;;
    esac ;;
  *) echo "unknown mode $mode" >&2; exit 2 ;;
esac
