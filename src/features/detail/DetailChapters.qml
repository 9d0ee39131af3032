import QtQuick
import Noxa

// The narrow layout's chapter row: the first five named chapters with their
// pictures and start times; choosing one plays the item from there.
Column {
    id: section
    property var chapters: []
    property real inset: 16
    readonly property real unit: TvFocus.enabled ? 1.5 : 1
    readonly property var shown: chapters.filter(c => (c.name || "") !== "").slice(0, 5)
    // Reports the chapter's place in the item's whole list.
    signal chapterChosen(int index)

    width: parent ? parent.width : 800
    visible: shown.length > 0
    spacing: 12

    Item { width: 1; height: 12 }
    Item {
        x: section.inset
        width: section.width - 2 * section.inset
        height: heading.implicitHeight
        AppText {
            id: heading
            text: qsTr("Chapters")
            color: Theme.textPrimary
            font.family: Theme.fontFamily
            font.pixelSize: 18 * section.unit
            font.weight: Font.DemiBold
        }
        AppText {
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: section.shown.length + qsTr(" chapters")
            color: Theme.textSecondary
            font.family: Theme.fontFamily
            font.pixelSize: 13 * section.unit
        }
    }

    ListView {
        // The remote moves between the cells; the view takes no arrows of its own.
        keyNavigationEnabled: !TvFocus.enabled
        width: section.width
        height: 110 * section.unit * (TvFocus.enabled ? 1.2 : 1)
        orientation: ListView.Horizontal
        leftMargin: section.inset
        rightMargin: section.inset
        spacing: 12
        clip: !TvFocus.enabled
        model: section.shown
        bottomMargin: 0
        delegate: TvScaleFocus {
            id: chip
            required property var modelData
            required property int index
            objectName: "chapterCard_" + index
            width: 160 * section.unit
            height: 110 * section.unit
            onTapped: section.chapterChosen(modelData.index)

            Rectangle {
                anchors.fill: parent
                radius: 8
                color: Theme.cardColor
                clip: true
                Item {
                    id: picture
                    width: parent.width
                    height: 65 * section.unit
                    Image {
                        anchors.fill: parent
                        source: chip.modelData.imageUrl
                        sourceSize.width: parent.width
                        fillMode: Image.PreserveAspectCrop
                        asynchronous: true
                        visible: source != "" && status !== Image.Error
                    }
                    AppIcon {
                        anchors.centerIn: parent
                        name: "movie"
                        size: (TvFocus.enabled ? 36 : 24)
                        visible: chip.modelData.imageUrl === ""
                        color: Theme.textSecondary
                    }
                }
                AppText {
                    x: 8
                    y: picture.height + 6
                    width: parent.width - 16
                    elide: Text.ElideRight
                    text: chip.modelData.name
                    textFormat: Text.PlainText
                    color: "white"
                    font.family: Theme.fontFamily
                    font.pixelSize: 12 * section.unit
                    font.weight: Font.Medium
                }
                AppText {
                    x: 8
                    y: picture.height + 24 * section.unit
                    text: chip.modelData.time
                    color: Theme.textSecondary
                    font.family: Theme.fontFamily
                    font.pixelSize: 11 * section.unit
                }
            }
        }
    }
    Item { width: 1; height: 12 }
}
