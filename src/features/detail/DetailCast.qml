import QtQuick
import Noxa

// Cast and crew; choosing a person opens their page.
Column {
    id: section
    property var people: []
    property real inset: 48
    readonly property real unit: TvFocus.enabled ? 1.5 : 1
    signal personChosen(string personId)

    width: parent ? parent.width : 800
    visible: people.length > 0
    spacing: 8

    SectionTitle { width: section.width; title: qsTr("Cast & Crew") }

    ListView {
        width: section.width
        height: 170 * section.unit
        orientation: ListView.Horizontal
        leftMargin: section.inset
        rightMargin: section.inset
        spacing: 16
        clip: !TvFocus.enabled
        model: section.people
        delegate: TvScaleFocus {
            id: person
            required property var modelData
            width: 100 * section.unit
            height: 166 * section.unit
            onTapped: if (modelData.personId) section.personChosen(modelData.personId)

            Rectangle {
                id: portrait
                width: parent.width
                height: width
                radius: width / 2
                color: Theme.cardColor
                clip: true
                Image {
                    anchors.fill: parent
                    source: person.modelData.imageUrl
                    sourceSize.width: parent.width
                    fillMode: Image.PreserveAspectCrop
                    asynchronous: true
                    visible: source != ""
                }
                AppIcon {
                    anchors.centerIn: parent
                    name: "person"
                    size: parent.width / 2
                    visible: person.modelData.imageUrl === ""
                    color: Theme.textSecondary
                }
            }
            AppText {
                y: portrait.height + 6
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                elide: Text.ElideRight
                color: Theme.textPrimary
                font.family: Theme.fontFamily
                font.pixelSize: Theme.bodyMediumSize * section.unit
                text: person.modelData.name
            }
            AppText {
                y: portrait.height + 26 * section.unit
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                elide: Text.ElideRight
                color: Theme.textSecondary
                font.family: Theme.fontFamily
                font.pixelSize: Theme.bodySmallSize * section.unit
                text: person.modelData.role
            }
        }
    }
}
