import QtQuick
import QtQuick.Layouts
import Noxa

// The words that mark an episode title as a trailer, edited as a working
// copy and written on "Save"; "Restore Default" writes the two defaults at once.
TvDialog {
    id: dialog
    objectName: "danmakuTrailerDialog"

    property DanmakuSettingsPageModel pageModel
    property var startKeywords: []
    property var keywords: []

    function ask() {
        startKeywords = ((pageModel ? pageModel.values.previewFilterKeywords : []) || []).slice()
        keywords = startKeywords.slice()
        result = undefined
        open()
    }
    function cancel() {
        if (SettingsLogic.listsDiffer(keywords, startKeywords))
            discard.ask()
        else
            done(false)
    }

    DanmakuDiscardDialog {
        id: discard
        onAnswered: (yes) => { if (yes && dialog.visible) dialog.done(false) }
    }

    contentComponent: Component {
        Rectangle {
            id: box
            readonly property real unit: TvFocus.enabled ? 1.5 : 1
            implicitWidth: 480 * unit
            implicitHeight: column.implicitHeight + 40
            radius: 12
            color: "#1E1E1E"
            border.width: 1
            border.color: "#3A3A3A"
            ColumnLayout {
                id: column
                anchors.fill: parent
                anchors.margins: 20
                spacing: 8
                AppText {
                    text: qsTr("Trailer Filter Keywords")
                    color: "white"
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.titleLargeSize
                    font.weight: Font.DemiBold
                }
                AppText {
                    Layout.fillWidth: true
                    wrapMode: Text.Wrap
                    text: qsTr("Episode titles containing these keywords will be treated as trailers and filtered:")
                    color: Theme.textSecondary
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.bodySmallSize
                }
                DanmakuKeywordEditor {
                    Layout.fillWidth: true
                    keywords: dialog.keywords
                    onChangedList: (list) => dialog.keywords = list
                }
                RowLayout {
                    Layout.fillWidth: true
                    Layout.topMargin: 8
                    spacing: 8
                    PillButton {
                        objectName: "trailerRestore"
                        text: qsTr("Restore Default")
                        foreground: Theme.textSecondary
                        onClicked: {
                            if (dialog.pageModel)
                                dialog.keywords = dialog.pageModel.restoreTrailerKeywordsInStore()
                        }
                    }
                    Item { Layout.fillWidth: true }
                    PillButton {
                        text: qsTr("Cancel")
                        foreground: Theme.textSecondary
                        onClicked: dialog.cancel()
                    }
                    PillButton {
                        objectName: "trailerSave"
                        text: qsTr("Save")
                        fill: Theme.accent
                        foreground: "white"
                        onClicked: {
                            if (dialog.pageModel)
                                dialog.pageModel.saveTrailerKeywords(dialog.keywords)
                            dialog.done(true)
                        }
                    }
                }
            }
        }
    }
}
