import QtQuick
import Noxa

// One entry of the navigation drawer: a glyph and a label, filled with the
// accent while it is the current place.
TvFocusHighlight {
    id: item

    property string iconName
    property string label
    property bool highlighted: false
    property real indent: 0
    readonly property real unit: TvFocus.enabled ? 1.5 : 1

    signal clicked()

    width: parent ? parent.width : 280
    implicitHeight: 44 * unit
    radius: 8
    desktopKeys: true
    activeFocusOnTab: !TvFocus.enabled
    onSelected: clicked()

    content: [
        Rectangle {
            anchors.fill: parent
            anchors.leftMargin: 8
            anchors.rightMargin: 8
            radius: 8
            color: item.tvFocused ? "transparent"
                 : item.highlighted ? Theme.accent
                 : (areaPointer.hovered || item.keyFocused ? Theme.hoverColor : "transparent")
        },
        Row {
            anchors.verticalCenter: parent.verticalCenter
            x: 24 + item.indent
            spacing: 16 * item.unit
            AppIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: item.iconName
                size: 22 * item.unit
                color: item.tvFocused ? Qt.rgba(0, 0, 0, 0.87) : item.highlighted ? "white" : Qt.rgba(1, 1, 1, 0.6)
            }
            AppText {
                anchors.verticalCenter: parent.verticalCenter
                width: item.width - 90 - item.indent
                text: item.label
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: item.tvFocused ? Qt.rgba(0, 0, 0, 0.87) : Theme.textPrimary
                font.family: Theme.fontFamily
                font.pixelSize: 15 * item.unit
                font.weight: item.highlighted ? Font.Medium : Font.Normal
            }
        },
        MouseArea {
            id: area
            // Read from the pointer's place at every move (see TvScaleFocus).
            HoverHandler { id: areaPointer }
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: item.clicked()
        }
    ]
}
