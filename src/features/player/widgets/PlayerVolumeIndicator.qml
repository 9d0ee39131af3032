import QtQuick
import Noxa

// The transient volume box in the middle of the player: the icon, the share
// of the maximum the user sees (the engine's normal level reads 50 %) and a
// gauge of the same share.
Rectangle {
    id: root
    objectName: "volumeIndicator"
    // On the engine's scale: 0 … 2.0, where 1.0 is its normal level.
    property real volume: 1.0
    property bool muted: false

    readonly property string iconName: PlayerFormat.volumeIcon(volume, muted)
    readonly property real gauge: PlayerFormat.volumeGauge(volume)

    width: column.implicitWidth + 40
    height: column.implicitHeight + 32
    radius: 12
    color: Qt.rgba(0, 0, 0, 0.7)

    Column {
        id: column
        anchors.centerIn: parent
        spacing: 8
        PlayerIcon {
            objectName: "volumeIndicatorIcon"
            anchors.horizontalCenter: parent.horizontalCenter
            implicitWidth: 36
            implicitHeight: 36
            name: root.iconName
        }
        AppText {
            objectName: "volumeIndicatorText"
            anchors.horizontalCenter: parent.horizontalCenter
            color: "white"
            font.pixelSize: 18
            font.weight: Font.Medium
            text: PlayerFormat.volumePercent(root.volume) + "%"
        }
        Rectangle {
            objectName: "volumeIndicatorGauge"
            width: 100
            height: 4
            radius: 2
            color: Qt.rgba(1, 1, 1, 0.24)
            Rectangle {
                objectName: "volumeIndicatorFill"
                width: parent.width * root.gauge
                height: parent.height
                radius: parent.radius
                color: root.volume === 0 ? Theme.error : "#52B54B"
            }
        }
    }
}
