import QtQuick
import QtQuick.Controls
import Noxa

// Three dots that open the item's context menu under the button. It knows no
// series, so the menu it opens never offers the next episode.
MediaActionButton {
    id: root

    property string itemId
    property string itemName
    property string itemType
    property bool isFavorite: false
    property var item

    signal playRequested()
    signal favoriteChanged()
    signal metadataChanged()

    iconName: "more_vert"
    onClicked: {
        const overlay = root.Overlay.overlay
        if (!overlay || root.width <= 0)
            return
        const p = root.mapToItem(overlay, 0, root.height)
        const menu = menuComponent.createObject(overlay, {
            itemId: root.itemId, itemName: root.itemName, itemType: root.itemType,
            seriesId: "", isFavorite: root.isFavorite, item: root.item, opener: root
        })
        menu.playRequested.connect(root.playRequested)
        menu.favoriteCallback = () => root.favoriteChanged()
        menu.metadataCallback = () => root.metadataChanged()
        menu.openAt(p.x, p.y)
    }

    Component { id: menuComponent; MediaContextMenu {} }
}
