import QtQuick
import Noxa

// The overview cut to three lines with "Show more" when it does not fit, and
// "Show less" once it is open. The narrow form has its own heading.
Column {
    id: section
    property string text
    property bool expanded: false
    property bool heading: false
    readonly property real unit: TvFocus.enabled ? 1.5 : 1
    signal toggleRequested()

    visible: text !== ""
    spacing: 8

    AppText {
        visible: section.heading
        text: qsTr("Overview")
        color: Theme.textPrimary
        font.family: Theme.fontFamily
        font.pixelSize: 17 * section.unit
        font.weight: Font.Medium
    }
    AppText {
        id: body
        objectName: "detailOverview"
        width: Math.min(section.width, section.heading ? section.width : 800 * section.unit)
        text: section.text
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        maximumLineCount: section.expanded ? 100000 : 3
        elide: Text.ElideRight
        lineHeight: section.heading ? 1.6 : 1.7
        color: section.heading ? "#BDBDBD" : "#E0E0E0"
        font.family: Theme.fontFamily
        font.pixelSize: (section.heading ? 14 : 15) * section.unit
        MouseArea {
            anchors.fill: parent
            onClicked: section.toggleRequested()
        }
    }
    PillButton {
        objectName: "detailOverviewToggle"
        // "Show more" only when the three lines cut the text.
        visible: section.expanded || body.truncated
        text: section.expanded ? qsTr("Show less") : qsTr("Show more")
        foreground: "#52B54B"
        horizontalPadding: 0
        minHeight: (section.heading ? 36 : 40) * section.unit
        onClicked: section.toggleRequested()
    }
}
