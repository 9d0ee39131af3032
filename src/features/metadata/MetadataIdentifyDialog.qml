import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Noxa

// "Identify Metadata": searches the server's metadata providers by name and
// year and applies the chosen candidate (all images replaced). Resolves true
// after an apply.
TvDialog {
    id: dialog
    objectName: "metadataIdentifyDialog"

    property string itemId
    property string itemName
    property string productionYear

    contentComponent: Component {
        Rectangle {
            id: box
            objectName: "metadataIdentifyContent"
            readonly property real unit: TvFocus.enabled ? 1.5 : 1

            function search() { controller.search(nameField.text, yearField.text) }

            implicitWidth: 540 * unit
            implicitHeight: layout.implicitHeight + 40 * unit
            radius: 12
            color: Theme.dialogColor
            border.width: 1
            border.color: Qt.rgba(1, 1, 1, 0.08)

            MetadataIdentifyController {
                id: controller
                itemId: dialog.itemId
                onApplied: dialog.done(true)
            }

            ColumnLayout {
                id: layout
                anchors.fill: parent
                anchors.margins: 20 * box.unit
                spacing: 12 * box.unit

                AppText {
                    text: qsTr("Identify Metadata")
                    color: Theme.textPrimary
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.titleLargeSize
                    font.weight: Font.DemiBold
                }

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    LoginTextField {
                        id: nameField
                        objectName: "identifyNameField"
                        Layout.fillWidth: true
                        label: qsTr("Search Name")
                        iconName: "search"
                        text: dialog.itemName
                        autofocus: true
                        onSubmitted: box.search()
                    }
                    LoginTextField {
                        id: yearField
                        objectName: "identifyYearField"
                        Layout.preferredWidth: 110 * box.unit
                        label: qsTr("Year")
                        iconName: "calendar_today"
                        text: dialog.productionYear
                        field.inputMethodHints: Qt.ImhDigitsOnly
                        onSubmitted: box.search()
                    }
                }

                PillButton {
                    objectName: "identifySearchButton"
                    Layout.fillWidth: true
                    iconName: controller.searching ? "" : "search"
                    text: qsTr("Search")
                    outline: true
                    busy: controller.searching
                    enabled: !controller.searching
                    onClicked: box.search()
                }

                Rectangle {
                    Layout.fillWidth: true
                    visible: controller.error !== ""
                    implicitHeight: errorText.implicitHeight + 16
                    radius: 8
                    color: Qt.rgba(0.9, 0.22, 0.21, 0.15)
                    border.color: Qt.rgba(0.9, 0.22, 0.21, 0.5)
                    AppText {
                        id: errorText
                        objectName: "identifyError"
                        anchors.fill: parent
                        anchors.margins: 8
                        text: controller.error
                        wrapMode: Text.Wrap
                        color: "#EF9A9A"
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.bodyMediumSize
                    }
                }

                AppText {
                    visible: controller.results.count > 0
                    text: qsTr("Search Results")
                    color: Theme.textSecondary
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.titleSmallSize
                    font.weight: Font.Medium
                }

                ListView {
                    id: list
                    objectName: "identifyResults"
                    // The remote moves between the cells; the view takes no arrows of its own.
                    keyNavigationEnabled: !TvFocus.enabled
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Layout.preferredHeight: Math.min(contentHeight, 400 * box.unit)
                    visible: controller.results.count > 0
                    clip: true
                    model: controller.results
                    boundsBehavior: Flickable.StopAtBounds
                    ScrollBar.vertical: ScrollBar {}
                    delegate: MetadataIdentifyResultRow {
                        id: resultRow
                        required property int index
                        required property var model
                        objectName: "identifyResult_" + index
                        width: list.width
                        unit: box.unit
                        name: model.name
                        yearText: model.yearText
                        imageUrl: model.imageUrl
                        overview: model.overview
                        detailLines: model.detailLines
                        ratingText: model.ratingText
                        provider: model.provider
                        isSelected: model.isSelected
                        onChosen: controller.select(resultRow.index)
                    }
                }

                AppText {
                    objectName: "identifyNoResults"
                    Layout.fillWidth: true
                    visible: controller.results.count === 0 && !controller.searching && controller.error === ""
                             && nameField.text.trim() !== ""
                    horizontalAlignment: Text.AlignHCenter
                    text: qsTr("No results found")
                    color: Theme.textTertiary
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.bodyMediumSize
                    topPadding: 12
                    bottomPadding: 12
                }

                RowLayout {
                    Layout.alignment: Qt.AlignRight
                    spacing: 8
                    PillButton {
                        objectName: "identifyCancel"
                        text: qsTr("Cancel")
                        foreground: Theme.textSecondary
                        enabled: !controller.applying
                        onClicked: dialog.done(undefined)
                    }
                    PillButton {
                        objectName: "identifyApply"
                        visible: controller.hasSelection
                        text: qsTr("Apply")
                        fill: Theme.accent
                        foreground: "white"
                        busy: controller.applying
                        enabled: !controller.applying
                        onClicked: controller.apply()
                    }
                }
            }
        }
    }
}
