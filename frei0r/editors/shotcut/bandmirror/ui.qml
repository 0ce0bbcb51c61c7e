// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Layouts 1.12
import Shotcut.Controls 1.0 as Shotcut

// The slider shows pixels; the filter keeps hundredths ('1'), and '0' is the direction.
Shotcut.KeyframableFilter {
    property string bandSize: '1'
    property string vertical: '0'
    property double bandSizeDefault: 0.1

    function setControls() {
        setKeyframableControls();
        verticalCheckbox.checked = filter.getDouble(vertical) >= 0.5;
    }

    function setKeyframableControls() {
        var position = getPosition();
        blockUpdate = true;
        sizeSlider.value = Math.round(filter.getDouble(bandSize, position) * 100);
        sizeKeyframesButton.checked = filter.animateIn <= 0 && filter.animateOut <= 0 && filter.keyframeCount(bandSize) > 0;
        blockUpdate = false;
        enableControls(isSimpleKeyframesActive());
    }

    function enableControls(enabled) {
        sizeSlider.enabled = enabled;
    }

    function updateSimpleKeyframes() {
        setKeyframableControls();
        updateFilter(bandSize, sizeSlider.value / 100, sizeKeyframesButton, null);
    }

    keyframableParameters: [bandSize]
    startValues: [bandSizeDefault]
    middleValues: [bandSizeDefault]
    endValues: [bandSizeDefault]
    width: 350
    height: 120
    Component.onCompleted: {
        if (filter.isNew) {
            filter.set(vertical, 0);
            filter.set(bandSize, bandSizeDefault);
            filter.savePreset(preset.parameters);
        }
        setControls();
    }

    GridLayout {
        anchors.fill: parent
        anchors.margins: 8
        columns: 4

        Label {
            text: qsTr('Preset')
            Layout.alignment: Qt.AlignRight
        }

        Shotcut.Preset {
            id: preset

            parameters: [vertical, bandSize]
            Layout.columnSpan: 3
            onBeforePresetLoaded: {
                resetSimpleKeyframes();
            }
            onPresetSelected: {
                setControls();
                initializeSimpleKeyframes();
            }
        }

        Label {
            text: qsTr('Band size')
            Layout.alignment: Qt.AlignRight
        }

        Shotcut.SliderSpinner {
            id: sizeSlider

            minimumValue: 2
            maximumValue: 100
            stepSize: 1
            decimals: 0
            suffix: ' px'
            onValueChanged: updateFilter(bandSize, sizeSlider.value / 100, sizeKeyframesButton, getPosition())
        }

        Shotcut.UndoButton {
            onClicked: sizeSlider.value = bandSizeDefault * 100
        }

        Shotcut.KeyframesButton {
            id: sizeKeyframesButton

            onToggled: {
                enableControls(true);
                toggleKeyframes(checked, bandSize, sizeSlider.value / 100);
            }
        }

        Item {
            width: 1
        }

        CheckBox {
            id: verticalCheckbox

            text: qsTr('Vertical bands')
            onCheckedChanged: filter.set(vertical, checked ? 1 : 0)
        }

        Shotcut.UndoButton {
            onClicked: verticalCheckbox.checked = false
        }

        Item {
            width: 1
        }

        Item {
            Layout.fillHeight: true
        }
    }

    Connections {
        function onChanged() {
            setKeyframableControls();
        }

        function onInChanged() {
            updateSimpleKeyframes();
        }

        function onOutChanged() {
            updateSimpleKeyframes();
        }

        function onAnimateInChanged() {
            updateSimpleKeyframes();
        }

        function onAnimateOutChanged() {
            updateSimpleKeyframes();
        }

        function onPropertyChanged() {
            setKeyframableControls();
        }

        target: filter
    }

    Connections {
        function onPositionChanged() {
            setKeyframableControls();
        }

        target: producer
    }
}
