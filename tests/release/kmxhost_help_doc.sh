#!/bin/sh
# SPDX-FileCopyrightText: 2026 The mirror.kmx developers
# SPDX-License-Identifier: GPL-2.0-or-later

# docs/kmxhost.md against the program: the block after "`kmxhost --help` prints:" is what
# kmxhost --help prints, and every option of every command's help is named in the page.
# Usage: kmxhost_help_doc.sh WINE_RUN KMXHOST_EXE DOC
set -u
run=$1
exe=$2
doc=$3
status=0
fail() { echo "$*"; status=1; }

documented=$(awk '/^`kmxhost --help` prints:$/ { want = 1; next }
                  want && /^```/ { if (inside) exit; inside = 1; next }
                  inside { print }' "$doc")
[ -n "$documented" ] || { echo "$doc has no block after \"\`kmxhost --help\` prints:\""; exit 1; }
printed=$("$run" "$exe" --help | tr -d '\r') || { echo "kmxhost --help failed"; exit 1; }
[ "$documented" = "$printed" ] || fail "$doc's help block differs from kmxhost --help:
$(printf '%s\n' "$printed" >"$doc.printed.$$"; printf '%s\n' "$documented" | diff - "$doc.printed.$$"; rm -f "$doc.printed.$$")"

for command in info sample render validate configure; do
  options=$("$run" "$exe" help "$command" | tr -d '\r' | grep -oE -- '--[a-z][a-z-]*' | sort -u)
  [ -n "$options" ] || fail "kmxhost help $command names no option"
  for option in $options; do
    grep -qF -- "\`$option" "$doc" || fail "$doc does not name $option of kmxhost $command"
  done
done
[ $status -eq 0 ] && echo "the help block and every option of the five commands are in $doc"
exit $status
