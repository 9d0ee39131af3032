import QtQuick
import QtQuick.Controls
import Noxa

// The context menu of one server item: play, favourite, (for an episode
// whose series is known) the next episode and, for administrators, the
// metadata and image dialogs. Nothing here changes anything locally: the
// host is called back after the server has answered.
ContextMenuPopup {
    id: menu

    property string itemId
    property string itemName
    property string itemType
    property string seriesId
    property bool isFavorite: false
    property var item
    // The view that opened the menu; late work acts only while it is shown.
    property Item opener

    // Called once the server accepted a favourite change, also after the
    // menu has gone; the opener passes its host's refresh.
    property var favoriteCallback: null
    // Called after a metadata dialog reported a change, also after the menu
    // has gone; the opener passes its host's reload.
    property var metadataCallback: null

    signal playRequested()

    // The dialog is made outside this menu, which is gone once it closed.
    function openMetadataDialog(name, properties) {
        const done = menu.metadataCallback
        MetadataDialogs.open(name, menu, menu.parent, properties, () => { if (done) done() })
        menu.close()
    }

    menuWidth: 280

    AppText {
        visible: menu.itemName !== ""
        width: parent.width
        leftPadding: 16
        rightPadding: 16
        topPadding: 6
        bottomPadding: 10
        text: menu.itemName
        textFormat: Text.PlainText
        elide: Text.ElideRight
        color: Theme.textPrimary
        font.family: Theme.fontFamily
        font.pixelSize: Theme.titleSmallSize
        font.weight: Font.DemiBold
    }
    Rectangle {
        visible: menu.itemName !== ""
        width: parent.width
        height: 1
        color: Qt.rgba(1, 1, 1, 0.08)
    }

    ContextMenuRow {
        objectName: "menuPlay"
        label: qsTr("Play")
        iconName: "play_arrow"
        autofocus: true
        onClicked: { menu.close(); menu.playRequested() }
    }

    ContextMenuRow {
        objectName: "menuNextEpisode"
        visible: menu.itemType === "Episode" && menu.seriesId !== ""
        label: qsTr("Next Episode")
        iconName: "skip_next"
        onClicked: {
            // The page that opened the menu: the player opens on its navigator
            // only while that page is still shown.
            const navigator = AppNavigation.navigator
            const opener = menu.opener
            const series = menu.seriesId
            const id = menu.itemId
            menu.close()
            AppScope.shell.playNextEpisode(navigator, opener, series, id)
        }
    }

    // Players that have a program file, in the user's order.
    Rectangle {
        visible: externalRepeater.count > 0
        width: parent.width
        height: 1
        color: Qt.rgba(1, 1, 1, 0.08)
    }
    AppText {
        visible: externalRepeater.count > 0
        leftPadding: 16
        topPadding: 6
        bottomPadding: 2
        text: qsTr("Play with")
        color: Theme.textTertiary
        font.family: Theme.fontFamily
        font.pixelSize: Theme.labelSmallSize
    }
    Repeater {
        id: externalRepeater
        model: AppScope.externalPlayers.usablePlayers
        delegate: ContextMenuRow {
            required property var modelData
            objectName: "menuExternal_" + modelData.id
            label: modelData.name
            iconName: modelData.glyph
            onClicked: {
                const id = menu.itemId
                const player = modelData.id
                menu.close()
                AppScope.shell.playWithExternal(id, player)
            }
        }
    }

    ContextMenuRow {
        objectName: "menuFavorite"
        label: menu.isFavorite ? qsTr("Remove from Favorites") : qsTr("Add to Favorites")
        iconName: menu.isFavorite ? "favorite" : "favorite_border"
        iconColor: menu.isFavorite ? "#E53935" : Qt.rgba(1, 1, 1, 0.7)
        onClicked: {
            const done = menu.favoriteCallback
            const id = menu.itemId
            const value = !menu.isFavorite
            menu.close()
            AppScope.shell.setFavorite(id, value, () => { if (done) done() })
        }
    }

    Rectangle {
        visible: MetadataAccess.canEdit
        width: parent.width
        height: 1
        color: Qt.rgba(1, 1, 1, 0.08)
    }
    ContextMenuRow {
        objectName: "menuRefreshMetadata"
        visible: MetadataAccess.canEdit
        label: qsTr("Refresh Metadata")
        iconName: "refresh"
        onClicked: menu.openMetadataDialog("MetadataRefreshDialog", { itemId: menu.itemId, itemName: menu.itemName })
    }
    ContextMenuRow {
        objectName: "menuEditMetadata"
        visible: MetadataAccess.canEdit
        label: qsTr("Edit Metadata")
        iconName: "edit"
        onClicked: {
            if (menu.itemId === "") {
                menu.close()
                EmbyToast.show(qsTr("Unable to get item info"), { duration: 2000 })
                return
            }
            menu.openMetadataDialog("MetadataEditDialog", { itemId: menu.itemId, itemName: menu.itemName })
        }
    }
    ContextMenuRow {
        objectName: "menuEditImages"
        visible: MetadataAccess.canEdit
        label: qsTr("Edit Images")
        iconName: "photo_library"
        onClicked: {
            if (menu.itemId === "") {
                menu.close()
                EmbyToast.show(qsTr("Unable to get item info"), { duration: 2000 })
                return
            }
            menu.openMetadataDialog("MetadataImageEditDialog", { itemId: menu.itemId, itemType: menu.itemType })
        }
    }
    ContextMenuRow {
        objectName: "menuIdentify"
        visible: MetadataAccess.canEdit
        label: qsTr("Identify/Match")
        iconName: "search"
        onClicked: {
            menu.openMetadataDialog("MetadataIdentifyDialog",
                                    { itemId: menu.itemId, itemName: menu.itemName,
                                      productionYear: ShellLogic.itemYear(menu.item) })
        }
    }
}
