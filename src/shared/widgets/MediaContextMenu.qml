import QtQuick
import QtQuick.Controls
import Noxa

// The context menu of one server item: play, favourite, and (for an episode
// whose series is known) the next episode. Nothing here changes anything
// locally: the host is called back after the server has answered.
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

    signal playRequested()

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
}
