import QtQuick
import QtQuick.Layouts
import Noxa

// Keywords as removable chips and a field that adds one (trimmed; blank and
// repeated words are ignored, and a repeated word stays in the field).
ColumnLayout {
    id: editor

    property var keywords: []
    property string emptyText
    readonly property real unit: TvFocus.enabled ? 1.5 : 1

    signal changedList(var list)

    spacing: 16

    Flickable {
        Layout.fillWidth: true
        Layout.preferredHeight: Math.min(chips.implicitHeight, 180 * editor.unit)
        visible: editor.keywords.length > 0
        contentHeight: chips.implicitHeight
        clip: true
        Flow {
            id: chips
            width: parent.width
            spacing: 8
            Repeater {
                model: editor.keywords
                delegate: TvFocusableButton {
                    id: chip
                    required property string modelData
                    required property int index
                    objectName: "keywordChip_" + index
                    radius: 16
                    onTapped: editor.changedList(SettingsLogic.removeAt(editor.keywords, chip.index))
                    Rectangle {
                        width: chipRow.implicitWidth + 20
                        height: 32 * editor.unit
                        radius: height / 2
                        color: chip.tvFocused ? "transparent" : "#333333"
                        Row {
                            id: chipRow
                            anchors.centerIn: parent
                            spacing: 6
                            AppText {
                                anchors.verticalCenter: parent.verticalCenter
                                text: chip.modelData
                                color: chip.contentColor
                                font.family: Theme.fontFamily
                                font.pixelSize: Theme.bodyMediumSize
                            }
                            AppIcon {
                                anchors.verticalCenter: parent.verticalCenter
                                name: "close"
                                size: 16 * editor.unit
                                color: chip.tvFocused ? Qt.rgba(0, 0, 0, 0.6) : Theme.textSecondary
                            }
                        }
                    }
                }
            }
        }
    }
    AppText {
        visible: editor.keywords.length === 0 && editor.emptyText !== ""
        text: editor.emptyText
        color: Theme.textSecondary
        font.family: Theme.fontFamily
        font.pixelSize: Theme.bodyMediumSize
    }
    RowLayout {
        Layout.fillWidth: true
        SettingsTextField {
            id: field
            objectName: "keywordField"
            Layout.fillWidth: true
            placeholderText: qsTr("Enter keyword")
            onAccepted: editor.add()
        }
        HeaderIconButton {
            objectName: "keywordAdd"
            iconName: "add"
            tooltip: qsTr("Add")
            onClicked: editor.add()
        }
    }

    function add() {
        const next = SettingsLogic.addKeyword(editor.keywords, field.text)
        if (next.length !== editor.keywords.length) {
            editor.changedList(next)
            field.text = ""
        }
    }
}
