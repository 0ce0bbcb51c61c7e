#!/bin/sh
# SPDX-FileCopyrightText: 2026 The mirror.kmx developers
# SPDX-License-Identifier: GPL-2.0-or-later

# The docs check on a small tree with one of each fault beside links that are right: it must
# name exactly these faults, and fail.
# Usage: check_docs_faults.sh CHECK_DOCS FIXTURE_TREE
set -u
expected='README.md: link to docs/gone.md: no docs/gone.md
README.md: link to docs/page.md#usage-2: no heading #usage-2 in docs/page.md
README.md: link to Makefile#top: an anchor into a file that is not a page
README.md: make nosuch: no such target in the Makefile
Makefile: make help does not list unlisted
Makefile: make help lists phantom, which is no target'
out=$("$1" "$2")
status=$?
[ "$status" -eq 1 ] || { echo "the check ended with $status, not 1"; exit 1; }
[ "$out" = "$expected" ] || { printf 'the check said:\n%s\nnot:\n%s\n' "$out" "$expected"; exit 1; }
echo "every fault named, and only those"
