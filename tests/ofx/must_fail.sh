#!/bin/sh
# SPDX-FileCopyrightText: 2026 The mirror.kmx developers
# SPDX-License-Identifier: GPL-2.0-or-later

# A negative control: passes only when COMMAND fails (a non-zero exit, not a crash's signal
# read as one by accident: a signal is a failure of the control too) and its output says
# TEXT, the reason it had to fail.
# Usage: must_fail.sh TEXT COMMAND [ARGS...]
set -u
text=$1
shift
out=$("$@" 2>&1)
status=$?
printf '%s\n' "$out" | tail -n 20
if [ $status -eq 0 ]; then echo "must_fail: FAILED: the command passed"; exit 1; fi
if [ $status -gt 128 ]; then echo "must_fail: FAILED: the command died of signal $((status - 128))"; exit 1; fi
printf '%s\n' "$out" | grep -qF "$text" || { echo "must_fail: FAILED: no \"$text\" in the output"; exit 1; }
echo "must_fail: failed as it must (exit $status), saying \"$text\""
