import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Noxa

// The home page shown while a user is signed in, inside the window frame.
FocusScope {
    id: page
    objectName: "homePage"

    // A sign-in restored at start-up meets its server once the home shows.
    Component.onCompleted: AppScope.homeShown()

    AppLayout {
        id: frame
        anchors.fill: parent
        focus: true
        currentRoute: "home"
        headerMode: "logo"
        content: homeBody
        mobilePages: AppNavigation.revision >= 0 && AppNavigation.has("settings")
                     ? [homeBody, searchBody, settingsBody] : [homeBody, searchBody]
    }

    Component {
        id: homeBody
        Item {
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
    }
    Component { id: searchBody; SearchPage {} }
    Component {
        id: settingsBody
        Loader { sourceComponent: AppNavigation.pageComponent("settings") }
    }
}
