import QtQuick
import Noxa

// Language, date and time format, layout mode, theme, accent colour and the
// display switches. Every choice is stored at once; language and layout mode
// apply at once to the whole window.
Column {
    id: page
    objectName: "displaySettings"

    readonly property string ui: AppScope.locale.language
    readonly property var display: AppScope.displaySettings
    // The record while it is loaded, else the page's fallback.
    readonly property bool heroOn: display.loaded ? display.enableHomeHero : false

    width: parent ? parent.width : 600
    spacing: 0

    DisplaySettingsPageModel { id: pageModel }
    Component.onCompleted: pageModel.load()

    SettingDropdown {
        objectName: "languageRow"
        title: qsTr("Language")
        value: AppScope.locale.currentLocaleCode
        options: SettingsLogic.options("language", page.ui)
        onChosen: (v) => AppScope.locale.setLocaleByCode(v)
    }
    Item { width: 1; height: 24 }
    SettingDropdown {
        objectName: "dateTimeRow"
        title: qsTr("Date & Time Format")
        value: pageModel.dateTimeLocale
        options: SettingsLogic.options("dateTimeLocale", page.ui)
        onChosen: (v) => pageModel.chooseDateTimeLocale(v)
    }
    Item { width: 1; height: 24 }
    SettingDropdown {
        objectName: "layoutModeRow"
        title: qsTr("Layout Mode")
        value: pageModel.layoutMode
        options: SettingsLogic.options("layoutMode", page.ui)
        onChosen: (v) => pageModel.chooseLayoutMode(v)
    }
    Item { width: 1; height: 24 }
    SettingDropdown {
        objectName: "themeRow"
        title: qsTr("Theme")
        value: pageModel.theme
        options: SettingsLogic.options("theme", page.ui)
        onChosen: (v) => pageModel.chooseTheme(v)
    }
    Item { width: 1; height: 24 }
    SettingDropdown {
        objectName: "accentRow"
        title: qsTr("Accent Color")
        value: pageModel.accentColor
        options: SettingsLogic.options("accent", page.ui)
        onChosen: (v) => pageModel.chooseAccentColor(v)
    }
    Item { width: 1; height: 24 }
    SettingCheckbox {
        objectName: "logoTitleRow"
        title: qsTr("Show logo as title on detail screen")
        description: qsTr("When a logo image is available, replace the title text on video, series and other detail screens. When no logo image is available, fall back to title text automatically.")
        value: page.display.loaded ? page.display.showLogoAsTitle : false
        onToggled: (v) => page.display.showLogoAsTitle = v
    }
    SettingCheckbox {
        objectName: "posterRow"
        title: qsTr("Show poster on detail screen")
        description: qsTr("Choose to show the poster on the video detail screen, or hide it for a minimalist look with highlighted background.")
        value: page.display.loaded ? page.display.showPoster : true
        onToggled: (v) => page.display.showPoster = v
    }
    SettingCheckbox {
        objectName: "backdropsRow"
        title: qsTr("Enable Backdrop Images")
        description: qsTr("If enabled, backgrounds will display backdrop images on certain pages when browsing media libraries.")
        value: page.display.loaded ? page.display.enableBackdrops : true
        onToggled: (v) => page.display.enableBackdrops = v
    }
    SettingCheckbox {
        objectName: "homeHeroRow"
        title: qsTr("Enable Home Recommendations")
        description: qsTr("Display auto-rotating featured content on the home page for an immersive browsing experience.")
        value: page.heroOn
        onToggled: (v) => page.display.enableHomeHero = v
    }
    Item { width: 1; height: 24; visible: page.heroOn }
    SettingDropdown {
        objectName: "carouselRow"
        visible: page.heroOn
        title: qsTr("Carousel Algorithm")
        value: page.display.heroCarouselAlgorithm
        options: SettingsLogic.options("heroAlgorithm", page.ui)
        onChosen: (v) => page.display.heroCarouselAlgorithm = v
    }
}
