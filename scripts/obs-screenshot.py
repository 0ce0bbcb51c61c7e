#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The mirror.kmx developers
# SPDX-License-Identifier: GPL-2.0-or-later
#
# obs-screenshot.py SCRATCH SOURCE_DIR BUILD_DIR OUTPUT.png, in a desktop of its own (see
# obs-screenshot.sh): OBS Studio with the plug-in installed for the desktop's HOME, ffmpeg's
# test picture as an image source with Band Mirror on it, its filters window opened over
# obs-websocket, and that window's picture taken and stamped with the project's version
# (png_text.py beside this script; OBS shows none of ours in that window).
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "obs"))
import obs_program_test as t  # noqa: E402


def window_of(name):
    until = time.monotonic() + t.LIMIT
    while time.monotonic() < until:
        found = subprocess.run(["xdotool", "search", "--name", name], capture_output=True, text=True).stdout.split()
        if found:
            return found[0]
        time.sleep(0.2)
    raise t.Failure("no window named %s" % name)


def main():
    scratch, source_dir, build_dir, output = sys.argv[1:5]
    home = os.environ["HOME"]
    port = t.free_port()
    secret = t.password()
    t.seed_config(home, port, secret)
    subprocess.run(["make", "--no-print-directory", "-C", source_dir, "install-obs-files", "BUILD=" + build_dir,
                    "HOME=" + home], check=True, stdout=subprocess.DEVNULL)
    picture = os.path.join(scratch, "testsrc2.png")
    subprocess.run(["ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc2=size=640x360", "-frames:v", "1",
                    picture], check=True)
    obs = t.Obs(scratch, port, "screenshot", secret)
    try:
        scene = obs.request("GetCurrentProgramScene")[1]["currentProgramSceneName"]
        obs.request("CreateInput", {"sceneName": scene, "inputName": "picture", "inputKind": "image_source",
                                    "inputSettings": {"file": picture}})
        obs.request("CreateSourceFilter", {"sourceName": "picture", "filterName": "Band Mirror",
                                           "filterKind": t.FILTER_KIND, "filterSettings": {"band_size": 24}})
        obs.request("OpenInputFiltersDialog", {"inputName": "picture"})
        window = window_of("Filters for")
        subprocess.run(["xdotool", "windowsize", window, "980", "720"], check=True)
        # The window draws its preview on the video thread: some frames after it is up and sized.
        obs.wait_frames(60)
        subprocess.run(["import", "-window", window, output], check=True)
        subprocess.run([sys.executable, os.path.join(os.path.dirname(os.path.abspath(__file__)), "png_text.py"), "stamp",
                        output], check=True)
        obs.stop()
    finally:
        obs.kill()
    print(output)
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except t.Failure as failure:
        print("FAIL: %s" % failure, file=sys.stderr)
        sys.exit(1)
