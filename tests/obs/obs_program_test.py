#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The mirror.kmx developers
# SPDX-License-Identifier: GPL-2.0-or-later
#
# obs_program_test.py MODE SCRATCH SOURCE_DIR BUILD_DIR PNG_CHECK, in a desktop of its own
# (HOME, DISPLAY and D-Bus set by gui_session.sh): Debian's OBS Studio with the plug-in that
# `make install-obs-files` puts in HOME, driven over obs-websocket 5. MODE "absent" runs OBS
# without the plug-in, which must fail on the unknown filter kind.
import base64
import hashlib
import json
import os
import random
import re
import signal
import socket
import subprocess
import sys
import time
import zlib
import struct

import websocket

FILTER_KIND = "band_mirror_filter"
MOVE_VALUE_KIND = "move_value_filter"
# Move Value's start triggers and value types (obs-move-transition 2.8.1's move-transition.h).
START_TRIGGER_ENABLE = 5
MOVE_VALUE_INT = 1
MOVE_VALUE_TYPE_SINGLE_SETTING = 0
LIMIT = 180  # seconds for anything OBS is waited for


class Failure(Exception):
    pass


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def write_png(path, width, height, seed):
    """Noise, opaque, 8-bit RGBA: a PNG written by hand keeps the test free of picture libraries."""
    rnd = random.Random(seed)
    rows = b"".join(b"\x00" + bytes(rnd.getrandbits(8) if i % 4 != 3 else 255 for i in range(width * 4))
                    for _ in range(height))
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def password():
    """None in a network namespace of the test's own; otherwise a random one for obs-websocket."""
    return None if os.environ.get("OBS_TEST_ISOLATED") == "1" else base64.b64encode(os.urandom(18)).decode()


def sha256_b64(text):
    return base64.b64encode(hashlib.sha256(text.encode()).digest()).decode()


class Obs:
    """OBS Studio started for the test's HOME, and a websocket session to it."""

    def __init__(self, scratch, port, name, secret=None):
        self.port = port
        self.secret = secret
        self.log = open(os.path.join(scratch, name + ".stdout"), "w")
        env = dict(os.environ, QT_QPA_PLATFORM="xcb")
        self.process = subprocess.Popen(["obs", "--multi", "--disable-shutdown-check"], stdout=self.log,
                                        stderr=subprocess.STDOUT, env=env, start_new_session=True)
        self.socket = None
        self.next_id = 0
        self.connect()

    def connect(self):
        until = time.monotonic() + LIMIT
        while True:
            if self.process.poll() is not None:
                raise Failure("OBS ended before obs-websocket answered (status %d)" % self.process.returncode)
            try:
                self.socket = websocket.create_connection("ws://127.0.0.1:%d" % self.port, timeout=LIMIT)
                break
            except (ConnectionRefusedError, OSError, websocket.WebSocketException):
                if time.monotonic() > until:
                    raise Failure("obs-websocket did not answer on port %d" % self.port)
                time.sleep(0.2)  # polling for the listener, not a synchronisation
        hello = json.loads(self.socket.recv())
        if hello.get("op") != 0:
            raise Failure("no Hello from obs-websocket: %s" % hello)
        identify = {"rpcVersion": 1, "eventSubscriptions": 0}
        challenge = hello["d"].get("authentication")
        if self.secret and not challenge:
            raise Failure("obs-websocket does not ask for the password, on the machine's network")
        if challenge:
            if not self.secret:
                raise Failure("obs-websocket asks for a password the test did not set")
            key = sha256_b64(self.secret + challenge["salt"])
            identify["authentication"] = sha256_b64(key + challenge["challenge"])
        self.socket.send(json.dumps({"op": 1, "d": identify}))
        identified = json.loads(self.socket.recv())
        if identified.get("op") != 2:
            raise Failure("not identified: %s" % identified)

    def request(self, kind, data=None, expect_ok=True):
        self.next_id += 1
        request_id = str(self.next_id)
        self.socket.send(json.dumps({"op": 6, "d": {"requestType": kind, "requestId": request_id,
                                                    "requestData": data or {}}}))
        while True:
            message = json.loads(self.socket.recv())
            if message.get("op") == 7 and message["d"].get("requestId") == request_id:
                break
        answer = message["d"]
        status = answer["requestStatus"]
        if expect_ok and not status["result"]:
            raise Failure("%s %s: code %s, %s" % (kind, json.dumps(data), status.get("code"), status.get("comment")))
        return status, answer.get("responseData", {})

    def wait_frames(self, frames=3):
        """Settings reach a source at the next video tick: wait until OBS has drawn frames since."""
        start = self.request("GetStats")[1]["renderTotalFrames"]
        until = time.monotonic() + LIMIT
        while self.request("GetStats")[1]["renderTotalFrames"] < start + frames:
            if time.monotonic() > until:
                raise Failure("OBS drew no frames")
            time.sleep(0.02)

    def stop(self):
        """SIGINT, as a terminal's Ctrl+C: OBS must close by itself, with status 0."""
        if self.socket:
            self.wait_frames(60)
            self.socket.close()
        self.process.send_signal(signal.SIGINT)
        try:
            status = self.process.wait(timeout=LIMIT)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
            raise Failure("OBS did not exit on SIGINT")
        self.log.close()
        if status != 0:
            raise Failure("OBS exited with status %d on SIGINT" % status)

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()


