import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

Rectangle {
    id: root
    property string imageSource: ""
    signal close()
    signal save()
    signal copy()

    width: 280
    height: column.implicitHeight + 24
    radius: 10
    color: Qt.rgba(0.1, 0.1, 0.1, 0.92)

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 12
        spacing: 8
        AppText {
            text: qsTr("Screenshot Captured")
            color: "white"
            font.pixelSize: 14
        }
        Image {
            Layout.fillWidth: true
            Layout.preferredHeight: width * 9 / 16
            fillMode: Image.PreserveAspectFit
            source: root.imageSource
            asynchronous: true
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            Button { text: qsTr("Close"); onClicked: root.close() }
            Button { text: qsTr("Copy"); onClicked: root.copy() }
            Button { objectName: "screenshotSave"; text: qsTr("Save"); onClicked: root.save() }
        }
    }
}
