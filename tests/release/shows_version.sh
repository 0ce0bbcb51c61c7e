#!/bin/sh
# SPDX-FileCopyrightText: 2026 The mirror.kmx developers
# SPDX-License-Identifier: GPL-2.0-or-later

# Runs COMMAND and passes when what it prints names VERSION and no other version number: a
# number kept by hand somewhere shows as a second one, or as the wrong one.
# Usage: shows_version.sh VERSION COMMAND [ARG...]
set -u
version=$1
shift
out=$("$@" 2>&1) || { echo "failed ($?): $*"; echo "$out"; exit 1; }
found=$(printf '%s\n' "$out" | grep -oE '(^|[^0-9.])[0-9]+\.[0-9]+(\.[0-9]+)?([^0-9.]|$)' |
        grep -oE '[0-9]+\.[0-9]+(\.[0-9]+)?' | sort -u)
[ -n "$found" ] || { echo "no version in the output of: $*"; echo "$out"; exit 1; }
[ "$found" = "$version" ] || { echo "the output of: $*"; echo "names $(echo $found), not only $version:"; echo "$out"; exit 1; }
echo "$version: $*"
