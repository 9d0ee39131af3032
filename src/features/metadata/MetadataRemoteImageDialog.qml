import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Noxa

// The pictures the server's remote providers offer for one image type of
// one item, by provider and language; choosing one makes the server download
// it. Resolves true after a download, false from Cancel or the close button.
TvDialog {
    id: dialog
    objectName: "metadataRemoteImageDialog"

    property string itemId
    property string imageType: "Primary"
    property string typeLabel
    property var providers: []

    contentComponent: Component {
        Rectangle {
            id: box
            objectName: "metadataRemoteImageContent"
            readonly property Item window: dialog.parent
            readonly property bool mobile: ResponsiveUtils.isMobile(window ? window.width : 1280)

            implicitWidth: 820
            implicitHeight: (window ? window.height : 800) * 0.88
            radius: 12
            color: Theme.dialogColor
            border.width: 1
            border.color: Qt.rgba(1, 1, 1, 0.08)

            RemoteImageSearchController {
                id: controller
                itemId: dialog.itemId
                imageType: dialog.imageType
                providers: dialog.providers
                onDownloaded: dialog.done(true)
            }
            // The first load runs once the dialog shows, not while it opens.
            Timer { interval: 0; running: true; onTriggered: controller.load() }

            Component {
                id: sourceControls
                RowLayout {
                spacing: 0
                AppText {
                    text: qsTr("Source") + " "
                    color: Theme.textSecondary
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.bodyMediumSize
                }
                LibraryFilterDropdown {
                    objectName: "remoteProvider"
                    implicitWidth: 170
                    choices: {
                        const list = [{ label: qsTr("All"), value: "" }]
                        for (let i = 0; i < dialog.providers.length; ++i)
                            list.push({ label: dialog.providers[i], value: dialog.providers[i] })
                        return list
                    }
                    value: controller.provider
                    onPicked: (value) => controller.provider = value
                }
                Item { implicitWidth: 12 }
                AppText {
                    text: qsTr("All Languages")
                    color: Theme.textSecondary
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.bodyMediumSize
                }
                Item { implicitWidth: 8 }
                TvFocusHighlight {
                    implicitWidth: languages.implicitWidth * 0.8
                    implicitHeight: languages.implicitHeight * 0.8
                    onSelected: controller.includeAllLanguages = !controller.includeAllLanguages
                    Switch {
                        id: languages
                        objectName: "remoteAllLanguages"
                        anchors.centerIn: parent
                        scale: 0.8
                        focusPolicy: TvFocus.enabled ? Qt.NoFocus : Qt.StrongFocus
                        checked: controller.includeAllLanguages
                        onToggled: controller.includeAllLanguages = checked
                    }
                }
            }
            }

            ColumnLayout {
                anchors.fill: parent
                spacing: 0

                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.margins: 12
                    spacing: 4
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 8
                        MetadataCardActionButton {
                            objectName: "remoteClose"
                            iconName: "close"
                            iconColor: Qt.rgba(1, 1, 1, 0.8)
                            onClicked: dialog.done(false)
                        }
                        AppText {
                            Layout.fillWidth: true
                            text: dialog.typeLabel + " - " + qsTr("Remote Search")
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            color: Theme.textPrimary
                            font.family: Theme.fontFamily
                            font.pixelSize: Theme.titleLargeSize
                            font.weight: Font.DemiBold
                        }
                        Loader {
                            active: !box.mobile
                            visible: active
                            sourceComponent: sourceControls
                        }
                    }
                    Loader {
                        active: box.mobile
                        visible: active
                        sourceComponent: sourceControls
                    }
                }
                Rectangle { Layout.fillWidth: true; height: 1; color: Qt.rgba(1, 1, 1, 0.08) }

                Item {
                    Layout.fillWidth: true
                    Layout.fillHeight: true

                    Spinner { anchors.centerIn: parent; visible: controller.loading }
                    AppText {
                        objectName: "remoteNoResults"
                        anchors.centerIn: parent
                        visible: !controller.loading && controller.results.count === 0
                        text: qsTr("No results found")
                        color: Theme.textTertiary
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.bodyLargeSize
                    }
                    Flickable {
                        id: grid
                        anchors.fill: parent
                        anchors.margins: 12
                        visible: !controller.loading && controller.results.count > 0
                        contentHeight: flow.implicitHeight
                        clip: true
                        boundsBehavior: Flickable.StopAtBounds
                        ScrollBar.vertical: ScrollBar {}
                        readonly property int columns: controller.columns(box.mobile)
                        readonly property real cardWidth: (width - (columns - 1) * 8) / columns

                        Grid {
                            id: flow
                            width: grid.width
                            columns: grid.columns
                            columnSpacing: 8
                            rowSpacing: 12
                            Repeater {
                                model: controller.results
                                delegate: MetadataRemoteImageCard {
                                    id: remoteCard
                                    required property int index
                                    required property var model
                                    objectName: "remoteImage_" + index
                                    width: grid.cardWidth
                                    bottomSpace: 4
                                    url: model.url
                                    provider: model.provider
                                    sizeLanguage: model.sizeLanguage
                                    ratingLine: model.ratingLine
                                    aspect: model.aspect
                                    onChosen: controller.download(remoteCard.index)
                                }
                            }
                        }
                    }
                }

                Rectangle { Layout.fillWidth: true; height: 1; color: Qt.rgba(1, 1, 1, 0.08) }
                PillButton {
                    Layout.alignment: Qt.AlignRight
                    Layout.margins: 8
                    text: qsTr("Cancel")
                    foreground: Theme.textSecondary
                    onClicked: dialog.done(false)
                }
            }
        }
    }
}
