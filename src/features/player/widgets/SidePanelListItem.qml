import QtQuick
import QtQuick.Layouts
import Noxa

// A selectable row of a side panel: a leading icon, a title and an optional
// second line. Selected rows are tinted green with a bar at their left edge.
TvFocusHighlight {
    id: root

    property string iconName: ""
    property color iconColor: "#52B54B"
    property string title: ""
    property string subtitle: ""
    // Not "selected": that is the highlight's signal for Enter, which a
    // property of the same name would hide.
    property bool isSelected: false
    readonly property real s: TvFocus.enabled ? 1.5 : 1
    readonly property bool hovered: areaPointer.hovered
    signal tapped()

    radius: 8
    padding: 0
    desktopKeys: true
    implicitWidth: row.implicitWidth + 26 * s
    implicitHeight: row.implicitHeight + 20 * s
    onSelected: tapped()

    Rectangle {
        anchors.fill: parent
        radius: 8
        visible: !root.tvFocused
        color: root.isSelected ? Qt.rgba(0x52 / 255, 0xB5 / 255, 0x4B / 255, 0.15)
                             : (root.hovered || area.pressed ? Qt.rgba(1, 1, 1, 0.08) : "transparent")
        Rectangle {
            visible: root.isSelected
            width: 3
            height: parent.height - 12
            radius: 1.5
            anchors.verticalCenter: parent.verticalCenter
            color: "#52B54B"
        }
    }
    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 14 * root.s
        anchors.rightMargin: 12 * root.s
        spacing: 12 * root.s
        PlayerIcon {
            visible: root.iconName.length > 0
            Layout.preferredWidth: 20 * root.s
            Layout.preferredHeight: 20 * root.s
            name: root.iconName
            color: !root.tvFocused ? root.iconColor : root.isSelected ? "#1B5E20" : Qt.rgba(0, 0, 0, 0.87)
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4 * root.s
            AppText {
                objectName: "sidePanelItemTitle"
                Layout.fillWidth: true
                text: root.title
                textFormat: Text.PlainText
                // A track's name reads whole ("English EAC3 5.1 (Default)" in
                // the TV theme's sizes): it takes more lines, not an ellipsis.
                wrapMode: Text.Wrap
                maximumLineCount: 3
                elide: Text.ElideRight
                font.pixelSize: TvFocus.enabled ? Theme.bodyLargeSize : 14
                font.weight: root.isSelected ? Font.DemiBold : Font.Normal
                // The selected title stays green while focused, a green dark
                // enough to read on the white focus fill.
                color: root.isSelected ? (root.tvFocused ? "#1B5E20" : "#52B54B")
                                       : (root.tvFocused ? Qt.rgba(0, 0, 0, 0.87) : "white")
            }
            AppText {
                visible: root.subtitle.length > 0
                Layout.fillWidth: true
                text: root.subtitle
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: TvFocus.enabled ? Theme.labelMediumSize : 12
                color: root.tvFocused ? Qt.rgba(0, 0, 0, 0.54) : Qt.rgba(1, 1, 1, 0.54)
            }
        }
    }
    MouseArea {
        id: area
        // Read from the pointer's place at every move (see TvScaleFocus).
        HoverHandler { id: areaPointer }
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: root.tapped()
    }
}