def seed_config(home, port, secret=None):
    """A user who has run OBS before: no first-run wizard, obs-websocket on, with no password
    only where nothing but loopback can reach it."""
    config = os.path.join(home, ".config", "obs-studio")
    os.makedirs(config, exist_ok=True)
    with open(os.path.join(config, "global.ini"), "w") as f:
        f.write("[General]\nFirstRun=true\nLastVersion=486539266\nEnableAutoUpdates=false\n\n"
                "[OBSWebSocket]\nFirstLoad=false\nServerEnabled=true\nServerPort=%d\n"
                "AlertsEnabled=false\nAuthRequired=%s\nServerPassword=%s\n"
                % (port, "true" if secret else "false", secret or ""))
    return config


def leaks_in_last_log(config):
    logs = os.path.join(config, "logs")
    newest = max((os.path.join(logs, n) for n in os.listdir(logs)), key=os.path.getmtime)
    with open(newest, errors="replace") as f:
        text = f.read()
    found = re.findall(r"Number of memory leaks: (\d+)", text)
    if not found:
        raise Failure("%s has no count of memory leaks: OBS did not shut down" % newest)
    return int(found[-1]), text


def screenshot(obs, source, path):
    _, data = obs.request("GetSourceScreenshot", {"sourceName": source, "imageFormat": "png"})
    with open(path, "wb") as f:
        f.write(base64.b64decode(data["imageData"].split(",", 1)[1]))


def check_render(obs, png_check, picture, shot, vertical, band_size):
    screenshot(obs, "picture", shot)
    result = subprocess.run([png_check, picture, shot, "1" if vertical else "0", str(band_size)],
                            capture_output=True, text=True)
    if result.returncode != 0:
        raise Failure(result.stdout + result.stderr)
    print("ok: screenshot equals the engine, vertical %s, band size %d" % (vertical, band_size))


