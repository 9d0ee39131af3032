import QtQuick
import Noxa

// The subtitles of the playing item. The engine only hands over the current
// text; the look (size, colours, outline and shadows, background, font) and
// the distance from the bottom come from the page, which builds them from the
// user's subtitle settings.
Item {
    id: root
    objectName: "subtitleView"

    property string text: ""
    // { visible, color, background, pixelSize, lineHeight, fontFamily, shadows: [{ color, x, y, blur }] }
    property var subtitleStyle: ({})
    property real bottomMargin: 0

    readonly property bool showing: text.length > 0 && !!subtitleStyle.visible
    readonly property var shadows: subtitleStyle.shadows || []

    // Moves with the controls as they fade in and out.
    Behavior on bottomMargin { NumberAnimation { duration: 300; easing.type: Easing.InOutQuad } }

    Item {
        id: area
        visible: root.showing
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        anchors.bottom: parent.bottom
        anchors.bottomMargin: root.bottomMargin
        height: line.contentHeight

        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: line.contentWidth
            height: line.contentHeight
            color: root.subtitleStyle.background || "transparent"
        }

        // Each shadow is drawn under the text, the outline ones first.
        Repeater {
            model: root.showing ? root.shadows : []
            delegate: BlurShadow {
                required property var modelData
                anchors.fill: line
                source: line
                offsetX: modelData.x
                offsetY: modelData.y
                blur: modelData.blur
                color: modelData.color
            }
        }

        AppText {
            id: line
            objectName: "subtitleText"
            width: parent.width
            text: root.text
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
            color: root.subtitleStyle.color || "white"
            font.pixelSize: Math.max(1, root.subtitleStyle.pixelSize || 24)
            font.family: root.subtitleStyle.fontFamily || Qt.application.font.family
            lineHeightMode: Text.ProportionalHeight
            lineHeight: root.subtitleStyle.lineHeight || 1.4
        }
    }
}
