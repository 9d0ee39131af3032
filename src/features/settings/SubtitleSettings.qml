import QtQuick
import Noxa

// Subtitle language, mode, burn-in and preview switch, and the subtitle
// look with a live preview; the player follows every look change at once.
Item {
    id: page
    objectName: "subtitleSettings"

    readonly property string ui: AppScope.locale.language
    readonly property var v: pageModel.values
    readonly property var a: pageModel.appearance

    width: parent ? parent.width : 600
    implicitHeight: pageModel.loading ? 120 : column.implicitHeight

    SubtitleSettingsPageModel { id: pageModel }
    Component.onCompleted: pageModel.load()

    Spinner {
        anchors.centerIn: parent
        visible: pageModel.loading
        running: visible
        color: Theme.accent
    }

    SettingsConfirmDialog {
        id: resetDialog
        title: qsTr("Reset Subtitle Settings")
        text: qsTr("Are you sure you want to reset all subtitle appearance settings to default?")
        confirmText: qsTr("Reset")
        destructive: true
        onAnswered: (yes) => { if (yes) pageModel.resetAppearance() }
    }

    Column {
        id: column
        width: parent.width
        visible: !pageModel.loading

        SettingsSectionTitle { text: qsTr("Basic Settings") }
        SettingDropdown {
            objectName: "subtitleLanguageRow"
            title: qsTr("Subtitle Language Preference")
            description: qsTr("Select preferred subtitle language. Auto will choose matching subtitles based on audio language.")
            value: page.v.language
            options: SettingsLogic.options("subtitleLanguage", page.ui)
            onChosen: (x) => pageModel.set("language", x)
        }
        SettingDropdown {
            objectName: "subtitleModeRow"
            title: qsTr("Subtitle Mode")
            description: qsTr("Choose how subtitles are displayed.")
            value: page.v.mode
            options: SettingsLogic.options("subtitleMode", page.ui)
            onChosen: (x) => pageModel.set("mode", x)
        }
        SettingCheckbox {
            objectName: "burnRow"
            title: qsTr("Burn Subtitles")
            description: qsTr("Choose how subtitles are displayed.")
            value: page.v.burn === true
            onToggled: (x) => pageModel.set("burn", x)
        }
        SettingCheckbox {
            objectName: "previewRow"
            title: qsTr("Enable Subtitle Preview")
            description: qsTr("Choose how subtitles are displayed.")
            value: page.v.preview === true
            onToggled: (x) => pageModel.set("preview", x)
        }
        Column {
            objectName: "previewSection"
            width: parent.width
            visible: page.v.preview === true
            SettingsSectionTitle { text: qsTr("Subtitles") }
            SubtitlePreviewWidget { settings: page.a }
            Item { width: 1; height: 16 }
        }
        SettingDropdown {
            objectName: "textSizeRow"
            title: qsTr("Text Size")
            value: page.a.textSize
            options: SettingsLogic.options("textSize", page.ui)
            onChosen: (x) => pageModel.updateAppearance("textSize", x)
        }
        SubtitleColorRow {
            objectName: "textColorRow"
            title: qsTr("Text Color")
            value: page.a.textColor
            withTransparent: false
            onPicked: (x) => pageModel.updateAppearance("textColor", x)
        }
        SettingDropdown {
            objectName: "shadowRow"
            title: qsTr("Shadow Effect")
            value: page.a.dropShadow
            options: SettingsLogic.options("shadow", page.ui)
            onChosen: (x) => pageModel.updateAppearance("dropShadow", x)
        }
        SubtitleColorRow {
            objectName: "strokeColorRow"
            title: qsTr("Stroke Color")
            value: page.a.borderColor
            onPicked: (x) => pageModel.updateAppearance("borderColor", x)
        }
        SettingSlider {
            objectName: "strokeWidthRow"
            title: qsTr("Stroke Width")
            from: 0; to: 4; stepSize: 0.1
            value: page.a.borderSize
            valueText: SettingsLogic.strokeWidthText(page.a.borderSize)
            onMoved: (x) => pageModel.updateAppearance("borderSize", x)
        }
        Item { width: 1; height: 16 }
        SubtitleColorRow {
            objectName: "backgroundColorRow"
            title: qsTr("Background Color")
            value: page.a.textBackground
            onPicked: (x) => pageModel.updateAppearance("textBackground", x)
        }
        SettingSlider {
            objectName: "backgroundOpacityRow"
            visible: page.a.textBackground !== "transparent"
            focusable: visible
            title: qsTr("Background Opacity")
            from: 0.1; to: 1.0; stepSize: 0.1
            value: page.a.textBackgroundOpacity
            valueText: SettingsLogic.roundedPercent(page.a.textBackgroundOpacity)
            onMoved: (x) => pageModel.updateAppearance("textBackgroundOpacity", x)
        }
        Item { width: 1; height: 24 }
        SettingsSectionTitle { text: qsTr("Position Settings") }
        SettingSlider {
            objectName: "positionRow"
            title: qsTr("Bottom Position")
            from: 0; to: 60; stepSize: 5
            value: page.a.positionBottom
            valueText: page.a.positionBottom + "%"
            onMoved: (x) => pageModel.updateAppearance("positionBottom", x)
        }
        Item { width: 1; height: 24 }
        PillButton {
            objectName: "subtitleResetButton"
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("Reset to Default")
            iconName: "refresh"
            outline: true
            onClicked: resetDialog.ask()
        }
        Item { width: 1; height: 16 }
    }
}
