import QtQuick
import Noxa

// The heading above a row of cards, tappable when `clickable`, with an
// optional chevron.
Item {
    id: root

    property string title
    property bool showArrow: false
    property bool clickable: false
    readonly property real sideInset: ResponsiveUtils.isMobile(Window.width) ? 16 : 48

    signal tapped()

    // Up from any card of the row under it comes to the heading, wherever
    // across the row the card stands (the last one too).
    readonly property bool tvRow: true

    width: parent ? parent.width : 400
    implicitHeight: heading.implicitHeight + 12
    height: implicitHeight

    TvFocusHighlight {
        id: heading
        objectName: root.objectName !== "" ? root.objectName + "Heading" : ""
        x: root.sideInset
        width: rowContent.implicitWidth + 2 * padding
        implicitHeight: rowContent.implicitHeight + 2 * padding
        padding: TvFocus.enabled ? 4 : 0
        radius: 6
        focusable: root.clickable
        desktopKeys: root.clickable
        // The outline and its band lie inside its edge: on the bare title they
        // would cut its glyphs.
        focusRingOutset: 6
        onSelected: if (root.clickable) root.tapped()

        Row {
            id: rowContent
            spacing: 4
            AppText {
                text: root.title
                textFormat: Text.PlainText
                color: heading.tvFocused ? Qt.rgba(0, 0, 0, 0.87) : "#E0E0E0"
                font.family: Theme.fontFamily
                font.pixelSize: 18 * (TvFocus.enabled ? 1.25 : 1)
                font.weight: Font.DemiBold
            }
            AppIcon {
                visible: root.showArrow
                anchors.verticalCenter: parent.verticalCenter
                name: "chevron_right"
                size: 20
                color: heading.tvFocused ? Qt.rgba(0, 0, 0, 0.87) : "#9E9E9E"
            }
        }
        MouseArea {
            anchors.fill: parent
            cursorShape: root.clickable ? Qt.PointingHandCursor : Qt.ArrowCursor
            onClicked: if (root.clickable) root.tapped()
        }
    }
}
