import QtQuick
import Noxa

// A row with a title, a subtitle and a trailing glyph that opens a dialog;
// optionally a restore button before the glyph.
TvFocusHighlight {
    id: row

    property string title
    property string subtitle
    property string trailingIcon: "chevron_right"
    property bool showRestore: false
    readonly property real unit: TvFocus.enabled ? 1.5 : 1

    signal clicked()
    signal restore()

    width: parent ? parent.width : 400
    implicitHeight: texts.implicitHeight + 20
    radius: 8
    desktopKeys: true
    activeFocusOnTab: !TvFocus.enabled
    onSelected: clicked()

    Rectangle {
        anchors.fill: parent
        radius: 8
        color: areaPointer.hovered && !TvFocus.enabled ? Qt.rgba(1, 1, 1, 0.05) : "transparent"
    }
    MouseArea {
        id: area
        // Read from the pointer's place at every move (see TvScaleFocus).
        HoverHandler { id: areaPointer }
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: row.clicked()
    }
    Column {
        id: texts
        anchors.left: parent.left
        anchors.leftMargin: 8
        anchors.right: trailing.left
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2
        AppText {
            width: parent.width
            text: row.title
            color: row.tvFocused ? Qt.rgba(0, 0, 0, 0.87) : Theme.textPrimary
            font.family: Theme.fontFamily
            font.pixelSize: Theme.labelLargeSize
        }
        AppText {
            objectName: "linkSubtitle"
            width: parent.width
            text: row.subtitle
            elide: Text.ElideRight
            color: row.tvFocused ? Qt.rgba(0, 0, 0, 0.6) : Theme.textSecondary
            font.family: Theme.fontFamily
            font.pixelSize: Theme.bodySmallSize
        }
    }
    Row {
        id: trailing
        anchors.right: parent.right
        anchors.rightMargin: 4
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4
        HeaderIconButton {
            objectName: "restoreDefault"
            visible: row.showRestore
            iconName: "restore"
            iconColor: row.tvFocused ? Qt.rgba(0, 0, 0, 0.87) : Theme.textPrimary
            iconSize: 20 * row.unit
            tooltip: qsTr("Restore Default")
            onClicked: row.restore()
        }
        AppIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: row.trailingIcon
            size: 22 * row.unit
            color: row.tvFocused ? Qt.rgba(0, 0, 0, 0.6) : Theme.textSecondary
        }
    }
}
