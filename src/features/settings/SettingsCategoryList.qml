import QtQuick
import Noxa

// Category rows with a chevron, 56 high (84 in TV mode, where each row is a
// focus target and the first, or the row of `focusId`, takes the initial
// focus unless told otherwise).
ListView {
    id: list
    objectName: "settingsCategoryList"
    // The remote moves between the cells; the view takes no arrows of its own.
    keyNavigationEnabled: !TvFocus.enabled

    property var categories: []
    property bool autofocusFirst: true
    // The category whose row takes the initial focus instead (the one the
    // remote comes back from).
    property string focusId: ""
    readonly property real unit: TvFocus.enabled ? 1.5 : 1

    signal picked(var category)

    clip: true
    model: categories
    delegate: TvFocusHighlight {
        id: row
        required property var modelData
        required property int index
        objectName: "settingsCategoryRow_" + modelData.id
        width: ListView.view.width
        height: 56 * list.unit
        radius: 8
        autofocus: list.focusId !== "" ? modelData.id === list.focusId : list.autofocusFirst && index === 0
        desktopKeys: true
        onSelected: list.picked(row.modelData)

        Rectangle {
            anchors.fill: parent
            color: areaPointer.hovered && !TvFocus.enabled ? Qt.rgba(1, 1, 1, 0.05) : "transparent"
            radius: 8
        }
        SettingsCategoryIcon {
            id: icon
            anchors.left: parent.left
            anchors.leftMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            iconName: row.modelData.icon
            size: 24 * list.unit
            color: row.tvFocused ? Qt.rgba(0, 0, 0, 0.87) : Theme.textPrimary
        }
        AppText {
            anchors.left: icon.right
            anchors.leftMargin: 16
            anchors.right: chevron.left
            anchors.verticalCenter: parent.verticalCenter
            text: row.modelData.title
            elide: Text.ElideRight
            color: row.tvFocused ? Qt.rgba(0, 0, 0, 0.87) : Theme.textPrimary
            font.family: Theme.fontFamily
            font.pixelSize: Theme.bodyLargeSize
        }
        AppIcon {
            id: chevron
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            name: "chevron_right"
            size: 24 * list.unit
            color: row.tvFocused ? Qt.rgba(0, 0, 0, 0.6) : Theme.textSecondary
        }
        MouseArea {
            id: area
            // Read from the pointer's place at every move (see TvScaleFocus).
            HoverHandler { id: areaPointer }
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: list.picked(row.modelData)
        }
    }
}
