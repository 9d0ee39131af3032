import QtQuick
import Noxa

// The item's chapters as picture chips; choosing one plays from its start.
Column {
    id: section
    property var chapters: []
    property real inset: 48
    readonly property real unit: TvFocus.enabled ? 1.5 : 1
    signal chapterChosen(int index)

    width: parent ? parent.width : 800
    visible: chapters.length > 0
    spacing: 8

    SectionTitle { width: section.width; title: qsTr("Chapters") }

    ListView {
        width: section.width
        height: 156 * section.unit
        orientation: ListView.Horizontal
        leftMargin: section.inset
        rightMargin: section.inset
        spacing: 12
        clip: !TvFocus.enabled
        model: section.chapters
        delegate: TvScaleFocus {
            id: chip
            required property var modelData
            required property int index
            width: 180 * section.unit
            height: 152 * section.unit
            onTapped: section.chapterChosen(index)

            Rectangle {
                id: picture
                width: parent.width
                height: width * 9 / 16
                radius: 6
                color: Theme.cardColor
                clip: true
                Image {
                    anchors.fill: parent
                    source: chip.modelData.imageUrl
                    sourceSize.width: parent.width
                    fillMode: Image.PreserveAspectCrop
                    asynchronous: true
                    visible: source != ""
                }
                AppIcon {
                    anchors.centerIn: parent
                    name: "play_circle_outline"
                    visible: chip.modelData.imageUrl === ""
                    color: Theme.textSecondary
                }
            }
            AppText {
                y: picture.height + 4
                width: parent.width
                elide: Text.ElideRight
                color: Theme.textPrimary
                font.family: Theme.fontFamily
                font.pixelSize: Theme.bodyMediumSize * section.unit
                text: chip.modelData.name
            }
            AppText {
                y: picture.height + 24 * section.unit
                color: Theme.textSecondary
                font.family: Theme.fontFamily
                font.pixelSize: Theme.bodySmallSize * section.unit
                text: chip.modelData.time
            }
        }
    }
}
