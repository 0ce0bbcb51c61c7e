#!/bin/sh
# SPDX-FileCopyrightText: 2026 The mirror.kmx developers
# SPDX-License-Identifier: GPL-2.0-or-later

# The Debian changelog made from a Keep a Changelog file: the tree's CHANGELOG.md gives an entry
# a release, newest first, that dpkg-parsechangelog reads with each entry later than the one
# below it; and the files it must refuse are refused, naming why.
# Usage: debian_changelog_test.sh GENERATOR CHANGELOG_MD VERSION WORK_DIR
set -u
gen=$1
source=$2
version=$3
work=$4
status=0
fail() { echo "FAIL: $*"; status=1; }
rm -rf "$work" && mkdir -p "$work"
who='A Maintainer <a@example.invalid>'

python3 "$gen" "$source" pkg "$version" "$who" "$work/changelog" || fail "the tree's CHANGELOG.md was refused"
first=$(dpkg-parsechangelog -l "$work/changelog" -S Version)
[ "$first" = "$version" ] || fail "the newest entry is $first, not $version"
releases=$(grep -cE '^## \[?[0-9]+\.[0-9]+\.[0-9]+' "$source")
entries=$(dpkg-parsechangelog -l "$work/changelog" --all | grep -cE '^ pkg \(')
[ "$entries" = "$releases" ] || fail "$entries entries for $releases releases"
dpkg-parsechangelog -l "$work/changelog" --all --format rfc822 | sed -n 's/^Timestamp: //p' >"$work/times"
sort -rnc "$work/times" 2>/dev/null && [ "$(sort -u "$work/times" | wc -l)" = "$entries" ] ||
  fail "entries not each later than the one below: $(tr '\n' ' ' <"$work/times")"

# Each file it must refuse, and a word its reason must hold.
refuse() {
  name=$1 want=$2 expected_version=$3
  cat >"$work/$name.md"
  if out=$(python3 "$gen" "$work/$name.md" pkg "$expected_version" "$who" "$work/$name.out" 2>&1); then
    fail "$name: accepted"
  else
    case $out in *"$want"*) ;; *) fail "$name: refused, but not for \"$want\": $out";; esac
  fi
}
refuse other-version "not the project's 2.0.0" 2.0.0 <<'MD'
## [1.0.0] - 2026-01-02
### Added
- One.
MD
refuse older-dated-later "dated after the release above it" 1.1.0 <<'MD'
## [1.1.0] - 2026-01-02
### Added
- Two.

## [1.0.0] - 2026-02-01
### Added
- One.
MD
refuse item-outside-group "outside a group" 1.0.0 <<'MD'
## [1.0.0] - 2026-01-02
- One.
MD
refuse bad-heading "not a release heading" 1.0.0 <<'MD'
## [1.0.0] - 2026-01-02
### Added
- One.

## Unreleased
MD
[ $status -eq 0 ] && echo "ok: $entries entries from $source, and the four bad files refused"
exit $status
