import QtQuick
import QtQuick.Controls
import Noxa

// A titled slider with its value text at the right. Reports every value it
// passes (`moved`), while dragging too. In TV mode the row is one focus
// target; Left and Right move it by one step.
TvFocusHighlight {
    id: row

    property string title
    property string description
    property string valueText
    property real from: 0
    property real to: 1
    property real stepSize: 0.1
    property real value: 0

    signal moved(real value)

    readonly property color textColor: tvFocused ? Qt.rgba(0, 0, 0, 0.87) : Theme.textPrimary

    width: parent ? parent.width : 400
    implicitHeight: body.implicitHeight + 8
    radius: 8
    padding: TvFocus.enabled ? 8 : 0

    function step(sign) {
        const next = SettingsLogic.snap(row.value + sign * row.stepSize, row.from, row.to,
                                        Math.round((row.to - row.from) / row.stepSize))
        if (next !== row.value)
            row.moved(next)
    }

    Keys.onPressed: (event) => {
        if (TvFocus.enabled && (event.key === Qt.Key_Left || event.key === Qt.Key_Right)) {
            row.step(event.key === Qt.Key_Right ? 1 : -1)
            event.accepted = true
            return
        }
        if (TvFocus.enabled)
            event.accepted = TvFocus.handleKey(row, event.key, event.modifiers)
    }

    Column {
        id: body
        width: parent.width
        spacing: 4
        Item {
            width: parent.width
            height: titleText.implicitHeight
            AppText {
                id: titleText
                width: parent.width - valueLabel.implicitWidth - 8
                text: row.title
                elide: Text.ElideRight
                color: row.textColor
                font.family: Theme.fontFamily
                font.pixelSize: Theme.labelLargeSize
            }
            AppText {
                id: valueLabel
                objectName: "settingSliderValue"
                anchors.right: parent.right
                text: row.valueText
                color: row.tvFocused ? Qt.rgba(0, 0, 0, 0.87) : Theme.accent
                font.family: Theme.fontFamily
                font.pixelSize: Theme.labelLargeSize
                font.weight: Font.Medium
            }
        }
        AppText {
            visible: row.description !== ""
            width: parent.width
            text: row.description
            wrapMode: Text.Wrap
            color: row.tvFocused ? Qt.rgba(0, 0, 0, 0.6) : Theme.textSecondary
            font.family: Theme.fontFamily
            font.pixelSize: Theme.labelMediumSize
        }
        Slider {
            id: slider
            objectName: "settingSlider"
            width: parent.width
            from: row.from
            to: row.to
            stepSize: row.stepSize
            snapMode: Slider.SnapAlways
            value: row.value
            focusPolicy: TvFocus.enabled ? Qt.NoFocus : Qt.StrongFocus
            onMoved: row.moved(SettingsLogic.snap(slider.value, row.from, row.to,
                                                  Math.round((row.to - row.from) / row.stepSize)))
            background: Rectangle {
                x: slider.leftPadding
                y: slider.topPadding + slider.availableHeight / 2 - height / 2
                width: slider.availableWidth
                height: 4
                radius: 2
                color: "#424242"
                Rectangle {
                    width: slider.visualPosition * parent.width
                    height: parent.height
                    radius: 2
                    color: Theme.accent
                }
            }
            FocusRing {
                anchors.fill: parent
                radius: 8
                shown: slider.activeFocus
            }
            handle: Rectangle {
                x: slider.leftPadding + slider.visualPosition * (slider.availableWidth - width)
                y: slider.topPadding + slider.availableHeight / 2 - height / 2
                width: 18
                height: 18
                radius: 9
                color: Theme.accent
                border.width: row.tvFocused ? 2 : 0
                border.color: "black"
            }
        }
    }
}
