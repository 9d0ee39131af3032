import QtQuick
import Noxa

// The page of one settings category, as wide as it is placed. An id without
// a page (or one the narrow home's tab does not offer) says so instead.
Item {
    id: host
    objectName: "settingsCategoryPage"

    property string categoryId
    property bool mobileContent: false
    readonly property bool known: SettingsLogic.hasPage(categoryId, mobileContent)
    readonly property Item page: loader.item

    width: parent ? parent.width : 600
    implicitHeight: known ? loader.implicitHeight : empty.implicitHeight + 48

    Loader {
        id: loader
        width: parent.width
        active: host.known
        sourceComponent: {
            switch (host.categoryId) {
            case "display": return displayPage
            case "homescreen": return homescreenPage
            case "playback": return playbackPage
            case "external_player": return externalPlayerPage
            case "shortcuts": return shortcutsPage
            case "subtitles": return subtitlesPage
            case "danmaku": return danmakuPage
            case "user": return userPage
            case "about": return aboutPage
            default: return null
            }
        }
    }

    AppText {
        id: empty
        objectName: "noSettings"
        visible: !host.known
        anchors.centerIn: parent
        text: qsTr("No settings available")
        color: Theme.textSecondary
        font.family: Theme.fontFamily
        font.pixelSize: Theme.bodyLargeSize
    }

    Component { id: displayPage; DisplaySettings {} }
    Component { id: homescreenPage; HomescreenSettings {} }
    Component { id: playbackPage; PlaybackSettings {} }
    Component { id: externalPlayerPage; ExternalPlayerSettingsPage {} }
    Component { id: shortcutsPage; ShortcutSettingsPage {} }
    Component { id: subtitlesPage; SubtitleSettings {} }
    Component { id: danmakuPage; DanmakuSettingsPage {} }
    Component { id: userPage; UserSettings {} }
    Component { id: aboutPage; AboutSettings {} }
}
