import QtQuick
import Noxa

// A full-width action on a dark tile: icon, label and a chevron; while
// `busy` a small spinner stands in the icon's place and the row does nothing.
TvFocusHighlight {
    id: row

    property string iconName
    property string label
    property color tint: Theme.textPrimary
    property bool busy: false
    property bool showChevron: true
    property bool spinnerAtEnd: false
    property bool enabled_: true
    readonly property real unit: TvFocus.enabled ? 1.5 : 1
    readonly property color shownTint: tvFocused ? Qt.rgba(0, 0, 0, 0.87) : tint
    readonly property bool hovered: areaPointer.hovered

    signal clicked()

    width: parent ? parent.width : 400
    implicitHeight: 52 * unit
    radius: 10
    desktopKeys: true
    activeFocusOnTab: !TvFocus.enabled
    opacity: enabled_ ? 1 : 0.5
    onSelected: if (!busy && enabled_) clicked()

    Rectangle {
        anchors.fill: parent
        radius: 10
        color: row.tvFocused ? "transparent" : (areaPointer.hovered ? "#2E2E2E" : "#242424")
        border.width: row.keyFocused ? 1 : 0
        border.color: Theme.accent
    }
    Spinner {
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        size: 20 * row.unit
        visible: row.busy && !row.spinnerAtEnd
        running: visible
        color: row.shownTint
    }
    AppIcon {
        id: icon
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        visible: !(row.busy && !row.spinnerAtEnd)
        name: row.iconName
        size: 22 * row.unit
        color: row.shownTint
    }
    AppText {
        anchors.left: icon.right
        anchors.leftMargin: 12
        anchors.right: parent.right
        anchors.rightMargin: 48
        anchors.verticalCenter: parent.verticalCenter
        text: row.label
        elide: Text.ElideRight
        color: row.shownTint
        font.family: Theme.fontFamily
        font.pixelSize: Theme.bodyLargeSize
    }
    AppIcon {
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        visible: row.showChevron && !(row.busy && row.spinnerAtEnd)
        name: "chevron_right"
        size: 22 * row.unit
        color: row.tvFocused ? Qt.rgba(0, 0, 0, 0.6) : Theme.textSecondary
    }
    Spinner {
        anchors.right: parent.right
        anchors.rightMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        size: 18 * row.unit
        visible: row.busy && row.spinnerAtEnd
        running: visible
        color: row.shownTint
    }
    MouseArea {
        id: area
        // Read from the pointer's place at every move (see TvScaleFocus).
        HoverHandler { id: areaPointer }
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: row.busy || !row.enabled_ ? Qt.ArrowCursor : Qt.PointingHandCursor
        onClicked: if (!row.busy && row.enabled_) row.clicked()
    }
}
