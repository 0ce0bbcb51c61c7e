#!/bin/sh
# SPDX-FileCopyrightText: 2026 The mirror.kmx developers
# SPDX-License-Identifier: GPL-2.0-or-later

# The docs' words check on a small tree whose docs name controls the page has and some it has
# not: it must name exactly those it has not, and fail.
# Usage: web_words_faults.sh WEB_WORDS FIXTURE_TREE
set -u
expected='README.md: "Save" is not on the page
docs/web.md: "Save the clip" is not on the page
docs/web.md: "Take still" is not on the page'
out=$(python3 "$1" "$2")
status=$?
[ "$status" -eq 1 ] || { echo "the check ended with $status, not 1"; exit 1; }
[ "$out" = "$expected" ] || { printf 'the check said:\n%s\nnot:\n%s\n' "$out" "$expected"; exit 1; }
echo "every name not on the page named, and only those"
