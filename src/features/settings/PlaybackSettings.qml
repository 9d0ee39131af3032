import QtQuick
import Noxa

// Audio, video, buffer and seek preferences and the two prompts, read once
// and written one by one as they change.
Item {
    id: page
    objectName: "playbackSettings"

    readonly property string ui: AppScope.locale.language
    readonly property var v: pageModel.values

    width: parent ? parent.width : 600
    implicitHeight: pageModel.loading ? 120 : column.implicitHeight

    PlaybackSettingsPageModel { id: pageModel }
    Component.onCompleted: pageModel.load()

    Spinner {
        anchors.centerIn: parent
        visible: pageModel.loading
        running: visible
        color: Theme.accent
    }

    Column {
        id: column
        width: parent.width
        visible: !pageModel.loading

        SettingsSectionTitle { text: qsTr("Audio") }
        SettingDropdown {
            objectName: "audioLanguageRow"
            title: qsTr("Preferred Audio Language")
            value: page.v.audioLanguage
            options: SettingsLogic.options("audioLanguage", page.ui)
            onChosen: (x) => pageModel.set("audioLanguage", x)
        }
        Item { width: 1; height: 16 }
        SettingCheckbox {
            objectName: "playDefaultAudioRow"
            title: qsTr("Play Default Audio Track")
            description: qsTr("Always play the default audio track regardless of language preference.")
            value: page.v.playDefaultAudioTrack === true
            onToggled: (x) => pageModel.set("playDefaultAudioTrack", x)
        }
        SettingCheckbox {
            objectName: "rememberAudioRow"
            title: qsTr("Remember Selected Audio Track")
            description: qsTr("Remember the last used audio track for each item and automatically select it on next playback.")
            value: page.v.rememberAudioTracks === true
            onToggled: (x) => pageModel.set("rememberAudioTracks", x)
        }
        Item { width: 1; height: 24 }

        SettingsSectionTitle { text: qsTr("Video") }
        SettingDropdown {
            objectName: "videoQualityRow"
            title: qsTr("Video Quality")
            description: qsTr("Video Quality")
            value: page.v.videoQuality
            options: SettingsLogic.options("videoQuality", page.ui)
            onChosen: (x) => pageModel.set("videoQuality", x)
        }
        Item { width: 1; height: 16 }
        SettingDropdown {
            objectName: "bufferModeRow"
            title: qsTr("Buffer Mode")
            description: qsTr("Buffer Mode")
            value: page.v.bufferMode
            options: SettingsLogic.options("bufferMode", page.ui)
            onChosen: (x) => pageModel.set("bufferMode", x)
        }
        Item { width: 1; height: 24 }

        SettingsSectionTitle { text: qsTr("Advanced Settings") }
        SettingDropdown {
            objectName: "seekForwardRow"
            title: qsTr("Seek Forward Length (seconds)")
            value: page.v.skipForwardLength
            options: SettingsLogic.options("seekForward", page.ui)
            onChosen: (x) => pageModel.set("skipForwardLength", x)
        }
        Item { width: 1; height: 16 }
        SettingDropdown {
            objectName: "seekBackRow"
            title: qsTr("Seek Back Length (seconds)")
            value: page.v.skipBackLength
            options: SettingsLogic.options("seekBack", page.ui)
            onChosen: (x) => pageModel.set("skipBackLength", x)
        }
        Item { width: 1; height: 16 }
        SettingCheckbox {
            objectName: "cinemaModeRow"
            title: qsTr("Enable Cinema Mode")
            description: qsTr("Enable Cinema Mode")
            value: page.v.enableCinemaMode === true
            onToggled: (x) => pageModel.set("enableCinemaMode", x)
        }
        SettingCheckbox {
            objectName: "nextEpisodePromptRow"
            title: qsTr("Prompt before next episode")
            description: qsTr("Show confirmation prompt when playback reaches 90%.")
            value: page.v.nextEpisodePrompt === true
            onToggled: (x) => pageModel.set("nextEpisodePrompt", x)
        }
        SettingCheckbox {
            objectName: "stillWatchingRow"
            title: qsTr("Prompt If Still Watching")
            description: qsTr("Prompt If Still Watching")
            value: page.v.promptStillWatching === true
            onToggled: (x) => pageModel.set("promptStillWatching", x)
        }
    }
}
