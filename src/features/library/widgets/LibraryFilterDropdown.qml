import QtQuick
import QtQuick.Controls
import Noxa

// A single choice on a dark box; `choices` are {value, label} entries.
ComboBox {
    id: box
    property var choices: []
    property string value
    signal picked(string value)

    model: choices
    textRole: "label"
    valueRole: "value"
    currentIndex: Math.max(0, choices.findIndex(c => c.value === value))
    implicitHeight: 40 * (TvFocus.enabled ? 1.5 : 1)
    onActivated: (index) => picked(choices[index].value)
    // TV focus: a target like every other control. Up and Down move on to
    // the next control (never change the value, or the remote is trapped
    // here); Left and Right step the value, Select opens the list. While the
    // list shows, the box's own keys move in it.
    readonly property bool tvFocusTarget: TvFocus.enabled
    // The Enter whose press opened the list: its release is ours too, or the
    // box takes it as the choice and closes the list at once.
    property int openingKey: 0
    Keys.onPressed: (event) => {
        if (!TvFocus.enabled || box.popup.visible)
            return
        if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Select) {
            TvFocus.selected()
            box.popup.open()
            box.openingKey = event.key
            event.accepted = true
        } else if (event.key === Qt.Key_Up || event.key === Qt.Key_Down) {
            TvFocus.handleKey(box, event.key, event.modifiers)
            event.accepted = true
        } else if (event.key === Qt.Key_Left || event.key === Qt.Key_Right) {
            const next = TvFocus.steppedIndex(box.currentIndex, box.count, event.key)
            if (next !== box.currentIndex && next >= 0)
                box.picked(box.choices[next].value)
            event.accepted = true
        }
    }
    Keys.onReleased: (event) => {
        if (event.key === box.openingKey && !event.isAutoRepeat) {
            box.openingKey = 0
            event.accepted = true
        }
    }
    onActiveFocusChanged: if (activeFocus) TvFocus.focusGained(box)
    // Highlighted by the remote: the white box of every other control.
    readonly property bool tvLit: TvFocus.enabled && activeFocus

    background: Rectangle {
        radius: 4
        color: box.tvLit ? "white" : Theme.fieldBoxColor
        // While the list is open its row holds the one ring.
        FocusRing {
            anchors.fill: parent
            radius: 4
            shown: box.activeFocus && !box.popup.visible
        }
    }
    contentItem: AppText {
        leftPadding: 12
        rightPadding: box.indicator.width + 8
        verticalAlignment: Text.AlignVCenter
        text: box.displayText
        font.family: Theme.fontFamily
        font.pixelSize: Theme.bodyMediumSize
        color: box.tvLit ? Qt.rgba(0, 0, 0, 0.87) : Theme.textPrimary
        elide: Text.ElideRight
    }
    indicator: AppIcon {
        x: box.width - width - 8
        y: (box.height - height) / 2
        name: "arrow_drop_down"
        size: 24
        color: box.tvLit ? Qt.rgba(0, 0, 0, 0.87) : Theme.textSecondary
    }
    delegate: ItemDelegate {
        id: option
        required property var modelData
        required property int index
        objectName: "filterOption_" + index
        width: box.width
        highlighted: box.highlightedIndex === index
        // The row the keys or the remote stand on shows the mark of every
        // other focused control (the ring; on TV the white box); the
        // pointer's row only its band. The list follows the pointer too, once
        // it moves: opened by the keys under a resting pointer, the keys alone
        // lead it (`ActiveInput.hoverInUse`).
        readonly property bool keyFocused: highlighted && (TvFocus.enabled || ActiveInput.keysInUse)
                                           && !optionPointer.hovered
        readonly property bool tvLit: keyFocused && TvFocus.enabled
        hoverEnabled: ActiveInput.hoverInUse
        HoverHandler { id: optionPointer; enabled: ActiveInput.hoverInUse }
        contentItem: AppText {
            text: option.modelData.label
            font.family: Theme.fontFamily
            font.pixelSize: Theme.bodyMediumSize
            color: option.tvLit ? Qt.rgba(0, 0, 0, 0.87)
                                : option.modelData.value === box.value ? Theme.accent : Theme.textPrimary
        }
        background: Rectangle {
            objectName: "filterRowBackground"
            radius: 4
            color: option.tvLit ? "white" : optionPointer.hovered || option.keyFocused ? Theme.hoverColor : "transparent"
            FocusRing {
                objectName: "dropdownRowFocusRing"
                anchors.fill: parent
                anchors.margins: 2
                radius: 4
                shown: option.keyFocused
            }
        }
    }
    popup.background: Rectangle { color: Theme.fieldBoxColor; radius: 4 }
}
