import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Noxa

// "Edit Metadata": title, original title, year, tagline and overview of one
// item. The form starts from the item as the server has it and a save sends
// only what the user changed; the dialog resolves true after a save.
TvDialog {
    id: dialog
    objectName: "metadataEditDialog"

    property string itemId
    property string itemName

    contentComponent: Component {
        Rectangle {
            id: box
            objectName: "metadataEditContent"

            readonly property real unit: TvFocus.enabled ? 1.5 : 1
            property bool edited: false
            readonly property bool yearOk: controller.isYearAcceptable(yearField.text)

            function save() {
                if (!box.edited || controller.saving || !box.yearOk)
                    return
                controller.save(nameField.text, originalField.text, yearField.text, taglineField.text,
                                overviewArea.text)
            }

            implicitWidth: 520 * unit
            implicitHeight: layout.implicitHeight + 40 * unit
            radius: 12
            color: Theme.dialogColor
            border.width: 1
            border.color: Qt.rgba(1, 1, 1, 0.08)

            MetadataEditController {
                id: controller
                itemId: dialog.itemId
                Component.onCompleted: load()
                onSaved: dialog.done(true)
                onFieldsLoaded: {
                    nameField.text = controller.name
                    originalField.text = controller.originalTitle
                    yearField.text = controller.year
                    taglineField.text = controller.tagline
                    overviewArea.text = controller.overview
                    box.edited = false
                    // The fields appear only now: give the first one the focus.
                    Qt.callLater(() => nameField.field.forceActiveFocus())
                }
            }

            ColumnLayout {
                id: layout
                anchors.fill: parent
                anchors.margins: 20 * box.unit
                spacing: 16 * box.unit

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    AppText {
                        text: qsTr("Edit Metadata")
                        color: Theme.textPrimary
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.titleLargeSize
                        font.weight: Font.DemiBold
                    }
                    AppText {
                        Layout.fillWidth: true
                        text: dialog.itemName
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        color: Theme.textSecondary
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.titleMediumSize
                    }
                }

                Spinner {
                    Layout.alignment: Qt.AlignHCenter
                    visible: controller.loading
                }
                Column {
                    Layout.fillWidth: true
                    visible: controller.loadError !== ""
                    spacing: 8
                    AppText {
                        objectName: "metadataEditLoadError"
                        width: parent.width
                        text: controller.loadError
                        wrapMode: Text.Wrap
                        color: "#EF5350"
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.bodyMediumSize
                    }
                    PillButton {
                        text: qsTr("Retry")
                        outline: true
                        onClicked: controller.load()
                    }
                }

                Flickable {
                    id: scroller
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Layout.preferredHeight: fields.implicitHeight
                    visible: controller.loaded
                    contentHeight: fields.implicitHeight
                    clip: true
                    boundsBehavior: Flickable.StopAtBounds
                    ScrollBar.vertical: ScrollBar {}

                    Column {
                        id: fields
                        width: scroller.width
                        spacing: 12 * box.unit

                        LoginTextField {
                            id: nameField
                            objectName: "metadataNameField"
                            width: parent.width
                            label: qsTr("Title")
                            iconName: "title"
                            autofocus: true
                            onEdited: box.edited = true
                        }
                        LoginTextField {
                            id: originalField
                            objectName: "metadataOriginalTitleField"
                            width: parent.width
                            label: qsTr("Original Title")
                            iconName: "translate"
                            onEdited: box.edited = true
                        }
                        LoginTextField {
                            id: yearField
                            objectName: "metadataYearField"
                            width: parent.width
                            label: qsTr("Year")
                            iconName: "calendar_today"
                            field.inputMethodHints: Qt.ImhDigitsOnly
                            errorText: box.yearOk ? "" : qsTr("Enter a year such as 2019")
                            onEdited: box.edited = true
                        }
                        LoginTextField {
                            id: taglineField
                            objectName: "metadataTaglineField"
                            width: parent.width
                            label: qsTr("Tagline")
                            iconName: "short_text"
                            onEdited: box.edited = true
                        }
                        MetadataTextArea {
                            id: overviewArea
                            objectName: "metadataOverviewField"
                            width: parent.width
                            label: qsTr("Overview")
                            iconName: "description"
                            onEdited: box.edited = true
                        }
                    }
                }

                RowLayout {
                    Layout.alignment: Qt.AlignRight
                    spacing: 8
                    PillButton {
                        objectName: "metadataEditCancel"
                        text: qsTr("Cancel")
                        foreground: Theme.textSecondary
                        enabled: !controller.saving
                        opacity: enabled ? 1 : 0.5
                        onClicked: dialog.done(undefined)
                    }
                    PillButton {
                        objectName: "metadataEditSave"
                        text: qsTr("Save")
                        fill: Theme.accent
                        foreground: "white"
                        busy: controller.saving
                        enabled: box.edited && !controller.saving && controller.loaded && box.yearOk
                        opacity: enabled || controller.saving ? 1 : 0.5
                        onClicked: box.save()
                    }
                }
            }
        }
    }
}
