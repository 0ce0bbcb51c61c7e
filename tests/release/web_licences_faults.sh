#!/bin/sh
# SPDX-FileCopyrightText: 2026 The mirror.kmx developers
# SPDX-License-Identifier: GPL-2.0-or-later

# The web page's licence check on copies of the built page's files, each with one fault: the
# licence texts dropped (the headings kept), one package's section dropped, LICENSE.txt not the
# project's. It must fail on each, naming every package or file at fault.
# Usage: web_licences_faults.sh CHECK SOURCE_DIR WEB_DIR ESBUILD_METAFILE
set -u
check=$1 source_dir=$2 web_dir=$3 metafile=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
headings=$(grep '; its source is the npm package ' "$web_dir/THIRD-PARTY.txt") || { echo "no package in THIRD-PARTY.txt"; exit 1; }
packages=$(printf '%s\n' "$headings" | cut -d' ' -f1)
fail=0

# expect_fault NAME LINE...: the check on $work fails, and says each LINE.
expect_fault() {
  name=$1
  shift
  out=$(python3 "$check" "$source_dir" "$work" "$metafile")
  status=$?
  [ "$status" -eq 1 ] || { echo "$name: the check ended with $status, not 1"; fail=1; return; }
  for line in "$@"; do
    printf '%s\n' "$out" | grep -qxF "$line" || { printf '%s: the check did not say "%s"; it said:\n%s\n' "$name" "$line" "$out"; fail=1; }
  done
  echo "$name: named"
}

cp "$web_dir/LICENSE.txt" "$work/"
awk '/; its source is the npm package / || /^-+$/' "$web_dir/THIRD-PARTY.txt" >"$work/THIRD-PARTY.txt"
set --
for p in $packages; do set -- "$@" "$p: its LICENSE is not in its section of THIRD-PARTY.txt"; done
expect_fault "texts dropped" "$@"

first=$(printf '%s\n' "$headings" | head -n 1)
awk -v first="$first" '$0 == first { skip = 1 } /^-+$/ { skip = 0 } !skip' "$web_dir/THIRD-PARTY.txt" >"$work/THIRD-PARTY.txt"
expect_fault "a section dropped" "$(echo "$first" | cut -d' ' -f1): 0 sections headed '$(echo "$first" | sed 's/; its source.*//')'"

cp "$web_dir/THIRD-PARTY.txt" "$work/"
echo "a line of our own" >>"$work/LICENSE.txt"
expect_fault "LICENSE.txt changed" "LICENSE.txt is not the project's LICENSE"
exit $fail
