import QtQuick
import Noxa

// Asks the server for the opposite of `isFavorite` and reports `changed` once
// it accepted; the host reloads and hands in the new flag.
MediaActionButton {
    id: root

    property string itemId
    property bool isFavorite: false

    signal changed()

    iconName: isFavorite ? "favorite" : "favorite_border"
    iconColor: isFavorite ? "#E53935" : "white"
    onClicked: AppScope.shell.setFavorite(itemId, !isFavorite, () => root.changed())
}
