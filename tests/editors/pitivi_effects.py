#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The mirror.kmx developers
# SPDX-License-Identifier: GPL-2.0-or-later

"""pitivi_effects.py ELEMENT: what Pitivi's effects manager offers for a GStreamer element,
"effect<TAB>name shown<TAB>categories<TAB>video|audio", or "missing" when it offers none.
Pitivi's modules need Gtk's display (its cursors are made on import)."""
import sys

sys.path.insert(0, "/usr/lib/x86_64-linux-gnu/pitivi/python")
import gi  # noqa: E402
gi.require_version("Gst", "1.0")
gi.require_version("GES", "1.0")
gi.require_version("Gtk", "3.0")
gi.require_version("GstController", "1.0")
from gi.repository import GES, Gst  # noqa: E402

Gst.init(None)
GES.init()
from pitivi.effects import AUDIO_EFFECT, EffectsManager  # noqa: E402

info = EffectsManager().get_info(sys.argv[1])
if info is None:
    print("missing")
else:
    print("effect\t%s\t%s\t%s" % (info.human_name, ",".join(info.categories),
                                  "audio" if info.media_type == AUDIO_EFFECT else "video"))
