#!/bin/sh
# SPDX-FileCopyrightText: 2026 The mirror.kmx developers
# SPDX-License-Identifier: GPL-2.0-or-later

# wine-heap-check.sh WINE_RUN PROGRAM [ARGS...]: runs a Windows program under Wine's heap
# checks (WINEDEBUG=warn+heap, +pid to tell processes apart) and fails when the program fails
# or when Wine reports anything about a heap. The program's own output passes through.
set -u
wine_run=$1
shift
log=$(mktemp)
WINEDEBUG=warn+heap,+pid "$wine_run" "$@" 2>"$log"
status=$?
reports=$(grep -c -E '(err|warn):heap' "$log")
grep -E '(err|warn):heap' "$log" | head -n 20
[ "$status" -eq 0 ] || grep -v -E 'fixme:|(err|warn):heap' "$log" | tail -n 20 >&2
rm -f "$log"
echo "heap check: $reports Wine heap reports, exit code $status"
[ "$status" -eq 0 ] || exit "$status"
[ "$reports" -eq 0 ] || exit 3
