import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

Rectangle {
    id: root
    property string episodeName: ""
    property int episodeNumber: 0
    property real progress: 0
    signal cancel()
    signal skipToNext()

    width: 320
    height: column.implicitHeight + 24
    radius: 10
    color: Qt.rgba(0.1, 0.1, 0.1, 0.92)

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 12
        AppText { text: qsTr("Playing next episode"); color: "white"; font.pixelSize: 14 }
        AppText {
            text: qsTr("Episode %1").arg(root.episodeNumber) + "  " + root.episodeName
            color: "white"
            elide: Text.ElideRight
            Layout.fillWidth: true
        }
        ProgressBar { Layout.fillWidth: true; value: root.progress }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            Button { text: qsTr("Cancel"); onClicked: root.cancel() }
            Button { text: qsTr("Skip to Next"); onClicked: root.skipToNext() }
        }
    }
}
