import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Noxa

// Back, the title, and the screenshot, information, cast and settings buttons.
Item {
    id: root
    property string title: ""
    property url logoUrl: ""
    property bool initialized: false
    property bool tvMode: false
    property bool mobile: false
    readonly property real s: tvMode ? 1.5 : 1
    // Off while a panel or pop-up is open and while the controls hide:
    // tooltips are drawn above everything and would stay over the panel or
    // the video.
    property bool tooltipsAllowed: true
    signal back()
    signal screenshot()
    signal info()
    signal cast()
    signal settings()

    implicitHeight: row.implicitHeight + row.anchors.topMargin + row.anchors.bottomMargin

    RowLayout {
        id: row
        anchors {
            left: parent.left; right: parent.right; top: parent.top
            leftMargin: (root.mobile ? 4 : 12) * root.s
            rightMargin: (root.mobile ? 4 : 12) * root.s
            topMargin: 8 * root.s
            bottomMargin: 8 * root.s
        }
        spacing: 4 * root.s
        PlayerControlButton {
            objectName: "topBack"
            iconName: "back"
            iconColor: "white"
            tooltip: qsTr("Back")
            tooltipAllowed: root.tooltipsAllowed
            onTapped: root.back()
        }
        PlayerLogoTitle {
            objectName: "topTitle"
            Layout.fillWidth: true
            Layout.leftMargin: 4 * root.s
            text: root.title
            logoUrl: root.logoUrl
            pixelSize: 18 * root.s
        }
        PlayerControlButton {
            objectName: "topScreenshot"
            iconName: "camera"
            iconColor: "white"
            tooltip: qsTr("Screenshot")
            tooltipAllowed: root.tooltipsAllowed
            onTapped: root.screenshot()
        }
        PlayerControlButton {
            objectName: "topInfo"
            iconName: "info"
            iconColor: "white"
            tooltip: qsTr("Playback Info")
            tooltipAllowed: root.tooltipsAllowed
            onTapped: root.info()
        }
        PlayerControlButton {
            objectName: "topCast"
            iconName: "cast"
            iconColor: "white"
            tooltip: qsTr("Cast")
            tooltipAllowed: root.tooltipsAllowed
            onTapped: root.cast()
        }
        PlayerControlButton {
            objectName: "topSettings"
            iconName: "settings"
            iconColor: Qt.rgba(1, 1, 1, 0.7)
            enabled: root.initialized
            tooltip: qsTr("Settings")
            tooltipAllowed: root.tooltipsAllowed
            onTapped: root.settings()
        }
    }
}
