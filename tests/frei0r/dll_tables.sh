#!/bin/sh
# SPDX-FileCopyrightText: 2026 The mirror.kmx developers
# SPDX-License-Identifier: GPL-2.0-or-later

# bandmirror.dll as a Windows host sees it: a PE32+ x86-64 DLL that exports the frei0r entry
# points by name and nothing else, and imports only DLLs every Windows has, so that it loads
# without MinGW's libgcc, libstdc++ or winpthread beside it. Another plug-in's DLL (the
# OpenFX binary) names its own exports after the DLL.
# Usage: dll_tables.sh OBJDUMP DLL [EXPORT...]
set -u
objdump=$1
dll=$2
shift 2
tables=$("$objdump" -p "$dll") || { echo "$objdump cannot read $dll"; exit 1; }
status=0

echo "$tables" | grep -q 'file format pei-x86-64' || { echo "$dll is not a PE32+ x86-64 file"; status=1; }

exports=$(echo "$tables" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' | sed -n 's/^\s*\[ *[0-9]*\] //p' | sort)
[ $# -gt 0 ] || set -- f0r_construct f0r_deinit f0r_destruct f0r_get_param_info f0r_get_param_value \
  f0r_get_plugin_info f0r_init f0r_set_param_value f0r_update f0r_update2
expected=$(printf '%s\n' "$@" | sort)
if [ "$exports" != "$expected" ]; then
  echo "exports are not the entry points $*:"; echo "$exports"; status=1
fi

# The Windows system DLLs a C++ runtime linked statically may take; anything else must
# travel with the filter, and the zip carries nothing else.
imports=$(echo "$tables" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z' | sort -u)
[ -n "$imports" ] || { echo "no import table found"; status=1; }
for name in $imports; do
  case $name in
    kernel32.dll|msvcrt.dll|ntdll.dll|user32.dll|advapi32.dll) ;;
    *) echo "imports $name, which is not a Windows system DLL"; status=1 ;;
  esac
done
[ $status -eq 0 ] && echo "exports: $(echo $exports); imports: $(echo $imports)"
exit $status
