// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The page's words include what it puts on its buttons, after an empty literal on the line.
const webcam = document.getElementById('webcam');
webcam.textContent = webcam.dataset.on ? '' : 'Stop webcam';
