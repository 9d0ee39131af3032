import QtQuick
import Noxa

// The streams of the shown version and the item's links elsewhere.
Column {
    id: section
    property var streams: []
    property var links: []
    property real inset: 48
    readonly property real unit: TvFocus.enabled ? 1.5 : 1
    signal linkChosen(string url)

    width: parent ? parent.width : 800
    visible: streams.length > 0 || links.length > 0
    spacing: 8

    SectionTitle { width: section.width; title: qsTr("Media Info"); visible: section.streams.length > 0 }

    Flow {
        x: section.inset
        width: section.width - 2 * section.inset
        spacing: 12
        Repeater {
            model: section.streams
            delegate: Rectangle {
                required property var modelData
                width: 220 * section.unit
                height: info.implicitHeight + 20
                radius: 8
                color: Theme.cardColor
                Column {
                    id: info
                    x: 10; y: 10
                    width: parent.width - 20
                    AppText {
                        width: parent.width
                        color: Theme.accent
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.bodySmallSize * section.unit
                        text: modelData.type === "Video" ? qsTr("Video")
                              : modelData.type === "Audio" ? qsTr("Audio")
                              : modelData.type === "Subtitle" ? qsTr("Subtitle") : modelData.type
                    }
                    AppText {
                        width: parent.width
                        wrapMode: Text.Wrap
                        color: Theme.textPrimary
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.bodyMediumSize * section.unit
                        text: modelData.title
                    }
                    AppText {
                        width: parent.width
                        color: Theme.textSecondary
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.bodySmallSize * section.unit
                        text: [modelData.codec, modelData.language].filter(s => s).join(" · ")
                    }
                }
            }
        }
    }

    SectionTitle { width: section.width; title: qsTr("Links"); visible: section.links.length > 0 }

    Flow {
        x: section.inset
        width: section.width - 2 * section.inset
        spacing: 8
        Repeater {
            model: section.links
            delegate: PillButton {
                required property var modelData
                iconName: "open_in_new"
                text: modelData.name
                outline: true
                foreground: Theme.textPrimary
                onClicked: section.linkChosen(modelData.url)
            }
        }
    }
}
