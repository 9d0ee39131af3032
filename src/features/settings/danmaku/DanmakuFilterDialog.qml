import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Noxa

// Blocked keywords and blocked sources, edited as working copies and
// written on "Save". "Cancel" with edits asks first; a tap outside leaves
// without writing.
TvDialog {
    id: dialog
    objectName: "danmakuFilterDialog"

    property DanmakuSettingsPageModel pageModel
    property var startKeywords: []
    property var startSources: []
    property var keywords: []
    property var sources: []

    function ask() {
        const v = pageModel ? pageModel.values : ({})
        startKeywords = (v.blockKeywords || []).slice()
        startSources = (v.blockSources || []).slice()
        keywords = startKeywords.slice()
        sources = startSources.slice()
        result = undefined
        open()
    }
    function cancel() {
        if (SettingsLogic.listsDiffer(keywords, startKeywords)
                || SettingsLogic.listsDiffer(sources, startSources))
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
            implicitWidth: 520 * unit
            implicitHeight: column.implicitHeight + 40
            radius: 12
            color: "#1E1E1E"
            border.width: 1
            border.color: "#3A3A3A"

            ColumnLayout {
                id: column
                anchors.fill: parent
                anchors.margins: 20
                spacing: 12
                AppText {
                    text: qsTr("Danmaku Filter")
                    color: "white"
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.titleLargeSize
                    font.weight: Font.DemiBold
                }
                Row {
                    spacing: 8
                    Repeater {
                        model: [qsTr("Keywords"), qsTr("Sources")]
                        delegate: PillButton {
                            required property string modelData
                            required property int index
                            objectName: "filterTab" + index
                            text: modelData
                            fill: tabs.currentIndex === index ? Theme.accent : "transparent"
                            foreground: tabs.currentIndex === index ? "white" : Theme.textSecondary
                            onClicked: tabs.currentIndex = index
                        }
                    }
                }
                StackLayout {
                    id: tabs
                    Layout.fillWidth: true
                    Layout.preferredHeight: 300 * box.unit
                    Layout.topMargin: 4
                    DanmakuKeywordEditor {
                        keywords: dialog.keywords
                        emptyText: qsTr("No blocked keywords")
                        onChangedList: (list) => dialog.keywords = list
                    }
                    Flickable {
                        contentHeight: sourceColumn.implicitHeight
                        clip: true
                        Column {
                            id: sourceColumn
                            width: parent.width
                            Repeater {
                                model: SettingsLogic.blockSourceOptions()
                                delegate: TvFocusHighlight {
                                    id: sourceRow
                                    required property var modelData
                                    readonly property bool ticked: dialog.sources.indexOf(modelData.value) >= 0
                                    objectName: "blockSource_" + modelData.value
                                    width: sourceColumn.width
                                    height: 52 * box.unit
                                    radius: 8
                                    desktopKeys: true
                                    onSelected: toggle()
                                    function toggle() {
                                        dialog.sources = SettingsLogic.toggleSource(dialog.sources, modelData.value, !ticked)
                                    }
                                    Column {
                                        anchors.left: parent.left
                                        anchors.leftMargin: 8
                                        anchors.verticalCenter: parent.verticalCenter
                                        AppText {
                                            text: sourceRow.modelData.title
                                            color: sourceRow.tvFocused ? Qt.rgba(0, 0, 0, 0.87) : Theme.textPrimary
                                            font.family: Theme.fontFamily
                                            font.pixelSize: Theme.bodyLargeSize
                                        }
                                        AppText {
                                            text: sourceRow.modelData.value
                                            color: sourceRow.tvFocused ? Qt.rgba(0, 0, 0, 0.6) : Theme.textSecondary
                                            font.family: Theme.fontFamily
                                            font.pixelSize: Theme.bodySmallSize
                                        }
                                    }
                                    Rectangle {
                                        anchors.right: parent.right
                                        anchors.rightMargin: 12
                                        anchors.verticalCenter: parent.verticalCenter
                                        width: 20 * box.unit
                                        height: width
                                        radius: 3
                                        color: sourceRow.ticked ? Theme.accent : "transparent"
                                        border.width: sourceRow.ticked ? 0 : 2
                                        border.color: "#757575"
                                        AppIcon { anchors.centerIn: parent; visible: sourceRow.ticked; name: "check"; size: parent.width - 2; color: "white" }
                                    }
                                    MouseArea { anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onClicked: sourceRow.toggle() }
                                }
                            }
                        }
                    }
                }
                RowLayout {
                    Layout.alignment: Qt.AlignRight
                    spacing: 8
                    PillButton {
                        objectName: "filterCancel"
                        text: qsTr("Cancel")
                        foreground: Theme.textSecondary
                        onClicked: dialog.cancel()
                    }
                    PillButton {
                        objectName: "filterSave"
                        text: qsTr("Save")
                        fill: Theme.accent
                        foreground: "white"
                        onClicked: {
                            if (dialog.pageModel)
                                dialog.pageModel.saveFilter(dialog.keywords, dialog.sources)
                            dialog.done(true)
                        }
                    }
                }
            }
        }
    }
}
