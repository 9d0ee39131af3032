import QtQuick
import QtQuick.Controls
import Noxa

// One image type or one backdrop of the image editor: a 16:9 thumbnail (or,
// for an empty type slot, the type's name), a title and a size line, and
// small action buttons. Its menu opens from the hover button, a right click,
// or in TV mode Enter, Select or a long press; the card only emits what was
// chosen, the dialog acts.
TvScaleFocus {
    id: card

    property real cardWidth: 234
    property string icon: "image"
    property string label
    property string imageUrl
    property bool hasImage: false
    property bool isTypeSlot: true
    property bool isBackdrop: false
    property string title
    property string subtitle
    property bool showSearch: true
    readonly property bool showThumbnail: !isTypeSlot || (hasImage && imageUrl !== "")

    signal remoteSearchRequested()
    signal deleteRequested()
    signal uploadRequested()
    signal addFromUrlRequested()
    signal openRequested()

    function openMenu(px, py) {
        const overlay = card.Overlay.overlay
        if (!overlay)
            return
        let x = 0, y = 0
        if (px !== undefined) {
            const p = card.mapToItem(overlay, px, py)
            x = p.x
            y = p.y
        }
        const menu = menuComponent.createObject(overlay, {
            icon: card.icon, label: card.label, hasImage: card.hasImage
        })
        menu.chosen.connect(action => {
            if (action === "search") card.remoteSearchRequested()
            else if (action === "delete") card.deleteRequested()
            else if (action === "upload") card.uploadRequested()
            else if (action === "url") card.addFromUrlRequested()
            else if (action === "open") card.openRequested()
        })
        menu.openAt(x, y)
    }

    objectName: "metadataImageCard"
    width: cardWidth
    implicitWidth: cardWidth
    implicitHeight: frame.height
    clickable: TvFocus.enabled
    onTapped: openMenu()
    // A secondary click opens the menu at the pointer, the Menu key at the corner.
    hasMenu: true
    onMenuRequested: (x, y) => x >= 0 && y >= 0 ? openMenu(x, y) : openMenu()

    Rectangle {
        id: frame
        width: card.cardWidth
        height: imageArea.height + 52 + actions.height + 8
        radius: 8
        color: "#262626"
        clip: true
        border.width: card.tvFocused ? 2 : 0
        border.color: "white"

        Item {
            id: imageArea
            width: parent.width
            height: card.cardWidth * 9 / 16

            Rectangle { anchors.fill: parent; color: "#1C1C1C"; radius: 8 }
            Image {
                id: thumb
                anchors.fill: parent
                visible: card.showThumbnail
                source: card.showThumbnail ? card.imageUrl : ""
                sourceSize.width: width * 2
                sourceSize.height: height * 2
                fillMode: Image.PreserveAspectFit
                asynchronous: true
                cache: false
            }
            Spinner {
                anchors.centerIn: parent
                visible: card.showThumbnail && thumb.status === Image.Loading
                size: 20
            }
            AppIcon {
                anchors.centerIn: parent
                visible: card.showThumbnail && (thumb.status === Image.Error || card.imageUrl === "")
                name: "broken_image"
                size: 28
                color: Qt.rgba(1, 1, 1, 0.2)
            }
            AppText {
                anchors.centerIn: parent
                visible: !card.showThumbnail
                text: card.label
                color: Qt.rgba(1, 1, 1, 0.38)
                font.family: Theme.fontFamily
                font.pixelSize: 13
                font.weight: Font.Medium
            }
            // Always answers a tap; shown while the pointer is over the card.
            Rectangle {
                objectName: "imageCardMore"
                visible: card.showThumbnail
                anchors.top: parent.top
                anchors.right: parent.right
                anchors.margins: 4
                width: 28
                height: 28
                radius: 14
                color: Qt.rgba(0, 0, 0, 0.6)
                opacity: card.hovered || moreAreaPointer.hovered ? 1 : 0
                Behavior on opacity { NumberAnimation { duration: 150 } }
                AppIcon { anchors.centerIn: parent; name: "more_vert"; size: 18 }
                MouseArea {
                    id: moreArea
                    // Read from the pointer's place at every move (see TvScaleFocus).
                    HoverHandler { id: moreAreaPointer }
                    anchors.fill: parent
                    hoverEnabled: true
                    cursorShape: Qt.PointingHandCursor
                    onClicked: card.openMenu(card.width, 0)
                }
            }
        }

        Column {
            id: texts
            anchors.top: imageArea.bottom
            width: parent.width
            height: 52
            topPadding: 8
            spacing: 2
            AppText {
                visible: card.title !== ""
                width: parent.width - 16
                x: 8
                horizontalAlignment: Text.AlignHCenter
                text: card.title
                elide: Text.ElideRight
                color: Theme.textPrimary
                font.family: Theme.fontFamily
                font.pixelSize: 13
                font.weight: Font.DemiBold
            }
            AppText {
                visible: card.subtitle !== ""
                width: parent.width - 16
                x: 8
                horizontalAlignment: Text.AlignHCenter
                text: card.subtitle
                elide: Text.ElideRight
                color: Theme.textTertiary
                font.family: Theme.fontFamily
                font.pixelSize: 11
            }
        }

        Row {
            id: actions
            anchors.top: texts.bottom
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 4
            MetadataCardActionButton {
                visible: card.showSearch
                objectName: "imageCardSearch"
                iconName: "search"
                onClicked: card.remoteSearchRequested()
            }
            MetadataCardActionButton {
                visible: card.isBackdrop || card.hasImage
                objectName: "imageCardDelete"
                iconName: "delete_outline"
                iconColor: "#EF9A9A"
                onClicked: card.deleteRequested()
            }
            MetadataCardActionButton {
                visible: !(card.isBackdrop || card.hasImage)
                objectName: "imageCardAdd"
                iconName: "add_circle_outline"
                onClicked: card.uploadRequested()
            }
        }
    }

    TapHandler {
        enabled: TvFocus.enabled
        onLongPressed: card.openMenu()
    }

    Component { id: menuComponent; MetadataImageCardMenu {} }
}
