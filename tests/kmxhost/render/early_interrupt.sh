#!/bin/bash
# SPDX-FileCopyrightText: 2026 The mirror.kmx developers
# SPDX-License-Identifier: GPL-2.0-or-later

# early_interrupt.sh BUILD_DIR WORK_DIR: Ctrl-C at moments from 0.1 s on, most of them while
# Wine is still starting kmxhost, which drops a SIGINT then. SIGINT goes to the pipeline's
# whole process group, as a terminal sends it, through the build tree's wine-run and through
# the `kmxhost` command of make install-kmxhost. Two feeders: ffmpeg, which ends at the
# signal, so that kmxhost sees its input end; and one that ignores it and goes on, so that
# kmxhost ends only by the interruption. Each run must exit with 130, say "interrupted" on its
# last line, and leave only whole frames.
set -u
build=$1 work=$2
here=$(dirname "$0")
rm -rf "$work"
mkdir -p "$work"
command -v ffmpeg >/dev/null || { echo "FAIL: ffmpeg is missing (scripts/setup.sh installs it)"; exit 1; }
failed=0
fail() { echo "FAIL: $*"; failed=1; }

"$here/../../../scripts/kmxhost-launcher.sh" "$build" "$work/bin/kmxhost" >/dev/null ||
  { echo "FAIL: kmxhost-launcher.sh did not write the kmxhost command"; exit 1; }

width=640 height=360
frame_bytes=$((width * height * 3))
moments="0.1 0.2 0.3 0.5 1 2"

# start RUNNER FEEDER NAME: the pipeline in the background, in a process group of its own as a
# shell's foreground job is; kmxhost's stderr in NAME.err, its exit code in NAME.status, its
# frames in NAME.out. What reads the frames ignores the signal, so that it takes all of them.
start() {
  local feeder=$2 name=$3 runner
  case $1 in
    wine-run) runner=("$build/wine-run" "$build/kmxhost.exe") ;;
    kmxhost) runner=("$work/bin/kmxhost") ;;
  esac
  set -m
  case $feeder in
    ffmpeg)
      ffmpeg -nostdin -loglevel error -re -f lavfi -i testsrc2=s=${width}x$height:r=25 -f rawvideo -pix_fmt bgr24 - \
          2>"$work/$name.ffmpeg.err" |
        { "${runner[@]}" render --raw ${width}x$height --key 0:h:10 2>"$work/$name.err"; echo $? >"$work/$name.status"; } |
        ( trap '' INT; exec cat >"$work/$name.out" ) &
      ;;
    stubborn)
      ( trap '' INT; while head -c $frame_bytes /dev/zero; do sleep 0.04; done ) 2>/dev/null |
        { "${runner[@]}" render --raw ${width}x$height --key 0:h:10 >"$work/$name.out" 2>"$work/$name.err"
          echo $? >"$work/$name.status"; } &
      ;;
  esac
  job=$!
  set +m
}

for runner in wine-run kmxhost; do
  for feeder in ffmpeg stubborn; do
    for moment in $moments; do
      name="$runner-$feeder-$moment"
      start $runner $feeder "$name"
      # When to send is the moment under test; what follows waits on the pipeline's end.
      sleep "$moment"
      kill -INT -- -"$job"
      for _ in $(seq 600); do
        kill -0 "$job" 2>/dev/null || break
        sleep 0.1
      done
      if kill -0 "$job" 2>/dev/null; then
        kill -KILL -- -"$job"
        wait "$job"
        fail "$name: the pipeline did not end within 60 s of Ctrl-C"
        continue
      fi
      wait "$job"
      status=$(cat "$work/$name.status" 2>/dev/null)
      last=$(tr '\r' '\n' <"$work/$name.err" | grep . | tail -n 1)
      [ "$status" = 130 ] || fail "$name: exited with ${status:-nothing}, not 130: \"$last\""
      case $last in
        "kmxhost: interrupted" | "kmxhost: interrupted: "*" written whole") ;;
        *) fail "$name: the last line does not say it was interrupted: \"$last\"" ;;
      esac
      "$here/../../../scripts/wine-crash-lines.sh" "$work/$name.err" >/dev/null && fail "$name: crashed"
      written=$(stat -c %s "$work/$name.out")
      [ $((written % frame_bytes)) -eq 0 ] || fail "$name: a cut frame: $written bytes of $frame_bytes a frame"
      echo "$name: $status, \"$last\""
    done
  done
done

[ $failed -eq 0 ] && echo "ok: Ctrl-C at every moment from 0.1 s ends kmxhost with 130 and says so"
exit $failed
