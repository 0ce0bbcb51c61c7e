#!/bin/sh
# SPDX-FileCopyrightText: 2026 The mirror.kmx developers
# SPDX-License-Identifier: GPL-2.0-or-later
#
# wine-crash-lines.sh FILE...: prints the lines in which Wine reports an exception that no one
# handled ("wine: Unhandled page fault ...", winedbg's "Unhandled exception: ...", a call to an
# unimplemented function). Exits 0 when there is such a line, 1 when there is none, as grep
# does. A program's exit code alone cannot tell: Wine's debugger, once attached, can leave 0.
exec grep -a -h -E 'wine: Unhandled |Unhandled exception|page fault on (read|write|execute) access|to unimplemented function' "$@"
