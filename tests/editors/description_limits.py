#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The mirror.kmx developers
# SPDX-License-Identifier: GPL-2.0-or-later
"""description_limits.py EDITOR_FILES: every limit and scale of the band size in the three
editors' descriptions against the one rule they all convert by: 2 to 100 pixels are the
filter's 0.02 to 1.0 (hundredths), and the default of 10 pixels is 0.1. A wrong number in any
of them shows the user one size and renders another, which the editor tests see only for the
values they happen to set. Prints a line a case; exit 1 when any differs."""
import re
import sys
import xml.etree.ElementTree as ET

LOW, HIGH, DEFAULT = (2, 0.02), (100, 1.0), (10, 0.1)  # (pixels, the filter's value)


def kdenlive_size(text):
    for p in ET.fromstring(text).iter("parameter"):
        if p.get("name") == "1":
            return {k: float(p.get(k)) for k in ("min", "max", "factor", "default")}
    return None


def kdenlive_limits(text):
    p = kdenlive_size(text)  # min and max are shown values, the filter's value times factor
    return [(p["min"], p["min"] / p["factor"]), (p["max"], p["max"] / p["factor"])] if p else []


def kdenlive_default(text):
    p = kdenlive_size(text)  # default is the filter's own value
    return [(p["default"] * p["factor"], p["default"])] if p else []


def block(text, marker):
    """The braces' content around the first `marker` (a QML object's body)."""
    at = text.find(marker)
    if at < 0:
        return ""
    start = text.rfind("{", 0, at)
    depth = 0
    for i in range(start, len(text)):
        depth += {"{": 1, "}": -1}.get(text[i], 0)
        if depth == 0:
            return text[start:i + 1]
    return ""


def number(body, name):
    found = re.search(r"\b%s:\s*([0-9.]+)" % name, body)
    return float(found.group(1)) if found else None


def shotcut_keyframe_limits(text):
    body = block(text, "property: '1'")
    low, high = number(body, "minimum"), number(body, "maximum")
    return [] if low is None or high is None else [(None, low), (None, high)]


def shotcut_slider_limits(text):
    body = block(text, "id: sizeSlider")
    low, high = number(body, "minimumValue"), number(body, "maximumValue")
    return [] if low is None or high is None else [(low, None), (high, None)]


def shotcut_writes(text):
    # Each place the slider's pixels go into the filter: value = pixels / N.
    pairs = []
    for n in re.findall(r"sizeSlider\.value\s*/\s*([0-9.]+)", text):
        pairs += [(px, px / float(n)) for px, _ in (LOW, HIGH)]
    return pairs


def shotcut_reads(text):
    # The filter's value shown on the slider: pixels = value * N.
    pairs = []
    for n in re.findall(r"getDouble\(bandSize[^)]*\)\s*\*\s*([0-9.]+)", text):
        pairs += [(value * float(n), value) for _, value in (LOW, HIGH)]
    return pairs


def shotcut_default(text):
    default = number(text, "property double bandSizeDefault")
    undo = re.search(r"sizeSlider\.value\s*=\s*bandSizeDefault\s*\*\s*([0-9.]+)", text)
    if default is None or undo is None:
        return []
    return [(None, default), (default * float(undo.group(1)), default)]


def flowblade_size(text):
    for p in ET.fromstring(text).iter("property"):
        if p.get("name") == "1":
            return p
    return None


def flowblade_limits(text):
    p = flowblade_size(text)
    args = dict(a.split("=", 1) for a in (p.get("args").split() if p is not None else []) if "=" in a)
    if "range_in" not in args or "range_out" not in args:
        return []
    pixels = [float(v) for v in args["range_in"].split(",")]
    values = [float(v) for v in args["range_out"].split(",")]
    return list(zip(pixels, values))


def flowblade_default(text):
    p = flowblade_size(text)
    found = re.fullmatch(r"0=([0-9.]+)", (p.text or "").strip()) if p is not None else None
    return [(None, float(found.group(1)))] if found else []


KDENLIVE = "kdenlive/frei0r_bandmirror.xml"
META = "shotcut/bandmirror/meta.qml"
UI = "shotcut/bandmirror/ui.qml"
FLOWBLADE = "flowblade/bandmirror.xml"
# The file, what in it, its reader (the (pixels, value) pairs the file states, None where it
# states one side only) and the points those pairs must be, in order, once or for each place.
CASES = [
    (KDENLIVE, "min and max (pixels) over factor", kdenlive_limits, [LOW, HIGH]),
    (KDENLIVE, "default (value) times factor", kdenlive_default, [DEFAULT]),
    (META, "key-frame minimum and maximum (values)", shotcut_keyframe_limits, [LOW, HIGH]),
    (UI, "slider minimumValue and maximumValue (pixels)", shotcut_slider_limits, [LOW, HIGH]),
    (UI, "every slider value / N into the filter", shotcut_writes, [LOW, HIGH]),
    (UI, "every filter value * N onto the slider", shotcut_reads, [LOW, HIGH]),
    (UI, "bandSizeDefault and its undo", shotcut_default, [DEFAULT, DEFAULT]),
    (FLOWBLADE, "range_in (pixels) against range_out (values)", flowblade_limits, [LOW, HIGH]),
    (FLOWBLADE, "default key frame (value)", flowblade_default, [DEFAULT]),
]


def same(found, expected):
    return found is None or abs(found - expected) <= 1e-9 * max(1.0, abs(expected))


def main(editor_files):
    failures = 0
    for path, what, reader, points in CASES:
        with open("%s/%s" % (editor_files, path), encoding="utf-8") as f:
            pairs = reader(f.read())
        if not pairs or len(pairs) % len(points):
            ok = False
        else:
            expected = points * (len(pairs) // len(points))
            ok = all(same(px, want[0]) and same(value, want[1]) for (px, value), want in zip(pairs, expected))
        failures += not ok
        shown = ", ".join("%s px = %s" % tuple("?" if v is None else "%g" % v for v in pair) for pair in pairs)
        print("%-4s %s: %s: %s" % ("ok" if ok else "FAIL", path, what, shown or "not found"))
    if failures:
        print("%d of %d cases differ from 2-100 px = 0.02-1.0, default 10 px = 0.1" % (failures, len(CASES)))
    return 1 if failures else 0


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__.strip().splitlines()[0])
    sys.exit(main(sys.argv[1]))
