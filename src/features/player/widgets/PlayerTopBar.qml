import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// Back, the title, and the screenshot, information, cast and settings buttons.
Item {
    id: root
    property string title: ""
    property bool initialized: false
    property bool tvMode: false
    signal back()
    signal screenshot()
    signal info()
    signal settings()

    height: 56 * (tvMode ? 1.5 : 1)

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 12 * (root.tvMode ? 1.5 : 1)
        anchors.rightMargin: 12 * (root.tvMode ? 1.5 : 1)
        spacing: 8
        ToolButton {
            objectName: "topBack"
            contentItem: PlayerIcon { name: "back"; implicitWidth: 24 * (root.tvMode ? 1.5 : 1); implicitHeight: implicitWidth }
            onClicked: root.back()
        }
        AppText {
            Layout.fillWidth: true
            text: root.title
            elide: Text.ElideRight
            color: "white"
            font.pixelSize: 18 * (root.tvMode ? 1.5 : 1)
        }
        ToolButton {
            objectName: "topScreenshot"
            contentItem: PlayerIcon { name: "camera" }
            onClicked: root.screenshot()
        }
        ToolButton {
            contentItem: PlayerIcon { name: "info" }
            onClicked: root.info()
        }
        ToolButton {
            contentItem: PlayerIcon { name: "settings" }
            onClicked: if (root.initialized) root.settings()
        }
    }
}
