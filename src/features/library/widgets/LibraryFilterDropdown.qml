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
    // TV focus: a target like every other control, opened with Select.
    readonly property bool tvFocusTarget: TvFocus.enabled
    Keys.onPressed: (event) => {
        if (TvFocus.enabled && (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Select)) {
            box.popup.open()
            event.accepted = true
        }
    }
    onActiveFocusChanged: if (activeFocus) TvFocus.focusGained(box)

    background: Rectangle {
        radius: 4
        color: Theme.fieldBoxColor
        border.width: box.activeFocus ? 2 : 0
        border.color: TvFocus.enabled ? "white" : Theme.accent
    }
    contentItem: AppText {
        leftPadding: 12
        rightPadding: box.indicator.width + 8
        verticalAlignment: Text.AlignVCenter
        text: box.displayText
        font.family: Theme.fontFamily
        font.pixelSize: Theme.bodyMediumSize
        color: Theme.textPrimary
        elide: Text.ElideRight
    }
    indicator: AppIcon {
        x: box.width - width - 8
        y: (box.height - height) / 2
        name: "arrow_drop_down"
        size: 24
        color: Theme.textSecondary
    }
    delegate: ItemDelegate {
        id: option
        required property var modelData
        required property int index
        width: box.width
        highlighted: box.highlightedIndex === index
        contentItem: AppText {
            text: option.modelData.label
            font.family: Theme.fontFamily
            font.pixelSize: Theme.bodyMediumSize
            color: option.modelData.value === box.value ? Theme.accent : Theme.textPrimary
        }
        background: Rectangle { color: option.highlighted ? Theme.hoverColor : "transparent" }
    }
    popup.background: Rectangle { color: Theme.fieldBoxColor; radius: 4 }
}
