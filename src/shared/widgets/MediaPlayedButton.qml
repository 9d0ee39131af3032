import QtQuick
import Noxa

// Asks the server for the opposite of `isPlayed` and reports `changed` once
// it accepted; the host reloads and hands in the new flag.
MediaActionButton {
    id: root

    property string itemId
    property bool isPlayed: false

    signal changed()

    iconName: isPlayed ? "check_circle" : "check_circle_outline"
    iconColor: isPlayed ? Theme.accent : "white"
    onClicked: AppScope.shell.setPlayed(itemId, !isPlayed, () => root.changed())
}
