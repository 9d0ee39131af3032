import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Noxa

// "Refresh Metadata": asks the server to fill in missing metadata or replace
// all of it, optionally with new images. Resolves true once the server took
// the request.
TvDialog {
    id: dialog
    objectName: "metadataRefreshDialog"

    property string itemId
    property string itemName

    contentComponent: Component {
        Rectangle {
            id: box
            objectName: "metadataRefreshContent"
            readonly property real unit: TvFocus.enabled ? 1.5 : 1

            implicitWidth: 400 * unit + 40 * unit
            implicitHeight: layout.implicitHeight + 40 * unit
            radius: 12
            color: Theme.dialogColor
            border.width: 1
            border.color: Qt.rgba(1, 1, 1, 0.08)

            MetadataRefreshController {
                id: controller
                itemId: dialog.itemId
                onSubmitted: dialog.done(true)
            }

            ColumnLayout {
                id: layout
                anchors.fill: parent
                anchors.margins: 20 * box.unit
                spacing: 8 * box.unit

                AppText {
                    Layout.fillWidth: true
                    text: dialog.itemName !== "" ? qsTr("Refresh Metadata") + "\n" + dialog.itemName
                                                 : qsTr("Refresh Metadata")
                    wrapMode: Text.Wrap
                    color: Theme.textPrimary
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.titleLargeSize
                    font.weight: Font.DemiBold
                    bottomPadding: 8 * box.unit
                }

                AppText {
                    text: qsTr("Refresh Mode")
                    color: Theme.textSecondary
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.labelMediumSize
                }
                LibraryFilterDropdown {
                    objectName: "metadataRefreshMode"
                    Layout.fillWidth: true
                    choices: [
                        { label: qsTr("Search for missing metadata"), value: "missing" },
                        { label: qsTr("Replace all metadata"), value: "all" }
                    ]
                    value: controller.mode
                    onPicked: (value) => controller.mode = value
                }
                AppText {
                    Layout.fillWidth: true
                    text: qsTr("Choose how to refresh metadata for this item.")
                    wrapMode: Text.Wrap
                    color: Theme.textTertiary
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.bodySmallSize
                }

                Item { implicitHeight: 8 * box.unit }

                TvFocusHighlight {
                    id: imagesRow
                    objectName: "metadataRefreshImages"
                    Layout.fillWidth: true
                    implicitHeight: checkRow.implicitHeight + 12 * box.unit
                    padding: 6
                    desktopKeys: true
                    onSelected: controller.replaceImages = !controller.replaceImages
                    RowLayout {
                        id: checkRow
                        width: parent.width
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 12
                        AppIcon {
                            name: controller.replaceImages ? "check_box" : "check_box_outline_blank"
                            color: imagesRow.tvFocused ? imagesRow.contentColor
                                 : controller.replaceImages ? Theme.accent : Qt.rgba(1, 1, 1, 0.7)
                            size: 24 * box.unit
                        }
                        Column {
                            Layout.fillWidth: true
                            AppText {
                                width: parent.width
                                text: qsTr("Replace existing images")
                                color: imagesRow.tvFocused ? imagesRow.contentColor : Theme.textPrimary
                                font.family: Theme.fontFamily
                                font.pixelSize: Theme.bodyLargeSize
                            }
                            AppText {
                                width: parent.width
                                text: qsTr("Download new images to replace existing ones")
                                elide: Text.ElideRight
                                color: imagesRow.tvFocused ? imagesRow.contentColor : Theme.textTertiary
                                font.family: Theme.fontFamily
                                font.pixelSize: Theme.bodySmallSize
                            }
                        }
                    }
                    MouseArea {
                        anchors.fill: parent
                        cursorShape: Qt.PointingHandCursor
                        onClicked: controller.replaceImages = !controller.replaceImages
                    }
                }

                RowLayout {
                    Layout.alignment: Qt.AlignRight
                    Layout.topMargin: 12 * box.unit
                    spacing: 8
                    PillButton {
                        objectName: "metadataRefreshCancel"
                        text: qsTr("Cancel")
                        foreground: Theme.textSecondary
                        enabled: !controller.refreshing
                        onClicked: dialog.done(undefined)
                    }
                    PillButton {
                        objectName: "metadataRefreshSubmit"
                        text: qsTr("Refresh")
                        fill: Theme.accent
                        foreground: "white"
                        busy: controller.refreshing
                        enabled: !controller.refreshing
                        onClicked: controller.refresh()
                    }
                }
            }
        }
    }
}
