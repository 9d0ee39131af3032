import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Noxa

// The home page shown while a user is signed in.
FocusScope {
    id: page
    objectName: "homePage"

    signal searchRequested()

    Rectangle {
        anchors.fill: parent
        color: Theme.pageBackground
    }

    RowLayout {
        id: header
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 24
        height: 48

        NoxaLogo { size: 32 }

        Item { Layout.fillWidth: true }

        // Until the user menu exists, the way back to the login page.
        PillButton {
            objectName: "signOutButton"
            text: qsTr("Sign Out")
            foreground: Theme.textSecondary
            onClicked: AppScope.user.signOut()
        }

        ToolButton {
            id: searchButton
            Layout.preferredWidth: 44
            Layout.preferredHeight: 44
            onClicked: page.searchRequested()
            ToolTip.visible: hovered
            ToolTip.delay: Theme.tooltipDelayMs
            ToolTip.text: qsTr("Search")
            contentItem: SearchIcon { color: Theme.textPrimary }
            background: Rectangle {
                radius: width / 2
                color: searchButton.hovered ? Theme.hoverColor : "transparent"
            }
        }
    }

    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 520)
        spacing: 12

        AppText {
            width: parent.width
            text: qsTr("Home")
            horizontalAlignment: Text.AlignHCenter
            font.family: Theme.fontFamily
            font.pixelSize: Theme.headlineMediumSize
            font.weight: Font.DemiBold
            color: Theme.textPrimary
        }

        AppText {
            width: parent.width
            text: qsTr("Your libraries, recently added items and everything you are watching will appear here.")
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            font.family: Theme.fontFamily
            font.pixelSize: Theme.bodyMediumSize
            color: Theme.textSecondary
        }
    }
}
