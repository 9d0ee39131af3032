import QtQuick
import Noxa

// Cache sizes and clearing, the program's and the machine's versions, the
// log files and the update check.
Column {
    id: page
    objectName: "aboutSettings"

    readonly property real unit: TvFocus.enabled ? 1.5 : 1
    property var logFiles: []

    width: parent ? parent.width : 600
    spacing: 12

    AboutController {
        id: about
        objectName: "aboutController"
        onUpdateAvailable: updateDialog.open()
    }
    Component.onCompleted: about.loadSizes()

    SettingsConfirmDialog {
        id: clearAllDialog
        title: qsTr("Tip")
        text: qsTr("All cached data will be deleted. Continue?")
        confirmText: qsTr("Clear All Cache")
        destructive: true
        onAnswered: (yes) => { if (yes) about.clearAll() }
    }
    SettingsConfirmDialog {
        id: clearImagesDialog
        title: qsTr("Tip")
        text: qsTr("All cached data will be deleted. Continue?")
        confirmText: qsTr("Clear Image Cache")
        destructive: true
        onAnswered: (yes) => { if (yes) about.clearImages() }
    }
    TvDialog {
        id: updateDialog
        objectName: "aboutUpdateDialog"
        contentComponent: Component {
            UpdateDialog { onCloseRequested: updateDialog.done(undefined) }
        }
    }
    LogFilesDialog {
        id: logsDialog
        files: page.logFiles
    }

    SettingsSectionTitle { text: qsTr("Cache Management"); bottomPadding: 0 }
    SettingsCard {
        SettingsDetailRow { objectName: "databaseSizeRow"; label: qsTr("Database Cache"); value: SettingsLogic.formatBytes(about.databaseSize) }
        SettingsDetailRow { objectName: "imageSizeRow"; label: qsTr("Image Cache"); value: SettingsLogic.formatBytes(about.imageCacheSize) }
        Rectangle { width: parent.width; height: 1; color: Theme.dividerColor }
        SettingsDetailRow {
            objectName: "totalSizeRow"
            label: qsTr("Total")
            value: SettingsLogic.formatBytes(about.databaseSize + about.imageCacheSize)
            bold: true
        }
    }
    SettingsActionRow {
        objectName: "clearAllCacheButton"
        iconName: "cleaning"
        label: qsTr("Clear All Cache")
        tint: Theme.error
        showChevron: false
        busy: about.clearingAll
        onClicked: clearAllDialog.ask()
    }
    SettingsActionRow {
        objectName: "clearImageCacheButton"
        iconName: "photo"
        label: qsTr("Clear Image Cache")
        showChevron: false
        busy: about.clearingImages
        onClicked: clearImagesDialog.ask()
    }

    SettingsSectionTitle { text: qsTr("App Info"); bottomPadding: 0; topPadding: 12 }
    SettingsCard {
        SettingsDetailRow { label: qsTr("App Name"); value: "Noxa" }
        SettingsDetailRow { objectName: "appVersionRow"; label: qsTr("App Version"); value: SettingsLogic.appVersionText() }
        SettingsDetailRow { objectName: "qtVersionRow"; label: qsTr("Qt Version"); value: SettingsLogic.qtVersionText() }
        SettingsDetailRow { objectName: "mpvVersionRow"; label: qsTr("Media Engine"); value: SettingsLogic.mediaEngineVersionText() }
    }

    SettingsSectionTitle { text: qsTr("Device Info"); bottomPadding: 0; topPadding: 12 }
    SettingsCard {
        SettingsDetailRow { objectName: "platformRow"; label: qsTr("Platform"); value: SettingsLogic.platformText() }
        SettingsDetailRow { objectName: "osVersionRow"; label: qsTr("OS Version"); value: SettingsLogic.osVersionText() }
        SettingsDetailRow { label: qsTr("Build Mode"); value: "Release" }
        SettingsDetailRow { objectName: "flavorRow"; label: qsTr("Flavor"); value: AppScope.tvMode ? "TV" : "Phone" }
    }

    SettingsActionRow {
        objectName: "logsButton"
        iconName: "description"
        label: qsTr("Logs")
        onClicked: {
            page.logFiles = about.logFiles()
            if (page.logFiles.length === 0)
                EmbyToast.show(qsTr("No log files found"), {})
            else
                logsDialog.open()
        }
    }
    SettingsActionRow {
        objectName: "checkUpdatesButton"
        iconName: "system_update"
        label: qsTr("Check for Updates")
        showChevron: false
        busy: about.checking
        onClicked: about.checkForUpdates()
    }
    Item { width: 1; height: 8 }
}
