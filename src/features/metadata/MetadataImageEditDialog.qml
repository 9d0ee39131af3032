import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Noxa

// "Edit Images": the item's pictures by type and its backdrops, each a card
// whose actions upload a file, set an address, delete, search the remote
// providers or open the picture in the browser. The dialog resolves true
// once anything changed, however it is closed, so the opener reloads.
TvDialog {
    id: dialog
    objectName: "metadataImageEditDialog"

    property string itemId
    property string itemType

    contentComponent: Component {
        Rectangle {
            id: box
            objectName: "metadataImageEditContent"

            readonly property Item window: dialog.parent
            readonly property bool mobile: ResponsiveUtils.isMobile(window ? window.width : 1280)
            readonly property real cardWidth: TvFocus.enabled ? 286 : mobile ? 182 : 234
            property string pendingType

            function upload(type) {
                box.pendingType = type
                filePicker.open()
            }
            function addFromUrl(type) {
                const d = urlDialog.createObject(dialog.parent)
                d.finished.connect(text => {
                    if (typeof text === "string" && text !== "")
                        controller.uploadFromUrl(type, text)
                    d.destroy()
                })
                d.open()
            }
            function remove(type, index) {
                const d = confirmDialog.createObject(dialog.parent, {
                    title: qsTr("Delete this image?"), confirmText: qsTr("Delete")
                })
                d.finished.connect(yes => {
                    if (yes === true)
                        controller.deleteImage(type, index)
                    d.destroy()
                })
                d.open()
            }

            implicitWidth: 820
            implicitHeight: (window ? window.height : 800) * 0.88
            radius: 12
            color: Theme.dialogColor
            border.width: 1
            border.color: Qt.rgba(1, 1, 1, 0.08)

            ImageEditController {
                id: controller
                itemId: dialog.itemId
                itemType: dialog.itemType
                Component.onCompleted: reload()
                onChangedChanged: if (changed) dialog.result = true
                onRemoteSearchReady: (type, label, providers) => {
                    const d = remoteDialog.createObject(dialog.parent, {
                        itemId: dialog.itemId, imageType: type, typeLabel: label, providers: providers
                    })
                    d.finished.connect(result => {
                        if (result === true)
                            controller.remoteImageDownloaded()
                        d.destroy()
                    })
                    d.open()
                }
            }

            FilePicker {
                id: filePicker
                objectName: "imageUploadPicker"
                title: qsTr("Upload Image")
                nameFilters: [qsTr("Images") + " (*.jpg *.jpeg *.png *.gif *.webp)"]
                onPicked: (url) => controller.uploadFile(box.pendingType, url)
            }

            ColumnLayout {
                anchors.fill: parent
                spacing: 0

                // Title bar
                RowLayout {
                    Layout.fillWidth: true
                    Layout.margins: 12
                    Layout.leftMargin: 20
                    spacing: 10
                    AppIcon { name: "photo_library"; size: 22; color: Theme.accent }
                    AppText {
                        Layout.fillWidth: true
                        text: qsTr("Edit Images")
                        color: Theme.textPrimary
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.titleLargeSize
                        font.weight: Font.DemiBold
                    }
                    Spinner { visible: controller.busyCount > 0; size: 18 }
                    MetadataCardActionButton {
                        objectName: "imageEditClose"
                        iconName: "close"
                        iconColor: Qt.rgba(1, 1, 1, 0.8)
                        onClicked: dialog.done(controller.changed ? true : undefined)
                    }
                }
                Rectangle { Layout.fillWidth: true; height: 1; color: Qt.rgba(1, 1, 1, 0.08) }

                Flickable {
                    id: body
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    contentHeight: sections.implicitHeight + 32
                    clip: true
                    boundsBehavior: Flickable.StopAtBounds
                    ScrollBar.vertical: ScrollBar {}

                    Column {
                        id: sections
                        x: box.mobile ? 12 : 20
                        y: 16
                        width: body.width - 2 * x
                        spacing: 14

                        Row {
                            spacing: 8
                            AppIcon { name: "image"; size: 20; color: Qt.rgba(1, 1, 1, 0.7) }
                            AppText {
                                text: qsTr("Images")
                                color: Theme.textPrimary
                                font.family: Theme.fontFamily
                                font.pixelSize: Theme.titleMediumSize
                                font.weight: Font.Medium
                            }
                        }
                        Spinner {
                            anchors.horizontalCenter: parent.horizontalCenter
                            visible: controller.loading
                        }
                        Flow {
                            objectName: "imageTypeCards"
                            width: parent.width
                            spacing: 12
                            visible: !controller.loading
                            Repeater {
                                model: controller.typeCards
                                delegate: MetadataImageCard {
                                    required property var modelData
                                    objectName: "img_card_" + modelData.type
                                    cardWidth: box.cardWidth
                                    icon: modelData.icon
                                    label: modelData.label
                                    imageUrl: modelData.imageUrl
                                    hasImage: modelData.hasImage
                                    title: modelData.title
                                    subtitle: modelData.subtitle
                                    onRemoteSearchRequested: controller.remoteSearch(modelData.type)
                                    onDeleteRequested: if (modelData.index >= 0) box.remove(modelData.type, modelData.index)
                                    onUploadRequested: box.upload(modelData.type)
                                    onAddFromUrlRequested: box.addFromUrl(modelData.type)
                                    onOpenRequested: controller.openInBrowser(modelData.type, modelData.index)
                                }
                            }
                        }

                        Item { width: 1; height: 14 }

                        Row {
                            spacing: 8
                            AppIcon { name: "landscape"; size: 20; color: Qt.rgba(1, 1, 1, 0.7); anchors.verticalCenter: parent.verticalCenter }
                            AppText {
                                anchors.verticalCenter: parent.verticalCenter
                                text: controller.backdrops.length > 0
                                      ? qsTr("Backdrop") + " (" + controller.backdrops.length + ")" : qsTr("Backdrop")
                                color: Theme.textPrimary
                                font.family: Theme.fontFamily
                                font.pixelSize: Theme.titleMediumSize
                                font.weight: Font.Medium
                            }
                            MetadataCardActionButton {
                                objectName: "backdropSearch"
                                anchors.verticalCenter: parent.verticalCenter
                                iconName: "search"
                                onClicked: controller.remoteSearch("Backdrop")
                            }
                            MetadataCardActionButton {
                                objectName: "backdropAdd"
                                anchors.verticalCenter: parent.verticalCenter
                                iconName: "add_circle"
                                onClicked: box.upload("Backdrop")
                            }
                        }
                        ListView {
                            objectName: "backdropList"
                            // The remote moves between the cells; the view takes no arrows of its own.
                            keyNavigationEnabled: !TvFocus.enabled
                            width: parent.width
                            height: box.cardWidth * 9 / 16 + 86
                            visible: controller.backdrops.length > 0
                            orientation: ListView.Horizontal
                            spacing: 10
                            clip: true
                            model: controller.backdrops
                            delegate: MetadataImageCard {
                                required property var modelData
                                cardWidth: box.cardWidth
                                icon: "landscape"
                                label: modelData.label
                                imageUrl: modelData.imageUrl
                                hasImage: true
                                isTypeSlot: false
                                isBackdrop: true
                                title: modelData.title
                                subtitle: modelData.subtitle
                                showSearch: false
                                onRemoteSearchRequested: controller.remoteSearch("Backdrop")
                                onDeleteRequested: box.remove("Backdrop", modelData.index)
                                onUploadRequested: box.upload("Backdrop")
                                onAddFromUrlRequested: box.addFromUrl("Backdrop")
                                onOpenRequested: controller.openInBrowser("Backdrop", modelData.index)
                            }
                        }
                    }
                }
            }

            Component { id: urlDialog; MetadataUrlDialog {} }
            Component { id: confirmDialog; MetadataConfirmDialog {} }
            Component { id: remoteDialog; MetadataRemoteImageDialog {} }
        }
    }
}
