#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The mirror.kmx developers
# SPDX-License-Identifier: GPL-2.0-or-later
"""Writes a Debian changelog from CHANGELOG.md (Keep a Changelog): one entry a release, newest
first, each group (Added, Changed, ...) a bullet with its items below it. Fails when the
newest release is not VERSION, so that a package never carries a changelog of another one.

Usage: debian-changelog.py CHANGELOG.md PACKAGE VERSION MAINTAINER OUTPUT
"""
import datetime
import email.utils
import re
import sys
import textwrap

RELEASE = re.compile(r"^## \[?(\d+\.\d+\.\d+)\]? - (\d{4}-\d{2}-\d{2})\s*$")
GROUP = re.compile(r"^### (.+?)\s*$")


def plain(text):
    """Markdown inline marks dropped: links keep their words, emphasis its text."""
    text = re.sub(r"\[([^\]]+)\]\([^)]*\)", r"\1", text)
    return re.sub(r"\*\*(.+?)\*\*", r"\1", text)


def releases(markdown):
    """[(version, date, [(group, [item, ...]), ...]), ...] in the file's order."""
    found = []
    item = None
    for line in markdown.splitlines():
        if m := RELEASE.match(line):
            found.append((m.group(1), m.group(2), []))
            item = None
        elif not found or line.startswith("## "):
            item = None
            if line.startswith("## ") and found:
                raise SystemExit(f"not a release heading (## [x.y.z] - YYYY-MM-DD): {line}")
        elif m := GROUP.match(line):
            found[-1][2].append((m.group(1), []))
            item = None
        elif line.startswith("- "):
            if not found[-1][2]:
                raise SystemExit(f"an item outside a group (### Added, ...): {line}")
            item = [line[2:].strip()]
            found[-1][2][-1][1].append(item)
        elif line.startswith("  ") and item is not None and line.strip():
            item.append(line.strip())
        elif not line.strip():
            item = None
    return [(v, d, [(g, [plain(" ".join(i)) for i in items]) for g, items in groups])
            for v, d, groups in found]


def entry(package, version, when, groups, maintainer):
    lines = [f"{package} ({version}) unstable; urgency=medium", ""]
    for group, items in groups:
        lines.append(f"  * {group}:")
        for item in items:
            lines += textwrap.wrap(item, 78, initial_indent="    - ", subsequent_indent="      ",
                                   break_on_hyphens=False, break_long_words=False)
    lines += ["", f" -- {maintainer}  {email.utils.format_datetime(when)}", ""]
    return "\n".join(lines)


def main():
    source, package, version, maintainer, output = sys.argv[1:]
    with open(source, encoding="utf-8") as f:
        found = releases(f.read())
    if not found or found[0][0] != version:
        newest = found[0][0] if found else "none"
        raise SystemExit(f"{source}: the newest release is {newest}, not the project's {version}")
    # CHANGELOG.md gives days; Debian wants every entry later than the one before it, so
    # releases of one day are an hour apart, the newest at noon.
    entries = []
    newer = None
    for v, d, g in found:
        when = datetime.datetime.strptime(d, "%Y-%m-%d").replace(hour=12, tzinfo=datetime.timezone.utc)
        if newer is not None and when > newer:
            raise SystemExit(f"{source}: {v} is dated after the release above it")
        if newer is not None and when.date() == newer.date():
            when = newer - datetime.timedelta(hours=1)
        entries.append(entry(package, v, when, g, maintainer))
        newer = when
    text = "\n".join(entries)
    with open(output, "w", encoding="utf-8") as f:
        f.write(text)


if __name__ == "__main__":
    main()
