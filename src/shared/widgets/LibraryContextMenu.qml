import QtQuick
import QtQuick.Controls
import Noxa

// The menu of a library card: open it, and play it shuffled when the host
// can. Nothing takes the focus by itself.
ContextMenuPopup {
    id: menu

    property string title
    property bool canShuffle: false

    signal openRequested()
    signal shuffleRequested()

    menuWidth: 240
    focusFirstOnOpen: false

    AppText {
        visible: menu.title !== ""
        width: parent.width
        leftPadding: 16
        rightPadding: 16
        topPadding: 6
        bottomPadding: 10
        text: menu.title
        textFormat: Text.PlainText
        elide: Text.ElideRight
        color: Theme.textPrimary
        font.family: Theme.fontFamily
        font.pixelSize: Theme.titleSmallSize
        font.weight: Font.DemiBold
    }
    Rectangle {
        visible: menu.title !== ""
        width: parent.width
        height: 1
        color: Qt.rgba(1, 1, 1, 0.08)
    }
    ContextMenuRow {
        objectName: "menuOpen"
        label: qsTr("Open")
        iconName: "open_in_new"
        onClicked: { menu.close(); menu.openRequested() }
    }
    ContextMenuRow {
        objectName: "menuShuffle"
        visible: menu.canShuffle
        label: qsTr("Shuffle")
        iconName: "shuffle"
        onClicked: { menu.close(); menu.shuffleRequested() }
    }
}
