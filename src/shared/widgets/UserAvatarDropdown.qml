import QtQuick
import QtQuick.Controls
import Noxa

// The signed-in user's avatar at the end of the header; pressing it opens the
// user menu under it (switch user, switch server, sign out).
TvFocusHighlight {
    id: root
    objectName: "userAvatarButton"

    property string imageUrl: AppScope.shell.userImageUrl
    property string userName: AppScope.user.userName
    // Radius of the circle.
    property real size: 14 * (TvFocus.enabled ? 1.5 : 1)

    function openMenu() {
        const overlay = root.Overlay.overlay
        if (!overlay)
            return
        const p = root.mapToItem(overlay, 0, root.height)
        const menu = menuComponent.createObject(overlay, { fallbackName: root.userName, anchorItem: root })
        root.openedMenu = menu
        root.tipHeld = true
        menu.openAt(p.x, p.y)
    }

    // The menu this avatar opened last; null once it has gone.
    property QtObject openedMenu: null
    readonly property bool menuOpen: openedMenu !== null && openedMenu.visible
    // No name tip over the open menu, nor again until the pointer has left
    // the avatar and come back: the menu is what the user is looking at.
    property bool tipHeld: false

    Connections {
        target: root.openedMenu
        function onClosed() { if (!areaPointer.hovered) root.tipHeld = false }
    }

    // Dialogs belong to the avatar: they open only while it is on screen and
    // close with it (a sign-out takes the whole page away).
    function openUserSwitch() {
        userSwitchDialog.open()
    }
    function openServerSwitch() {
        serverDialog.activeAtOpen = AppScope.shell.activeServerId
        serverDialog.open()
    }

    implicitWidth: 2 * size + 2 * padding + 8
    implicitHeight: 2 * size + 2 * padding + 8
    radius: width / 2
    padding: TvFocus.enabled ? 3 : 0
    desktopKeys: true
    activeFocusOnTab: !TvFocus.enabled
    onSelected: openMenu()

    content: [
        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: Theme.hoverColor
            visible: !TvFocus.enabled && (areaPointer.hovered || root.keyFocused)
        },
        UserAvatar {
            anchors.centerIn: parent
            size: root.size * 2
            name: root.userName
            imageUrl: root.imageUrl
        },
        MouseArea {
            id: area
            // Read from the pointer's place at every move (see TvScaleFocus).
            HoverHandler {
                id: areaPointer
                onHoveredChanged: if (!hovered && !root.menuOpen) root.tipHeld = false
            }
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: root.openMenu()
            AppToolTip {
                objectName: "userAvatarToolTip"
                visible: areaPointer.hovered && !TvFocus.enabled && root.userName !== "" && !root.tipHeld
                         && !root.menuOpen
                delay: Theme.tooltipDelayMs
                text: root.userName
            }
        }
    ]

    Component { id: menuComponent; UserMenu {} }

    TvDialog {
        id: userSwitchDialog
        objectName: "userSwitchDialog"
        contentComponent: Component {
            UserSwitchDialog {
                onCloseRequested: userSwitchDialog.done(undefined)
                onSwitched: userSwitchDialog.done(true)
            }
        }
    }

    TvDialog {
        id: serverDialog
        objectName: "serverSwitchDialog"
        property string activeAtOpen
        contentComponent: Component {
            QuickServerSelectDialog {
                currentServerId: serverDialog.activeAtOpen
                onServerSelected: (serverId) => {
                    const previous = serverDialog.activeAtOpen
                    serverDialog.done(serverId)
                    AppScope.shell.switchServer(serverId, previous)
                }
                onAddServer: {
                    serverDialog.done(undefined)
                    AppScope.shell.addNewServer()
                }
                onCloseRequested: serverDialog.done(undefined)
            }
        }
    }
}
