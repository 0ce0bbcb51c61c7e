// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

import QtQuick 2.0
import org.shotcut.qml 1.0

Metadata {
    type: Metadata.Filter
    objectName: 'bandMirror'
    name: qsTr("Band Mirror")
    keywords: qsTr('mirror bands stripes rows columns squeeze', 'search keywords for the Band Mirror video filter') + ' band mirror bandmirror'
    mlt_service: "frei0r.bandmirror"
    qml: "ui.qml"

    // The filter's own unit is the band size in hundredths: 0.02 to 1 are 2 to 100 pixels.
    keyframes {
        allowAnimateIn: true
        allowAnimateOut: true
        simpleProperties: ['1']
        parameters: [
            Parameter {
                name: qsTr('Band size')
                property: '1'
                isCurve: true
                minimum: 0.02
                maximum: 1
            }
        ]
    }
}
