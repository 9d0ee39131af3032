import QtQuick
import Noxa

// One slider of the style tab. In TV mode the card is the focus target and
// the slider inside takes no keys: Enter or Select starts and ends adjust
// mode, in which the arrows move the value by one step and Back ends it.
DanmakuPanelFocusBox {
    id: root
    property var panel: null
    property int slider: 0
    property string label: ""
    property real s: 1
    readonly property bool adjusting: TvFocus.enabled && activeFocus && panel && panel.adjustingSlider
    readonly property string valueText: panel ? panel.sliderTexts[slider] + (adjusting ? " ◀▶" : "") : ""

    // The whole card is the control: a tap beside the slider neither closes
    // the panel nor moves the value.
    handCursor: TvFocus.enabled
    implicitHeight: column.implicitHeight + 24 * s
    onActivated: if (TvFocus.enabled && root.panel) root.panel.adjustingSlider = !root.panel.adjustingSlider

    keyFilter: function(event) {
        // Outside TV mode the card is the keyboard's stop for its slider:
        // Left and Right step it, Up and Down go on to the next control.
        if (!TvFocus.enabled) {
            if (!root.panel || (event.key !== Qt.Key_Left && event.key !== Qt.Key_Right))
                return false
            root.panel.stepSlider(root.slider, event.key === Qt.Key_Right ? 1 : -1)
            return true
        }
        // A held arrow keeps stepping rather than moving the focus away.
        if (!root.panel || !root.panel.adjustingSlider)
            return false
        switch (event.key) {
        case Qt.Key_Escape: case Qt.Key_Back:
            root.panel.adjustingSlider = false
            return true
        case Qt.Key_Right: case Qt.Key_Up:
            root.panel.stepSlider(root.slider, 1)
            return true
        case Qt.Key_Left: case Qt.Key_Down:
            root.panel.stepSlider(root.slider, -1)
            return true
        }
        return false
    }

    Rectangle {
        anchors.fill: parent
        radius: 4
        visible: !root.tvFocused
        color: "#1E1E1E"
        border.width: root.adjusting ? 2 : 0
        border.color: "#52B54B"
    }
    Rectangle {
        anchors.fill: parent
        radius: 4
        visible: root.adjusting
        color: "transparent"
        border.width: 2
        border.color: "#52B54B"
    }
    Column {
        id: column
        x: 12 * root.s
        y: 12 * root.s
        width: root.width - 24 * root.s
        spacing: 8 * root.s
        Item {
            width: parent.width
            height: Math.max(name.implicitHeight, valueLabel.implicitHeight)
            AppText {
                id: name
                text: root.label
                width: parent.width - valueLabel.implicitWidth - 4
                elide: Text.ElideRight
                color: root.tvFocused ? Qt.rgba(0, 0, 0, 0.6) : "#999999"
                font.pixelSize: TvFocus.enabled ? Theme.bodyMediumSize : 13
            }
            AppText {
                id: valueLabel
                objectName: "sliderValue"
                anchors.right: parent.right
                text: root.valueText
                color: root.tvFocused ? Qt.rgba(0, 0, 0, 0.87) : "white"
                font.pixelSize: TvFocus.enabled ? Theme.bodyMediumSize : 13
                font.weight: Font.DemiBold
            }
        }
        PlayerSlider {
            id: control
            objectName: "slider"
            width: parent.width
            from: root.panel ? root.panel.sliderMin(root.slider) : 0
            to: root.panel ? root.panel.sliderMax(root.slider) : 1
            stepSize: (to - from) / Math.max(1, root.panel ? root.panel.sliderDivisions(root.slider) : 10)
            value: root.panel ? root.panel.sliderValues[root.slider] : 0
            // The touch halo: a tap within 12 px of the track still reaches it.
            implicitHeight: 24 * root.s
            thickness: 3
            thumbRadius: root.adjusting ? 10 : 6
            opacity: TvFocus.enabled && !root.activeFocus ? 0.7 : 1
            focusPolicy: Qt.NoFocus
            enabled: !TvFocus.enabled
            // A drag writes every step it passes.
            onMoved: if (root.panel) root.panel.setSliderValue(root.slider, control.value)
            Rectangle {
                // Halo of the thumb while adjusting.
                visible: root.adjusting
                x: control.leftPadding + control.visualPosition * (control.availableWidth - 20) - 10
                y: control.topPadding + control.availableHeight / 2 - 20
                width: 40; height: 40; radius: 20
                color: Qt.rgba(0x52 / 255, 0xB5 / 255, 0x4B / 255, 0.25)
            }
            // The stored value wins over the handle after every write.
            Connections {
                target: root.panel
                function onStyleChanged() { control.value = root.panel.sliderValues[root.slider] }
            }
        }
    }
}
