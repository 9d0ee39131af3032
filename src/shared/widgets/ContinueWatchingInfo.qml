import QtQuick
import Noxa

// The tappable continue-watching block under an item's title: what to
// continue, how far it got, and how long is left.
Item {
    id: root

    property string label
    property real progressPercent: 0
    property string remainingText
    property bool compact: false
    // TV reads from across the room: the caption grows like the rest of the page.
    readonly property real unit: TvFocus.enabled ? 1.5 : 1
    property real barWidth: 200 * unit
    readonly property real fraction: ShellLogic.progressFraction(progressPercent)

    signal tapped()

    implicitWidth: Math.max(labelText.implicitWidth, barRow.implicitWidth)
    implicitHeight: 12 + column.implicitHeight

    Column {
        id: column
        y: 12
        width: parent.width
        spacing: 8

        AppText {
            id: labelText
            objectName: "continueLabel"
            width: Math.min(implicitWidth, parent.width)
            color: Theme.textPrimary
            font.family: Theme.fontFamily
            font.pixelSize: (root.compact ? 13 : 14) * root.unit
            font.weight: Font.Medium
            elide: Text.ElideRight
            maximumLineCount: 1
            textFormat: Text.PlainText
            text: root.label
        }
        Row {
            id: barRow
            spacing: 12
            Rectangle {
                objectName: "continueBar"
                anchors.verticalCenter: parent.verticalCenter
                width: root.barWidth
                height: 4 * root.unit
                radius: height / 2
                color: "#424242"
                Rectangle {
                    objectName: "continueBarFill"
                    width: parent.width * root.fraction
                    height: parent.height
                    radius: 2
                    color: Theme.accent
                }
            }
            AppText {
                objectName: "continueRemaining"
                anchors.verticalCenter: parent.verticalCenter
                visible: root.remainingText !== ""
                color: "#BDBDBD"
                font.family: Theme.fontFamily
                font.pixelSize: (root.compact ? 12 : 13) * root.unit
                textFormat: Text.PlainText
                text: root.remainingText
            }
        }
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: root.tapped()
    }
}
