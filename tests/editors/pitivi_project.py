#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The mirror.kmx developers
# SPDX-License-Identifier: GPL-2.0-or-later

"""pitivi_project.py CLIP WIDTH HEIGHT KEYS PROJECT: a Pitivi project (.xges, GES's own
format, which Pitivi saves through GES) of CLIP with Band Mirror on it, vertical bands, and
the band size key-framed as Pitivi's key-frame curves do it: a linear interpolation control
source, bound directly, with a point for each of KEYS ("frame=value;...", the filter's own
values at frames of 25 a second: "0=0.1;11=0.7" is 10 px at 0 s and 70 px at 0.44 s)."""
import sys

import gi
gi.require_version("Gst", "1.0")
gi.require_version("GES", "1.0")
gi.require_version("GstController", "1.0")
from gi.repository import GES, Gst, GstController  # noqa: E402

Gst.init(None)
GES.init()
clip_path, width, height, keys, project_path = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4], sys.argv[5]

project = GES.Project.new(None)
timeline = project.extract()
track = GES.VideoTrack.new()
track.set_restriction_caps(Gst.Caps.from_string(
    "video/x-raw,width=%d,height=%d,framerate=25/1" % (width, height)))
timeline.add_track(track)
layer = timeline.append_layer()
asset = GES.UriClipAsset.request_sync(Gst.filename_to_uri(clip_path))
clip = layer.add_asset(asset, 0, 0, asset.get_duration(), GES.TrackType.VIDEO)
effect = GES.Effect.new("frei0r-filter-band-mirror")
if not clip.add(effect):
    sys.exit("the effect could not be added")
effect.set_child_property("vertical", True)
source = GstController.InterpolationControlSource()
source.props.mode = GstController.InterpolationMode.LINEAR
effect.set_control_source(source, "band-size", "direct")
for key in keys.split(";"):
    frame, value = key.split("=")
    source.set(int(frame) * Gst.SECOND // 25, float(value))
if not project.save(timeline, Gst.filename_to_uri(project_path), None, True):
    sys.exit("the project was not saved")
print("saved", project_path)
