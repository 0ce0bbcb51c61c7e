#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The mirror.kmx developers
# SPDX-License-Identifier: GPL-2.0-or-later

# bandmirror.so inside ffmpeg: 1500 frames of a 1920x1080 lavfi colour source (BGRA, so that
# nothing converts) through each filter, timed by ffmpeg's -benchmark (rtime, wall clock), on
# one core and one filter thread. Each round runs every filter once, in a rotating order; a
# filter's added time is its time less the null filter's. The figure, as in the first
# measurement of the column pass, takes each filter's best time over the rounds (load on the
# machine only ever slows a run): the best added time divided by the copying filter's. Beside it
# the table gives the lowest, median and highest of the same ratio taken within each round, so
# that it shows how far one figure can move, and in how many rounds the column pass took less
# time than hflip. The raw timings stay in build/bench/frei0r.txt.
# BENCH_CPU is the core (default 2), BENCH_ROUNDS the rounds (default 9), BENCH_FRAMES the
# frames a run (default 1500: with 300, a run takes a third of a second, and the start of
# ffmpeg and other load on a shared machine moved a round's figures by more than the filters
# differ, below zero at times).
set -euo pipefail
cd "$(dirname "$0")/.."
out=build/bench
mkdir -p "$out"
cpu=${BENCH_CPU:-2}
rounds=${BENCH_ROUNDS:-9}
frames=${BENCH_FRAMES:-1500}
pin=""
command -v taskset >/dev/null 2>&1 && pin="taskset -c $cpu"
export FREI0R_PATH="$PWD/build/native/frei0r/bandmirror:$PWD/build/native/bench/frei0r_copy"
for module in build/native/frei0r/bandmirror/bandmirror.so build/native/bench/frei0r_copy/copyframe.so; do
  [ -f "$module" ] || { echo "bench-frei0r: $module is not built (make bench-frei0r builds it)" >&2; exit 1; }
done

# Band sizes 2, 10, 70 and 100 (the filter's band size is in hundredths).
names=(null copy hflip)
filters=(null "frei0r=copyframe" hflip)
for pass in rows columns; do
  for size in 2 10 70 100; do
    names+=("$pass-$size")
    filters+=("frei0r=bandmirror:$([ $pass = rows ] && echo n || echo y)|$(awk "BEGIN { print $size / 100 }")")
  done
done

# Seconds of wall clock for one run of filter $1.
run() {
  $pin ffmpeg -hide_banner -nostdin -benchmark -filter_threads 1 \
    -f lavfi -i "color=c=0x3366cc:s=1920x1080:r=25,format=bgra" -frames:v $frames \
    -vf "$1" -f null - 2>&1 | sed -n 's/.*rtime=\([0-9.]*\)s.*/\1/p'
}

: >"$out/frei0r.txt"
echo "== ffmpeg, $frames frames of 1920x1080 BGRA, $rounds rounds, pinned to core $cpu" >&2
for ((round = 0; round < rounds; round++)); do
  for ((k = 0; k < ${#names[@]}; k++)); do
    i=$(((k + round) % ${#names[@]}))
    seconds=$(run "${filters[$i]}")
    [ -n "$seconds" ] || { echo "bench-frei0r: ffmpeg failed on ${filters[$i]}" >&2; exit 1; }
    echo "$round ${names[$i]} $seconds" >>"$out/frei0r.txt"
  done
done

awk -v frames=$frames -v names="${names[*]}" '
function sorted(list, n, a,   i, j, t) {
    for (i = 1; i <= n; i++) a[i] = list[i]
    for (i = 2; i <= n; i++) for (j = i; j > 1 && a[j - 1] > a[j]; j--) { t = a[j]; a[j] = a[j - 1]; a[j - 1] = t }
}
function median(list, n,   a) {
    sorted(list, n, a)
    return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
}
{
    t[$1, $2] = $3; if ($1 + 1 > rounds) rounds = $1 + 1
    if (!(($2) in best) || $3 < best[$2]) best[$2] = $3
}
END {
    count = split(names, name, " ")
    copy = best["copy"] - best["null"]
    hflip = copy > 0 ? (best["hflip"] - best["null"]) / copy : 0
    print "| filter | best time, ms a frame | best added over null, ms a frame | best added / copyframe | per round: min / median / max | rounds below hflip | target |"
    print "|---|---|---|---|---|---|---|"
    for (k = 1; k <= count; k++) {
        n = name[k]
        below = 0
        for (r = 0; r < rounds; r++) {
            c = t[r, "copy"] - t[r, "null"]
            ratio[r + 1] = c > 0 ? (t[r, n] - t[r, "null"]) / c : 0
            if (t[r, n] < t[r, "hflip"]) below++
        }
        label = n ~ /^(rows|columns)/ ? "bandmirror " n : (n == "copy" ? "copyframe (frei0r copy)" : n)
        if (n == "null") { printf "| %s | %.2f | | | | | |\n", label, best[n] * 1000 / frames; continue }
        figure = copy > 0 ? (best[n] - best["null"]) / copy : 0
        sorted(ratio, rounds, s)
        spread = sprintf("%.2f / %.2f / %.2f", s[1], median(ratio, rounds), s[rounds])
        target = ""; beside = ""
        if (n ~ /^columns/) {
            target = figure <= 1.3 && figure < hflip ? "<= 1.3, below hflip" : "<= 1.3, below hflip (not met)"
            beside = below " of " rounds
        }
        printf "| %s | %.2f | %.2f | %.2f | %s | %s | %s |\n", label, best[n] * 1000 / frames,
            (best[n] - best["null"]) * 1000 / frames, figure, spread, beside, target
    }
}' "$out/frei0r.txt" | tee "$out/frei0r-table.md"
