#!/bin/sh
# SPDX-FileCopyrightText: 2026 The mirror.kmx developers
# SPDX-License-Identifier: GPL-2.0-or-later

# Runs the benchmarks of both builds, natively (Google Benchmark) and the 32-bit one under
# Wine, and prints the table: for every frame and pass, the median ratio of its time to memcpy
# of the same frame, measured in the same run. The full outputs stay in build/bench/.
# BENCH_CPU pins both to one core (default 2); BENCH_MIN_TIME is the seconds per case and
# round, BENCH_ROUNDS the rounds, interleaved, whose pairs are pooled for each case.
set -eu
cd "$(dirname "$0")/.."
out=build/bench
mkdir -p "$out"
cpu=${BENCH_CPU:-2}
seconds=${BENCH_MIN_TIME:-0.2}
rounds=${BENCH_ROUNDS:-5}
pin=""
command -v taskset >/dev/null 2>&1 && pin="taskset -c $cpu"

echo "== native (x86-64, Google Benchmark), pinned to core $cpu" >&2
$pin build/native/bench/mirror_bench --benchmark_min_time="$seconds" --benchmark_repetitions="$rounds" \
  --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true >"$out/native.txt" 2>&1
echo "== 32-bit build under Wine" >&2
scripts/wine-prefix.sh "$PWD/build/win32/wineprefix"
$pin build/win32/wine-run build/win32/mirror_bench.exe --min-time="$(awk "BEGIN { print $seconds * $rounds }")" \
  --rounds="$rounds" >"$out/win32.txt" 2>&1
WINEPREFIX="$PWD/build/win32/wineprefix" wineserver -k </dev/null >/dev/null 2>&1 || true

awk '
FNR == 1 { file++ }
$1 != "RESULT" { next }
{
    key = $2 " " $3 " " $4
    if (!(key in seen)) { seen[key] = 1; order[++count] = key }
    ratio[file, key] = $5; floor[file, key] = $6
}
function target(frame, pass, build) {
    if (pass == "rows") return build == 1 ? "1.1" : "1.3"
    if (pass != "columns") return ""
    if (frame == "3840x2160") return "1.3"
    # The 32-bit target is that of the frei0r filter, a native build.
    if (frame == "1920x1080@32bit") return build == 1 ? "1.2" : ""
    if (frame ~ /@32bit/) return ""
    if (frame == "1920x1080") return build == 1 ? "1.3" : "1.6"
    return build == 1 ? "2.5" : "1.6"
}
function cell(build, key, frame, pass,   r, t) {
    if (!((build, key) in ratio)) return "-"
    r = ratio[build, key]; t = target(frame, pass, build)
    if (pass == "memcpy") return sprintf("1 (%.0f us)", floor[build, key])
    return sprintf("%.2f%s", r, (t != "" && r > t + 0) ? " (over " t ")" : "")
}
END {
    print "| frame | pass | band | native x86-64 | 32-bit DLL, Wine | targets native / Wine |"
    print "|---|---|---|---|---|---|"
    for (i = 1; i <= count; i++) {
        split(order[i], f, " ")
        t1 = target(f[1], f[2], 1); t2 = target(f[1], f[2], 2)
        printf "| %s | %s | %s | %s | %s | %s |\n", f[1], f[2], (f[2] == "memcpy" ? "" : f[3]),
            cell(1, order[i], f[1], f[2]), cell(2, order[i], f[1], f[2]), (t1 == "" ? "" : "<= " t1 " / " (t2 == "" ? "-" : "<= " t2))
    }
}' "$out/native.txt" "$out/win32.txt" | tee "$out/table.md"
