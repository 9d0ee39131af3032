import QtQuick
import QtQuick.Controls
import Noxa

// The twelve sort keys. A tap closes the menu first, then reports the key;
// the page decides the order (the current key flips, another starts
// descending). A sheet from the bottom on narrow windows, a dialog elsewhere.
Popup {
    id: menu
    objectName: "librarySortMenu"

    property var options: []
    property string sortBy
    property string sortOrder
    property bool mobile: false
    readonly property real unit: TvFocus.enabled ? 1.5 : 1

    signal chosen(string key)

    parent: Overlay.overlay
    modal: true
    focus: true
    padding: 0
    closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
    width: mobile ? (parent ? parent.width : 360) : 280 * unit
    height: Math.min(column.implicitHeight, (parent ? parent.height : 600) - (mobile ? 48 : 80))
    x: mobile ? 0 : Math.round(((parent ? parent.width : 0) - width) / 2)
    y: mobile ? (parent ? parent.height - height : 0) : Math.round(((parent ? parent.height : 0) - height) / 2)

    Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.54) }
    background: Rectangle {
        color: Theme.pillColor
        radius: menu.mobile ? 16 : 8
        Rectangle { // square off the sheet's lower corners
            visible: menu.mobile
            anchors.bottom: parent.bottom
            width: parent.width
            height: 16
            color: parent.color
        }
    }
    enter: Transition { NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 150 } }
    exit: Transition { NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 100 } }

    contentItem: TvFocusGroup {
        Flickable {
            anchors.fill: parent
            contentHeight: column.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            Column {
                id: column
                width: parent.width
                Rectangle {
                    visible: menu.mobile
                    width: 40; height: 4; radius: 2
                    anchors.horizontalCenter: parent.horizontalCenter
                    color: Theme.textTertiary
                    y: 8
                }
                Item { width: 1; height: menu.mobile ? 12 : 8 }
                AppText {
                    text: qsTr("Sort by")
                    x: menu.mobile ? 16 : (parent.width - width) / 2
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.titleMediumSize
                    font.weight: Font.DemiBold
                    color: Theme.textPrimary
                    bottomPadding: 8
                }
                Rectangle { width: parent.width; height: 1; color: Theme.dividerColor; visible: menu.mobile }
                Repeater {
                    id: entries
                    model: menu.options
                    delegate: TvFocusHighlight {
                        id: entry
                        required property var modelData
                        required property int index
                        readonly property bool current: modelData.key === menu.sortBy
                        objectName: "sortOption_" + modelData.key
                        width: column.width
                        height: (menu.mobile ? 48 : 44) * menu.unit
                        radius: 4
                        desktopKeys: true
                        TvFocusOrder.order: index
                        onSelected: menu.pick(modelData.key)

                        Rectangle {
                            anchors.fill: parent
                            color: "white"
                            opacity: rowMousePointer.hovered && !entry.tvFocused ? 0.06 : 0
                        }
                        Row {
                            anchors.left: parent.left
                            anchors.leftMargin: 16
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 8
                            Item {
                                width: 24 * menu.unit; height: 24 * menu.unit
                                AppIcon {
                                    anchors.centerIn: parent
                                    visible: entry.current
                                    name: "check"
                                    size: 18 * menu.unit
                                    color: entry.tvFocused ? Qt.rgba(0, 0, 0, 0.87) : Theme.accent
                                }
                            }
                            AppText {
                                anchors.verticalCenter: parent.verticalCenter
                                text: entry.modelData.label
                                font.family: Theme.fontFamily
                                font.pixelSize: Theme.bodyLargeSize
                                color: entry.tvFocused ? Qt.rgba(0, 0, 0, 0.87) : Theme.textPrimary
                            }
                        }
                        AppIcon {
                            anchors.right: parent.right
                            anchors.rightMargin: 16
                            anchors.verticalCenter: parent.verticalCenter
                            visible: entry.current
                            name: menu.sortOrder === "Ascending" ? "arrow_upward" : "arrow_downward"
                            size: 16 * menu.unit
                            color: entry.tvFocused ? Qt.rgba(0, 0, 0, 0.87) : Theme.accent
                        }
                        MouseArea {
                            id: rowMouse
                            // Read from the pointer's place at every move (see TvScaleFocus).
                            HoverHandler { id: rowMousePointer }
                            anchors.fill: parent
                            hoverEnabled: true
                            cursorShape: Qt.PointingHandCursor
                            onClicked: menu.pick(entry.modelData.key)
                        }
                    }
                }
                Item { width: 1; height: 8 }
            }
        }
    }

    function pick(key) {
        close()
        chosen(key)
    }
    // In TV mode the current key takes the focus, so Select flips its order.
    onOpened: {
        if (!TvFocus.enabled)
            return
        for (let i = 0; i < entries.count; ++i) {
            const entry = entries.itemAt(i)
            if (entry && entry.current) {
                entry.forceActiveFocus()
                return
            }
        }
        TvFocus.focusFirst(contentItem)
    }
    // The remote goes back to the sort button once the menu has closed.
    TvFocusReturn { target: menu }
}
