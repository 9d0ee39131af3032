import QtQuick
import QtQuick.Controls
import Noxa

// The avatar menu: a sheet from the bottom with a drag handle; every entry
// closes the sheet first. "Take Photo" is offered only with a camera.
Popup {
    id: sheet
    objectName: "avatarOptionsSheet"

    property bool hasCamera: false
    readonly property real unit: TvFocus.enabled ? 1.5 : 1

    signal gallery()
    signal camera()
    signal remove()

    parent: Overlay.overlay
    modal: true
    focus: true
    padding: 0
    closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
    width: parent ? Math.min(parent.width, 560) : 400
    height: column.implicitHeight + 16
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? parent.height - height : 0
    Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.54) }
    background: Rectangle {
        color: "#1E1E1E"
        radius: 16
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 16; color: parent.color }
    }
    // Every opening starts on the first row: the remote here, the keys in
    // every other layout through `KeyboardFocus` (the sheet is kept between
    // openings, and its focus scope would hand back the row held last).
    onOpened: if (TvFocus.enabled) TvFocus.focusFirst(group)

    function pick(which) {
        close()
        if (which === "gallery") gallery()
        else if (which === "camera") camera()
        else remove()
    }

    contentItem: TvFocusGroup {
        id: group
        Column {
            id: column
            width: parent.width
            topPadding: 8
            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 40
                height: 4
                radius: 2
                color: "#555555"
            }
            Item { width: 1; height: 8 }
            Repeater {
                model: [
                    { key: "gallery", icon: "photo_library", text: qsTr("Choose from Gallery"), shown: true, danger: false },
                    { key: "camera", icon: "photo_camera", text: qsTr("Take Photo"), shown: sheet.hasCamera, danger: false },
                    { key: "remove", icon: "delete", text: qsTr("Remove Avatar"), shown: true, danger: true }
                ]
                delegate: TvFocusHighlight {
                    id: entry
                    required property var modelData
                    objectName: "avatarOption_" + modelData.key
                    visible: modelData.shown
                    focusable: visible
                    width: column.width
                    height: visible ? 56 * sheet.unit : 0
                    radius: 8
                    desktopKeys: true
                    onSelected: sheet.pick(entry.modelData.key)
                    Row {
                        anchors.left: parent.left
                        anchors.leftMargin: 20
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 16
                        AppIcon {
                            name: entry.modelData.icon
                            color: entry.tvFocused ? Qt.rgba(0, 0, 0, 0.87) : entry.modelData.danger ? Theme.error : Theme.textPrimary
                            anchors.verticalCenter: parent.verticalCenter
                        }
                        AppText {
                            anchors.verticalCenter: parent.verticalCenter
                            text: entry.modelData.text
                            color: entry.tvFocused ? Qt.rgba(0, 0, 0, 0.87) : entry.modelData.danger ? Theme.error : Theme.textPrimary
                            font.family: Theme.fontFamily
                            font.pixelSize: Theme.bodyLargeSize
                        }
                    }
                    MouseArea {
                        anchors.fill: parent
                        hoverEnabled: true
                        cursorShape: Qt.PointingHandCursor
                        onClicked: sheet.pick(entry.modelData.key)
                    }
                }
            }
        }
    }
}
