#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The mirror.kmx developers
# SPDX-License-Identifier: GPL-2.0-or-later

# fuzz.sh BUILD_DIR SECONDS: runs each libFuzzer target for SECONDS from its checked-in seeds.
# New inputs go to BUILD_DIR/corpus/<target>, so the checked-in corpus stays small; a failing
# input lands in BUILD_DIR/artifacts/ and fails the run.
set -euo pipefail
build=$1 seconds=$2
source_dir=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$build/artifacts"
status=0
for target in render param frei0r picture; do
  work="$build/corpus/$target"
  mkdir -p "$work"
  log="$build/$target.log"
  echo "fuzz: ${target}_fuzzer for ${seconds} s"
  if "$build/fuzz/${target}_fuzzer" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 \
      -print_final_stats=1 -artifact_prefix="$build/artifacts/${target}-" \
      "$work" "$source_dir/fuzz/corpus/$target" >"$log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
    echo "fuzz: ${target}_fuzzer ran clean: $runs inputs ($rate a second), corpus $(ls "$work" | wc -l) files"
  else
    status=1
    echo "fuzz: ${target}_fuzzer FAILED; the end of $log:"
    tail -n 40 "$log"
  fi
done
exit $status
