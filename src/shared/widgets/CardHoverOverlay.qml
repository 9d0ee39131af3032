import QtQuick
import QtQuick.Controls
import Noxa

// The layer a hovered item card shows over its artwork: a dark veil, the play
// disc, and the played, favourite and more buttons. It also opens the item's
// menu for the card (`openMenuAt`): a right click is the card's own, taken by
// its pointer area beneath, so it never waits for this layer to be made.
Item {
    id: root

    property string itemId
    property string title
    property string itemType: "Unknown"
    property string seriesId
    property bool isFavorite: false
    property bool isPlayed: false
    property var item

    signal playRequested()
    signal favoriteChanged()
    signal playedChanged()
    signal metadataChanged()

    readonly property bool hovered: hover.hovered
    readonly property var places: ShellLogic.cardActionLayout(width, height)

    function openMenuAt(px, py) {
        openMenu(px, py, root.seriesId)
    }
    // What ⋮ opens, under ⋮'s place: for a press there before ⋮ was made.
    // Like ⋮ itself, it names no series.
    function openMoreMenu() {
        openMenu(width - places.inset - places.buttonSize, height - places.inset, "")
    }
    function openMenu(px, py, series) {
        const overlay = root.Overlay.overlay
        if (!overlay)
            return
        const p = root.mapToItem(overlay, px, py)
        const menu = menuComponent.createObject(overlay, {
            itemId: root.itemId, itemName: root.title, itemType: root.itemType,
            seriesId: series, isFavorite: root.isFavorite, item: root.item, opener: root
        })
        menu.favoriteCallback = () => root.favoriteChanged()
        menu.metadataCallback = () => root.metadataChanged()
        menu.playRequested.connect(root.playRequested)
        menu.openAt(p.x, p.y)
    }

    Rectangle {
        id: veil
        anchors.fill: parent
        radius: 4
        color: Qt.rgba(0, 0, 0, 0.6)
        // Hidden once faded out: the keyboard passes the buttons of a layer
        // that does not show (it opens the card's menu with the Menu key).
        visible: !TvFocus.enabled && opacity > 0
        opacity: root.hovered ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 200 } }

        // Made the first time the veil shows, then kept (a menu or a request
        // a button started outlives the pointer): a grid scrolling past builds
        // cards at every step, and four buttons per card cost more than the
        // rest of the card.
        property bool used: false
        onOpacityChanged: if (opacity > 0 && !TvFocus.enabled) used = true
        // Incubated between frames: a card passing under a still pointer
        // during a scroll fades its veil in, and making the buttons in that
        // frame would stall it.
        Loader {
            anchors.fill: parent
            active: veil.used
            asynchronous: true
            sourceComponent: Item {
                CardPlayButton {
                    x: (parent.width - width) / 2
                    y: root.places.discCenterY - height / 2
                    discSize: root.places.discSize
                    hoverSize: root.places.discHoverSize
                    onClicked: root.playRequested()
                }

                Row {
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    anchors.margins: root.places.inset
                    spacing: root.places.spacing
                    MediaPlayedButton {
                        size: root.places.buttonSize
                        iconSize: root.places.iconSize
                        itemId: root.itemId
                        isPlayed: root.isPlayed
                        onChanged: root.playedChanged()
                    }
                    MediaFavoriteButton {
                        size: root.places.buttonSize
                        iconSize: root.places.iconSize
                        itemId: root.itemId
                        isFavorite: root.isFavorite
                        onChanged: root.favoriteChanged()
                    }
                    MediaMoreButton {
                        size: root.places.buttonSize
                        iconSize: root.places.iconSize
                        itemId: root.itemId
                        itemName: root.title
                        itemType: root.itemType
                        isFavorite: root.isFavorite
                        item: root.item
                        onPlayRequested: root.playRequested()
                        onFavoriteChanged: root.favoriteChanged()
                        onMetadataChanged: root.metadataChanged()
                    }
                }
            }
        }
    }

    HoverHandler {
        id: hover
        enabled: !TvFocus.enabled
    }

    Component { id: menuComponent; MediaContextMenu {} }
}