def run_with_plugin(obs, scratch, png_check):
    status, _ = obs.request("GetSourceFilterDefaultSettings", {"filterKind": FILTER_KIND}, expect_ok=False)
    if not status["result"]:
        if status.get("code") == 607:
            raise Failure("the filter kind %s is unknown to OBS (607): the plug-in did not load" % FILTER_KIND)
        raise Failure("GetSourceFilterDefaultSettings: %s" % status)
    defaults = obs.request("GetSourceFilterDefaultSettings", {"filterKind": FILTER_KIND})[1]["defaultFilterSettings"]
    if defaults != {"band_size": 10, "vertical": False}:
        raise Failure("defaults %s" % defaults)
    print("ok: OBS knows %s, defaults %s" % (FILTER_KIND, defaults))

    picture = os.path.join(scratch, "picture.png")
    write_png(picture, 67, 45, 20)
    scene = obs.request("GetCurrentProgramScene")[1]["currentProgramSceneName"]
    obs.request("CreateInput", {"sceneName": scene, "inputName": "picture", "inputKind": "image_source",
                                "inputSettings": {"file": picture}})
    obs.request("CreateSourceFilter", {"sourceName": "picture", "filterName": "band mirror",
                                       "filterKind": FILTER_KIND, "filterSettings": {}})
    obs.wait_frames()
    shot = os.path.join(scratch, "shot.png")
    check_render(obs, png_check, picture, shot, False, 10)
    for vertical, band_size in ((False, 3), (True, 3), (True, 70), (False, 70), (True, 10)):
        obs.request("SetSourceFilterSettings", {"sourceName": "picture", "filterName": "band mirror",
                                                "filterSettings": {"band_size": band_size, "vertical": vertical}})
        obs.wait_frames()
        check_render(obs, png_check, picture, shot, vertical, band_size)

    # Move Value moves band_size from what it is (10) to 70 when it is enabled.
    obs.request("SetSourceFilterSettings", {"sourceName": "picture", "filterName": "band mirror",
                                            "filterSettings": {"band_size": 10, "vertical": False}})
    obs.wait_frames()
    move_settings = {"filter": "band mirror", "setting_name": "band_size",
                     "move_value_type": MOVE_VALUE_TYPE_SINGLE_SETTING, "value_type": MOVE_VALUE_INT,
                     "setting_int": 70, "start_trigger": START_TRIGGER_ENABLE, "custom_duration": True,
                     "duration": 1500}
    obs.request("CreateSourceFilter", {"sourceName": "picture", "filterName": "move band size",
                                       "filterKind": MOVE_VALUE_KIND, "filterSettings": move_settings})
    # Move Value finds the filter it moves by name in its update, and a filter's first update
    # runs before it has a source: until a second one, it would take its start value from the
    # source (0) instead of from Band Mirror (10).
    obs.request("SetSourceFilterSettings", {"sourceName": "picture", "filterName": "move band size",
                                            "filterSettings": move_settings})
    obs.request("SetSourceFilterEnabled", {"sourceName": "picture", "filterName": "move band size",
                                           "filterEnabled": False})
    obs.wait_frames()
    obs.request("SetSourceFilterEnabled", {"sourceName": "picture", "filterName": "move band size",
                                           "filterEnabled": True})
    seen = []
    until = time.monotonic() + LIMIT
    while True:
        settings = obs.request("GetSourceFilter", {"sourceName": "picture",
                                                   "filterName": "band mirror"})[1]["filterSettings"]
        if not seen or seen[-1] != settings.get("band_size"):
            seen.append(settings.get("band_size"))
        if settings.get("band_size") == 70:
            break
        if time.monotonic() > until:
            raise Failure("Move Value did not bring band_size to 70: it went through %s" % seen)
        obs.wait_frames(1)
    if seen[0] != 10 or seen != sorted(seen):
        raise Failure("band_size did not rise from 10 to 70: %s" % seen)
    obs.wait_frames()
    check_render(obs, png_check, picture, shot, False, 70)
    print("ok: Move Value moved band_size from 10 to 70 (seen on the way: %s)" % seen)
    check_new_move_value(obs)


def filter_state(obs, name):
    return obs.request("GetSourceFilter", {"sourceName": "picture", "filterName": name})[1]


