import QtQuick
import QtQuick.Controls
import Noxa

// The user menu: who is signed in, on which server, and the ways to change
// that. Switching and signing out change the sign-in state; the root follows
// it (back to the login page), so nothing here navigates.
ContextMenuPopup {
    id: menu
    objectName: "userMenu"

    property string fallbackName
    // The avatar that opened the menu; dialogs open only while it is shown.
    property Item anchorItem
    readonly property string shownName: AppScope.user.userName !== "" ? AppScope.user.userName : fallbackName

    menuWidth: 220

    Row {
        // The menu grows to show the name and the server whole, within reason.
        readonly property real neededWidth: Math.min(360, leftPadding + 48 + spacing + rightPadding + 2
                                                     + Math.max(nameText.implicitWidth, serverText.implicitWidth,
                                                                versionText.implicitWidth))
        width: parent.width
        leftPadding: 12
        rightPadding: 12
        topPadding: 4
        bottomPadding: 10
        spacing: 10
        UserAvatar {
            size: 48
            name: menu.shownName
            imageUrl: AppScope.shell.userImageUrl
        }
        Column {
            width: parent.width - 48 - 34
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2
            AppText {
                id: nameText
                objectName: "userMenuName"
                width: parent.width
                text: menu.shownName
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: Theme.textPrimary
                font.family: Theme.fontFamily
                font.pixelSize: Theme.titleSmallSize
                font.weight: Font.DemiBold
            }
            AppText {
                id: serverText
                objectName: "userMenuServer"
                visible: text !== ""
                width: parent.width
                text: AppScope.shell.serverDisplayName
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: Theme.textSecondary
                font.family: Theme.fontFamily
                font.pixelSize: Theme.bodySmallSize
            }
            AppText {
                id: versionText
                objectName: "userMenuVersion"
                visible: AppScope.shell.serverVersion !== ""
                width: parent.width
                text: "v" + AppScope.shell.serverVersion
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: Theme.textTertiary
                font.family: Theme.fontFamily
                font.pixelSize: Theme.bodySmallSize
            }
        }
    }
    Rectangle {
        width: parent.width
        height: 1
        color: Qt.rgba(1, 1, 1, 0.08)
    }
    ContextMenuRow {
        objectName: "menuSwitchUser"
        label: qsTr("Switch User")
        iconName: "switch_account"
        autofocus: true
        onClicked: {
            const host = menu.anchorItem
            menu.close()
            if (host)
                Qt.callLater(host.openUserSwitch)
        }
    }
    ContextMenuRow {
        objectName: "menuSwitchServer"
        label: qsTr("Switch Server")
        iconName: "swap_horiz"
        onClicked: {
            const host = menu.anchorItem
            menu.close()
            if (host)
                Qt.callLater(host.openServerSwitch)
        }
    }
    ContextMenuRow {
        objectName: "menuSignOut"
        label: qsTr("Sign Out")
        iconName: "logout"
        iconColor: "#E53935"
        onClicked: {
            menu.close()
            AppScope.user.signOut()
        }
    }
}
