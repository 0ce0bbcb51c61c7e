// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later
//
// A library that loads and exports nothing a host looks for: the negative control of the
// OpenFX loader, laid out as BandMirror.ofx in a bundle of its own.
extern "C" int NotAnOpenFxEntryPoint() { return 0; }
