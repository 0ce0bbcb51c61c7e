#!/bin/sh
# SPDX-FileCopyrightText: 2026 The mirror.kmx developers
# SPDX-License-Identifier: GPL-2.0-or-later

# The engine's objects keep wide instructions to the kernels that are chosen at run time, so
# that the module runs on a CPU with SSE2 alone: outside columns_ssse3, columns_vbmi and
# columns_avx512, no object uses AVX (VEX or EVEX encodings, ymm, zmm or mask registers) or
# the SSSE3 and SSE4 instructions a compiler reaches for; and the AVX objects export nothing
# but their kernel's entry, so no inline function built with AVX-512 can stand in for the
# plain one of another object at link time.
# Usage: instruction_sets.sh NM OBJDUMP OBJECT...
set -eu
nm=$1 objdump=$2
shift 2
status=0
for object in "$@"; do
  name=$(basename "$object")
  case "$name" in
    columns_vbmi.* | columns_avx512.*)
      # Code only (T, and W: a weak function such as an inline one); the runtime's data,
      # such as a sanitizer build's personality reference, is no instruction.
      extra=$("$nm" -g --defined-only "$object" | awk '$(NF - 1) ~ /^[TWi]$/ { print $NF }' | grep -v 'ColumnKernel' || true)
      if [ -n "$extra" ]; then
        echo "$name defines more than its kernel's entry: $extra"
        status=1
      fi
      ;;
    columns_ssse3.*) ;;
    *)
      wide=$("$objdump" -d --no-show-raw-insn "$object" |
        grep -E '%[yz]mm|%k[0-7]|\s(v[a-z0-9]+|pshufb|palignr|pabs[bwd]|phadd[a-z]*|phsub[a-z]*|pmaddubsw|pmulhrsw|psign[bwd]|pblend[a-z]*|blendv?p[sd]|ptest|pmov[sz]x[a-z]*|pmin[su][bdw]|pmax[su][bdw]|pextr[bdq]|pinsr[bdq]|round[ps][sd]|dpp[sd]|popcnt|lzcnt|tzcnt)\s' |
        head -3 || true)
      if [ -n "$wide" ]; then
        echo "$name uses instructions beyond SSE2:"
        echo "$wide"
        status=1
      fi
      ;;
  esac
done
[ $status -eq 0 ] && echo "$# objects checked"
exit $status
