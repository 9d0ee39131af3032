import QtQuick
import Noxa

// Every comment setting but the manual search sources, in five sections.
// A row's change is written first and shown afterwards; the trailer words,
// the filter and the service address are edited in their dialogs.
Item {
    id: page
    objectName: "danmakuSettingsPage"

    readonly property string ui: AppScope.locale.language
    readonly property var v: pageModel.values
    readonly property bool siteSources: v.danmakuSource !== "dandan"

    width: parent ? parent.width : 600
    implicitHeight: pageModel.loading ? 120 : column.implicitHeight

    DanmakuSettingsPageModel { id: pageModel }
    Component.onCompleted: pageModel.load()

    DanmakuApiUrlDialog { id: apiDialog; pageModel: pageModel }
    DanmakuFilterDialog { id: filterDialog; pageModel: pageModel }
    DanmakuTrailerDialog { id: trailerDialog; pageModel: pageModel }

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

        SettingsSectionTitle { text: qsTr("Basic Settings") }
        SettingCheckbox {
            objectName: "danmakuEnabledRow"
            title: qsTr("Enable Danmaku")
            description: qsTr("Show danmaku when playing video")
            value: page.v.enabled === true
            onToggled: (x) => pageModel.set("enabled", x)
        }
        SettingCheckbox {
            title: qsTr("Auto-open panel on match failure")
            description: qsTr("Automatically open the danmaku settings panel for manual configuration when auto-matching fails")
            value: page.v.autoOpenPanelOnFail === true
            onToggled: (x) => pageModel.set("autoOpenPanelOnFail", x)
        }
        SettingDropdown {
            objectName: "danmakuSourceRow"
            title: qsTr("Danmaku Source")
            value: page.v.danmakuSource === "dandan" || page.v.danmakuSource === "hybrid" ? page.v.danmakuSource : "local"
            options: SettingsLogic.options("danmakuSource", page.ui)
            onChosen: (x) => pageModel.set("danmakuSource", x)
        }
        Column {
            objectName: "siteSourceRows"
            width: parent.width
            visible: page.siteSources
            SettingDropdown {
                objectName: "priorityPlatformRow"
                title: qsTr("Priority Platform")
                value: page.v.priorityPlatform
                options: SettingsLogic.options("priorityPlatform", page.ui)
                onChosen: (x) => pageModel.set("priorityPlatform", x)
            }
            SettingCheckbox {
                title: qsTr("Studio Platform Sequential Match")
                description: qsTr("When studio field maps to multiple platforms, try each platform in order after the first fails")
                value: page.v.studioSequentialMatch === true
                onToggled: (x) => pageModel.set("studioSequentialMatch", x)
            }
            SettingCheckbox {
                title: qsTr("Fallback to All Platforms")
                description: qsTr("Search all danmaku platforms when priority platforms fail")
                value: page.v.fallbackAllPlatforms === true
                onToggled: (x) => pageModel.set("fallbackAllPlatforms", x)
            }
            DanmakuLinkRow {
                objectName: "trailerFilterRow"
                title: qsTr("Trailer Filter")
                subtitle: AppScope.locale.language.length >= 0 ? SettingsLogic.trailerSummary(page.v.previewFilterKeywords || []) : ""
                showRestore: (page.v.previewFilterKeywords || []).length > 0
                onClicked: trailerDialog.ask()
                onRestore: pageModel.restoreTrailerKeywords()
            }
        }
        Item { width: 1; height: 24 }

        SettingsSectionTitle { text: qsTr("Display Settings") }
        SettingSlider {
            title: qsTr("Font Size")
            from: 0.5; to: 2.0; stepSize: 0.1
            value: page.v.fontSize || 0
            valueText: SettingsLogic.truncatedPercent(page.v.fontSize || 0)
            onMoved: (x) => pageModel.set("fontSize", x)
        }
        SettingSlider {
            title: qsTr("Opacity")
            from: 0.1; to: 1.0; stepSize: 0.1
            value: page.v.opacity || 0
            valueText: SettingsLogic.truncatedPercent(page.v.opacity || 0)
            onMoved: (x) => pageModel.set("opacity", x)
        }
        SettingSlider {
            title: qsTr("Speed Rate")
            from: 0.5; to: 2.0; stepSize: 0.1
            value: page.v.speed || 0
            valueText: SettingsLogic.oneDecimal(page.v.speed || 0) + "x"
            onMoved: (x) => pageModel.set("speed", x)
        }
        SettingSlider {
            title: qsTr("Display Area")
            from: 0; to: 1; stepSize: 0.1
            value: page.v.area || 0
            valueText: SettingsLogic.truncatedPercent(page.v.area || 0)
            onMoved: (x) => pageModel.set("area", x)
        }
        SettingDropdown {
            title: qsTr("Chinese Conversion")
            value: String(page.v.chConvert)
            options: SettingsLogic.options("chConvert", page.ui)
            onChosen: (x) => pageModel.set("chConvert", x)
        }
        SettingDropdown {
            title: qsTr("Font Weight")
            value: String(page.v.fontWeight)
            options: SettingsLogic.options("fontWeight", page.ui)
            onChosen: (x) => pageModel.set("fontWeight", x)
        }
        SettingCheckbox {
            objectName: "borderRow"
            title: qsTr("Danmaku Border")
            description: qsTr("Add border effect to danmaku text")
            value: page.v.borderEnabled === true
            onToggled: (x) => pageModel.set("borderEnabled", x)
        }
        SettingSlider {
            objectName: "borderSizeRow"
            visible: page.v.borderEnabled === true
            focusable: visible
            title: qsTr("Border Size")
            from: 0; to: 3; stepSize: 0.5
            value: page.v.borderSize || 0
            valueText: SettingsLogic.oneDecimal(page.v.borderSize || 0)
            onMoved: (x) => pageModel.set("borderSize", x)
        }
        Item { width: 1; height: 24 }

        SettingsSectionTitle { text: qsTr("Filter Settings") }
        SettingCheckbox { title: qsTr("Hide Top"); value: page.v.blockTop === true; onToggled: (x) => pageModel.set("blockTop", x) }
        SettingCheckbox { title: qsTr("Hide Bottom"); value: page.v.blockBottom === true; onToggled: (x) => pageModel.set("blockBottom", x) }
        SettingCheckbox { title: qsTr("Hide Scrolling"); value: page.v.blockScroll === true; onToggled: (x) => pageModel.set("blockScroll", x) }
        SettingCheckbox {
            title: qsTr("Hide Color Danmaku")
            description: qsTr("Only show white danmaku")
            value: page.v.blockColor === true
            onToggled: (x) => pageModel.set("blockColor", x)
        }
        DanmakuLinkRow {
            objectName: "danmakuFilterRow"
            title: qsTr("Danmaku Filter")
            subtitle: AppScope.locale.language.length >= 0 ? SettingsLogic.filterSummary(page.v.blockKeywords || [], page.v.blockSources || []) : ""
            onClicked: filterDialog.ask()
        }
        Item { width: 1; height: 24 }

        SettingsSectionTitle { text: qsTr("Advanced Settings") }
        SettingCheckbox {
            title: qsTr("Massive Danmaku Mode")
            description: qsTr("Show all danmaku without density limit")
            value: page.v.massiveMode === true
            onToggled: (x) => pageModel.set("massiveMode", x)
        }
        SettingCheckbox {
            title: qsTr("Follow Video Speed")
            description: qsTr("Danmaku speed changes with video playback speed")
            value: page.v.followVideoSpeed === true
            onToggled: (x) => pageModel.set("followVideoSpeed", x)
        }
        SettingCheckbox {
            objectName: "energyBarRow"
            title: qsTr("Show Energy Progress Bar")
            description: qsTr("Show danmaku density line chart above video progress bar")
            value: page.v.osdLineChartEnabled === true
            onToggled: (x) => pageModel.set("osdLineChartEnabled", x)
        }
        SettingSlider {
            objectName: "granularityRow"
            visible: page.v.osdLineChartEnabled === true
            focusable: visible
            title: qsTr("Time Granularity")
            from: 1; to: 60; stepSize: 1
            value: page.v.osdLineChartTime || 1
            valueText: qsTr("Count danmaku density every %n second(s)", "", page.v.osdLineChartTime || 1)
            onMoved: (x) => pageModel.set("osdLineChartTime", x)
        }
        SettingCheckbox {
            objectName: "autoRefreshRow"
            title: qsTr("Auto Refresh")
            description: qsTr("Refresh loaded danmaku periodically to maintain count")
            value: page.v.autoRefreshEnabled === true
            onToggled: (x) => pageModel.set("autoRefreshEnabled", x)
        }
        SettingSlider {
            objectName: "refreshIntervalRow"
            visible: page.v.autoRefreshEnabled === true
            focusable: visible
            title: qsTr("Refresh Interval")
            from: 30; to: 300; stepSize: 10
            value: page.v.autoRefreshInterval || 30
            valueText: qsTr("Refresh every %n second(s)", "", page.v.autoRefreshInterval || 30)
            onMoved: (x) => pageModel.set("autoRefreshInterval", x)
        }
        SettingSlider {
            title: qsTr("Danmaku Duration")
            from: 2; to: 16; stepSize: 1
            value: page.v.duration || 2
            valueText: SettingsLogic.oneDecimal(page.v.duration || 0) + "s"
            onMoved: (x) => pageModel.set("duration", x)
        }
        SettingSlider {
            objectName: "offsetRow"
            title: qsTr("Timeline Offset")
            from: -30; to: 30; stepSize: 1
            value: page.v.timelineOffset || 0
            valueText: SettingsLogic.offsetText(page.v.timelineOffset || 0)
            onMoved: (x) => pageModel.set("timelineOffset", x)
        }
        SettingSlider {
            title: qsTr("Line Height")
            from: 0; to: 3; stepSize: 0.5
            value: page.v.lineHeight || 0
            valueText: SettingsLogic.oneDecimal(page.v.lineHeight || 0)
            onMoved: (x) => pageModel.set("lineHeight", x)
        }
        Item { width: 1; height: 24 }

        SettingsSectionTitle { text: qsTr("API Settings") }
        DanmakuLinkRow {
            objectName: "apiUrlRow"
            title: qsTr("Custom API URL")
            subtitle: page.v.customApiUrl ? page.v.customApiUrl : qsTr("Use Official API")
            trailingIcon: "edit"
            onClicked: apiDialog.ask()
        }
        Item { width: 1; height: 32 }
    }
}
