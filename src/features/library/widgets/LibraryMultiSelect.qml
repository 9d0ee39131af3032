import QtQuick
import Noxa

// A scrolling list of names with ticks, at most 150 px high; a tap toggles.
Rectangle {
    id: box
    property var options: []
    property var selected: []
    // Names each row `optionPrefix + name` (for tests and the remote's walk).
    property string optionPrefix: ""
    readonly property real unit: TvFocus.enabled ? 1.5 : 1
    signal toggled(string name)

    radius: 4
    color: Theme.fieldBoxColor
    implicitHeight: Math.min(150 * unit, list.contentHeight + 8)

    ListView {
        id: list
        // The remote moves between the cells; the view takes no arrows of its own.
        keyNavigationEnabled: !TvFocus.enabled
        anchors.fill: parent
        anchors.margins: 4
        clip: true
        model: box.options
        boundsBehavior: Flickable.StopAtBounds
        delegate: TvFocusHighlight {
            id: row
            required property string modelData
            objectName: box.optionPrefix + modelData
            readonly property bool chosen: box.selected.indexOf(modelData) >= 0
            width: list.width
            height: 32 * box.unit
            radius: 4
            desktopKeys: true
            onSelected: box.toggled(modelData)
            Row {
                x: 8
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8
                AppIcon {
                    name: row.chosen ? "check_box" : "check_box_outline_blank"
                    size: 20 * box.unit
                    color: row.tvFocused ? Qt.rgba(0, 0, 0, 0.87) : row.chosen ? Theme.accent : Theme.textSecondary
                    anchors.verticalCenter: parent.verticalCenter
                }
                AppText {
                    width: row.width - 44 * box.unit
                    anchors.verticalCenter: parent.verticalCenter
                    text: row.modelData
                    elide: Text.ElideRight
                    font.family: Theme.fontFamily
                    font.pixelSize: 13 * box.unit
                    color: row.tvFocused ? Qt.rgba(0, 0, 0, 0.87) : row.chosen ? "white" : Theme.textSecondary
                }
            }
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: box.toggled(row.modelData)
            }
        }
    }
}
