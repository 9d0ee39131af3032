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
            text: "\u2190"
            font.pixelSize: 22 * (root.tvMode ? 1.5 : 1)
            palette.buttonText: "white"
            onClicked: root.back()
        }
        Text {
            Layout.fillWidth: true
            text: root.title
            elide: Text.ElideRight
            color: "white"
            font.pixelSize: 18 * (root.tvMode ? 1.5 : 1)
        }
        ToolButton {
            objectName: "topScreenshot"
            text: "\u{1F4F7}"
            palette.buttonText: "white"
            onClicked: root.screenshot()
        }
        ToolButton {
            text: "\u2139"
            palette.buttonText: "white"
            onClicked: root.info()
        }
        ToolButton {
            text: "\u2699"
            palette.buttonText: "white"
            onClicked: if (root.initialized) root.settings()
        }
    }
}
