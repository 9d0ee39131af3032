import QtQuick
import QtQuick.Layouts
import Noxa

// The captured frame with Close, Copy and Save. Keeping the image, the 8 s
// display time, saving and copying belong to the screenshot controller.
Rectangle {
    id: root
    property string imageSource: ""
    property bool mobile: false
    // The pointer is over the card (its time waits meanwhile).
    readonly property bool pointerOver: hover.hovered
    // The remote's arrows stay within the card while it holds the focus, and
    // so do the keyboard's Tab and arrows.
    readonly property bool tvFocusGroup: true
    readonly property bool keyboardFence: true
    signal close()
    signal save()
    signal copy()

    width: mobile ? 240 : 300
    height: column.implicitHeight + 24
    radius: 12
    color: Qt.rgba(0, 0, 0, 0.9)
    border.width: 1
    border.color: Qt.rgba(0x52 / 255, 0xB5 / 255, 0x4B / 255, 0.6)

    HoverHandler { id: hover }

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 12
        spacing: 10
        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            PlayerIcon { Layout.preferredWidth: 20; Layout.preferredHeight: 20; name: "camera"; color: "#52B54B" }
            AppText {
                Layout.fillWidth: true
                text: qsTr("Screenshot Captured")
                color: "white"
                font.pixelSize: Theme.labelLargeSize
                font.weight: Font.Medium
                elide: Text.ElideRight
            }
            PlayerIcon {
                Layout.preferredWidth: 18; Layout.preferredHeight: 18
                name: "close"
                color: Qt.rgba(1, 1, 1, 0.54)
                MouseArea {
                    // The keys' way to it is the Close button below.
                    readonly property Item keyboardTwin: closeButton
                    anchors.fill: parent
                    anchors.margins: -6
                    cursorShape: Qt.PointingHandCursor
                    onClicked: root.close()
                }
            }
        }
        Image {
            Layout.fillWidth: true
            Layout.preferredHeight: Math.min(root.mobile ? 135 : 170, width * 9 / 16)
            fillMode: Image.PreserveAspectFit
            source: root.imageSource
            sourceSize.width: 600
            asynchronous: true
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            spacing: 6
            PlayerTextButton {
                id: closeButton
                objectName: "screenshotClose"
                text: qsTr("Close")
                mobile: root.mobile
                autofocus: true
                onTapped: root.close()
            }
            PlayerTextButton {
                objectName: "screenshotCopy"
                text: qsTr("Copy")
                iconName: "copy"
                mobile: root.mobile
                onTapped: root.copy()
            }
            PlayerTextButton {
                objectName: "screenshotSave"
                text: qsTr("Save")
                iconName: "save"
                mobile: root.mobile
                emphasis: true
                onTapped: root.save()
            }
        }
    }
}
