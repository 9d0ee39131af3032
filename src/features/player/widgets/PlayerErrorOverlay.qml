import QtQuick
import QtQuick.Controls

// The open failed: icon and title by kind, the message, Back, and Retry for
// network and source failures.
Rectangle {
    id: root
    // 0 none, 1 network, 2 source, 3 unknown
    property int errorType: 3
    property string message: ""
    signal back()
    signal retry()

    color: "black"

    readonly property string title: errorType === 1 ? qsTr("Network Error")
                                   : errorType === 2 ? qsTr("Source Error")
                                   : qsTr("Loading failed")

    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 560)
        spacing: 16
        PlayerIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            implicitWidth: 48
            implicitHeight: 48
            name: root.errorType === 1 ? "noSignal" : root.errorType === 2 ? "film" : "error"
        }
        AppText {
            objectName: "errorText"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: root.title + ": " + root.message
            color: "white"
            font.pixelSize: 16
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 12
            Button {
                objectName: "errorBack"
                text: qsTr("Back")
                onClicked: root.back()
            }
            Button {
                objectName: "errorRetry"
                visible: root.errorType === 1 || root.errorType === 2
                text: qsTr("Retry")
                palette.button: "#52B54B"
                palette.buttonText: "white"
                onClicked: root.retry()
            }
        }
    }
}
