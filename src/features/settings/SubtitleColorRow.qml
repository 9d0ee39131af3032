import QtQuick
import Noxa

// A titled row of round colour swatches; the one equal to `value` (case
// included) is ringed in the accent colour, and the current value's label
// (or the value itself) stands below.
Column {
    id: row

    property string title
    property string value
    property bool withTransparent: true
    readonly property var colors: AppScope.locale.language.length >= 0 ? SettingsLogic.subtitleColors(withTransparent) : []
    readonly property real unit: TvFocus.enabled ? 1.5 : 1

    signal picked(string value)

    width: parent ? parent.width : 400
    spacing: 12
    bottomPadding: 16

    AppText {
        text: row.title
        color: Theme.textPrimary
        font.family: Theme.fontFamily
        font.pixelSize: Theme.labelLargeSize
        font.weight: Font.Medium
    }
    Flow {
        width: parent.width
        spacing: 12
        Repeater {
            model: row.colors
            delegate: TvFocusHighlight {
                id: swatch
                required property var modelData
                readonly property bool transparentSwatch: modelData.value === "transparent"
                readonly property bool current: modelData.value === row.value
                objectName: "swatch_" + modelData.value
                width: 40 * row.unit + 8
                height: width
                radius: width / 2
                padding: 4
                desktopKeys: true
                onSelected: row.picked(swatch.modelData.value)
                Rectangle {
                    anchors.centerIn: parent
                    width: 40 * row.unit
                    height: width
                    radius: width / 2
                    color: swatch.transparentSwatch ? Qt.rgba(1, 1, 1, 0.04) : SettingsLogic.parseColor(swatch.modelData.value)
                    border.width: swatch.current ? 3 : 2
                    border.color: swatch.current ? Theme.accent : "#757575"
                    AppIcon {
                        anchors.centerIn: parent
                        visible: swatch.transparentSwatch
                        name: "block"
                        size: 20 * row.unit
                        color: Theme.textSecondary
                    }
                    MouseArea {
                        anchors.fill: parent
                        cursorShape: Qt.PointingHandCursor
                        onClicked: row.picked(swatch.modelData.value)
                    }
                }
            }
        }
    }
    AppText {
        objectName: "colorLabel"
        text: AppScope.locale.language.length >= 0 ? SettingsLogic.subtitleColorLabel(row.value) : ""
        color: Theme.textSecondary
        font.family: Theme.fontFamily
        font.pixelSize: Theme.bodySmallSize
    }
}
