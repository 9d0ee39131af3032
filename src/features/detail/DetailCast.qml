import QtQuick
import Qt5Compat.GraphicalEffects
import Noxa

// Cast and crew; choosing a person opens their page.
Column {
    id: section
    property var people: []
    property real inset: 48
    readonly property real unit: TvFocus.enabled ? 1.5 : 1
    // A card holds the picture, two lines of name and two of role.
    readonly property real cardHeight: Math.ceil(78 * unit + 2 * nameMetrics.lineSpacing + 2 * unit
                                                 + 2 * roleMetrics.lineSpacing)
    signal personChosen(string personId)

    FontMetrics {
        id: nameMetrics
        font.family: Theme.fontFamily
        font.pixelSize: Theme.bodyMediumSize * section.unit
    }
    FontMetrics {
        id: roleMetrics
        font.family: Theme.fontFamily
        font.pixelSize: Theme.bodySmallSize * section.unit
    }

    width: parent ? parent.width : 800
    visible: people.length > 0
    spacing: 8

    SectionTitle { width: section.width; title: qsTr("Cast") }

    ListView {
        // The remote moves between the cells; the view takes no arrows of its own.
        keyNavigationEnabled: !TvFocus.enabled
        width: section.width
        height: section.cardHeight + 4 * section.unit
        orientation: ListView.Horizontal
        leftMargin: section.inset
        rightMargin: section.inset
        spacing: 16
        clip: !TvFocus.enabled
        model: section.people
        delegate: TvScaleFocus {
            id: person
            required property var modelData
            required property int index
            objectName: "castCard_" + index
            width: 90 * section.unit
            height: section.cardHeight
            onTapped: if (modelData.personId) section.personChosen(modelData.personId)

            // A round picture: the image masked by a circle.
            Item {
                id: portrait
                width: 70 * section.unit
                height: width
                x: (parent.width - width) / 2
                Rectangle {
                    anchors.fill: parent
                    radius: width / 2
                    color: Theme.cardColor
                }
                Image {
                    id: face
                    anchors.fill: parent
                    source: person.modelData.imageUrl
                    sourceSize.width: parent.width * 2
                    fillMode: Image.PreserveAspectCrop
                    asynchronous: true
                    visible: false
                }
                Rectangle {
                    id: circle
                    anchors.fill: parent
                    radius: width / 2
                    visible: false
                }
                OpacityMask {
                    anchors.fill: parent
                    source: face
                    maskSource: circle
                    visible: face.status === Image.Ready
                }
                AppIcon {
                    anchors.centerIn: parent
                    name: "person"
                    size: 30 * section.unit
                    visible: face.status !== Image.Ready
                    color: Theme.textSecondary
                }
                // TV: the focused face is ringed like a focused card; its
                // growth alone hardly tells it from the faces beside it.
                Rectangle {
                    objectName: "cardFocusRing"
                    anchors.fill: parent
                    anchors.margins: -4
                    radius: width / 2
                    visible: person.tvFocused
                    color: "transparent"
                    border.width: 3
                    border.color: "white"
                }
            }
            // A card is narrow: a name or a role takes a second line before it is cut.
            Column {
                y: portrait.height + 8 * section.unit
                width: parent.width
                spacing: 2 * section.unit
                AppText {
                    objectName: "castName"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    color: Theme.textPrimary
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.bodyMediumSize * section.unit
                    textFormat: Text.PlainText
                    text: person.modelData.name
                }
                AppText {
                    objectName: "castRole"
                    width: parent.width
                    visible: text !== ""
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    color: Theme.textSecondary
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.bodySmallSize * section.unit
                    textFormat: Text.PlainText
                    text: person.modelData.role || ""
                }
            }
        }
    }
}