def check_new_move_value(obs):
    """A Move Value added as OBS's filter window adds one, with its own defaults ("Filter only
    enabled when moving" on, no start trigger), as docs/obs.md tells it: it turns itself off
    (a crossed-out eye), does not move once it is aimed at Band Mirror, and moves when it is
    enabled (the eye clicked), then turns itself off again."""
    obs.request("SetSourceFilterSettings", {"sourceName": "picture", "filterName": "band mirror",
                                            "filterSettings": {"band_size": 10, "vertical": False}})
    obs.wait_frames()
    obs.request("CreateSourceFilter", {"sourceName": "picture", "filterName": "new move",
                                       "filterKind": MOVE_VALUE_KIND, "filterSettings": {}})
    until = time.monotonic() + LIMIT
    while filter_state(obs, "new move")["filterEnabled"]:
        if time.monotonic() > until:
            raise Failure("a new Move Value stayed enabled: no crossed-out eye")
        obs.wait_frames(1)
    print("ok: a new Move Value turned itself off (the crossed-out eye)")
    obs.request("SetSourceFilterSettings", {"sourceName": "picture", "filterName": "new move",
                                            "filterSettings": {"filter": "band mirror", "setting_name": "band_size",
                                                               "move_value_type": MOVE_VALUE_TYPE_SINGLE_SETTING,
                                                               "value_type": MOVE_VALUE_INT, "setting_int": 70}})
    obs.wait_frames(30)
    band_size = filter_state(obs, "band mirror")["filterSettings"].get("band_size")
    if band_size != 10 or filter_state(obs, "new move")["filterEnabled"]:
        raise Failure("aimed at band_size with no trigger, Move Value moved it to %s" % band_size)
    print("ok: aimed at Band Mirror, it does not move before something starts it")
    obs.request("SetSourceFilterEnabled", {"sourceName": "picture", "filterName": "new move", "filterEnabled": True})
    until = time.monotonic() + LIMIT
    while filter_state(obs, "band mirror")["filterSettings"].get("band_size") != 70 or \
            filter_state(obs, "new move")["filterEnabled"]:
        if time.monotonic() > until:
            raise Failure("enabled, Move Value did not bring band_size to 70 and turn itself off: band_size %s"
                          % filter_state(obs, "band mirror")["filterSettings"].get("band_size"))
        obs.wait_frames(1)
    print("ok: enabled, it moved band_size to 70 and turned itself off again")


def main():
    mode, scratch, source_dir, build_dir, png_check = sys.argv[1:6]
    home = os.environ["HOME"]
    port = free_port()
    secret = password()
    config = seed_config(home, port, secret)

    if mode == "absent":
        obs = Obs(scratch, port, "absent", secret)
        try:
            run_with_plugin(obs, scratch, png_check)
        finally:
            obs.kill()
        return 0

    # Without the plug-in first: OBS does not know the kind, and its leak count is the baseline.
    obs = Obs(scratch, port, "baseline", secret)
    try:
        status, _ = obs.request("GetSourceFilterDefaultSettings", {"filterKind": FILTER_KIND}, expect_ok=False)
        if status["result"] or status.get("code") != 607:
            raise Failure("without the plug-in OBS answered %s" % status)
        print("ok: without the plug-in the kind is unknown (607)")
        obs.stop()
    finally:
        obs.kill()
    baseline, _ = leaks_in_last_log(config)

    subprocess.run(["make", "--no-print-directory", "-C", source_dir, "install-obs-files", "BUILD=" + build_dir,
                    "HOME=" + home], check=True)
    plugin = os.path.join(config, "plugins", "band-mirror")
    for path in ("bin/64bit/band-mirror.so", "data/band-mirror.effect", "data/locale/en-US.ini",
                 "data/locale/zh-TW.ini"):
        if not os.path.isfile(os.path.join(plugin, path)):
            raise Failure("make install-obs-files left no %s" % os.path.join(plugin, path))

    obs = Obs(scratch, port, "plugin", secret)
    try:
        run_with_plugin(obs, scratch, png_check)
        obs.stop()
    finally:
        obs.kill()
    leaks, log = leaks_in_last_log(config)
    version = re.search(r"\[band-mirror\] version (\S+) loaded", log)
    if not version:
        raise Failure("the OBS log has no line of the plug-in loading")
    with open(os.path.join(source_dir, "CMakeLists.txt")) as f:
        project = re.search(r"project\(mirror VERSION ([0-9.]+)", f.read()).group(1)
    if version.group(1) != project:
        raise Failure("the OBS log says version %s, the project is %s" % (version.group(1), project))
    print("ok: the log says version %s, the project's" % version.group(1))
    if leaks > baseline:
        raise Failure("%d memory leaks with the plug-in, %d without" % (leaks, baseline))
    print("ok: OBS exited on SIGINT with %d memory leaks, %d without the plug-in" % (leaks, baseline))
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except Failure as failure:
        print("FAIL: %s" % failure)
        sys.exit(1)
