import QtQuick
import QtQuick.Controls
import Noxa

// "Media Info": studios, genres, the streams of the first version, the file
// and the item's links elsewhere, as label and value rows. A link opens a
// small dialog that shows the address before it goes to the browser.
Column {
    id: section
    objectName: "detailMediaInfo"

    // [{label, text} | {label, chips: [{name, url?}], links?}] in order.
    property var rows: []
    property real inset: 48
    readonly property real unit: TvFocus.enabled ? 1.5 : 1
    signal linkChosen(string url)

    width: parent ? parent.width : 800
    visible: rows.length > 0
    spacing: 0

    function showLink(name, url) {
        linkDialog.linkName = name
        linkDialog.linkUrl = url
        linkDialog.open()
    }

    Item { width: 1; height: 24 }
    AppText {
        x: section.inset
        text: qsTr("Media Info")
        color: Theme.textPrimary
        font.family: Theme.fontFamily
        font.pixelSize: 17 * section.unit
        font.weight: Font.Medium
    }
    Item { width: 1; height: 16 }

    Repeater {
        model: section.rows
        delegate: Item {
            id: infoRow
            required property var modelData
            required property int index
            x: section.inset
            width: section.width - 2 * section.inset
            height: Math.max(label.implicitHeight, value.height) + 10

            AppText {
                id: label
                objectName: "detailInfoLabel"
                width: 70 * section.unit
                // A label wider than its column ("External Links") goes on
                // two lines instead of running under the value.
                wrapMode: Text.Wrap
                text: infoRow.modelData.label
                color: Theme.textSecondary
                font.family: Theme.fontFamily
                font.pixelSize: 13 * section.unit
            }
            Item {
                id: value
                objectName: "detailInfoValue"
                x: label.width
                width: infoRow.width - label.width
                height: infoRow.modelData.chips ? chipFlow.height : valueText.implicitHeight

                AppText {
                    id: valueText
                    visible: !infoRow.modelData.chips
                    width: parent.width
                    wrapMode: Text.WrapAnywhere
                    text: infoRow.modelData.text || ""
                    textFormat: Text.PlainText
                    color: Qt.rgba(1, 1, 1, 0.7)
                    font.family: Theme.fontFamily
                    font.pixelSize: 13 * section.unit
                }
                Flow {
                    id: chipFlow
                    visible: infoRow.modelData.chips !== undefined
                    width: parent.width
                    spacing: 8
                    Repeater {
                        model: infoRow.modelData.chips || []
                        delegate: TvFocusHighlight {
                            id: chip
                            required property var modelData
                            required property int index
                            readonly property bool isLink: infoRow.modelData.links === true
                            objectName: isLink ? "detailLink_" + index : ""
                            focusable: isLink
                            desktopKeys: isLink
                            activeFocusOnTab: isLink && !TvFocus.enabled
                            radius: 4
                            width: chipText.implicitWidth + 16 * section.unit
                            height: chipText.implicitHeight + 8 * section.unit
                            onSelected: if (isLink) section.showLink(modelData.name, modelData.url)
                            Rectangle {
                                anchors.fill: parent
                                radius: 4
                                color: chip.tvFocused ? "transparent" : Qt.rgba(1, 1, 1, 0.1)
                                border.width: 1
                                border.color: Qt.rgba(1, 1, 1, 0.3)
                            }
                            AppText {
                                id: chipText
                                anchors.centerIn: parent
                                text: chip.modelData.name
                                textFormat: Text.PlainText
                                color: chip.tvFocused ? chip.contentColor : "white"
                                font.family: Theme.fontFamily
                                font.pixelSize: 12 * section.unit
                                font.weight: Font.Medium
                            }
                            MouseArea {
                                anchors.fill: parent
                                enabled: chip.isLink
                                cursorShape: Qt.PointingHandCursor
                                onClicked: section.showLink(chip.modelData.name, chip.modelData.url)
                            }
                        }
                    }
                }
            }
        }
    }
    Item { width: 1; height: 16 }

    TvDialog {
        id: linkDialog
        objectName: "detailLinkDialog"
        property string linkName
        property string linkUrl
        contentComponent: Component {
            TvFocusGroup {
                implicitWidth: 420
                implicitHeight: box.implicitHeight + 48
                // The dialog draws no surface outside TV mode: without its
                // own panel the texts would float over the dimmed page.
                Rectangle {
                    objectName: "detailLinkPanel"
                    anchors.fill: parent
                    radius: 12
                    color: Theme.dialogColor
                    border.width: 1
                    border.color: Qt.rgba(1, 1, 1, 0.08)
                }
                Column {
                    id: box
                    x: 24
                    y: 24
                    width: parent.width - 48
                    spacing: 12
                    Row {
                        spacing: 8
                        AppIcon { name: "open_in_new"; size: 24; color: "#52B54B" }
                        AppText {
                            text: qsTr("External Links")
                            color: Theme.textPrimary
                            font.family: Theme.fontFamily
                            font.pixelSize: 18
                            font.weight: Font.DemiBold
                        }
                    }
                    AppText {
                        width: parent.width
                        text: linkDialog.linkName
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: Theme.textPrimary
                        font.family: Theme.fontFamily
                        font.pixelSize: 16
                    }
                    Rectangle {
                        width: parent.width
                        height: address.implicitHeight + 24
                        radius: 8
                        color: "#1A1A1A"
                        AppText {
                            id: address
                            x: 12
                            y: 12
                            width: parent.width - 24
                            text: linkDialog.linkUrl
                            textFormat: Text.PlainText
                            wrapMode: Text.WrapAnywhere
                            maximumLineCount: 3
                            elide: Text.ElideRight
                            color: Theme.textSecondary
                            font.family: Theme.fontFamily
                            font.pixelSize: 13
                        }
                    }
                    Row {
                        anchors.right: parent.right
                        spacing: 8
                        PillButton {
                            objectName: "detailLinkClose"
                            text: qsTr("Close")
                            foreground: Theme.textSecondary
                            onClicked: linkDialog.done(undefined)
                        }
                        PillButton {
                            objectName: "detailLinkOpen"
                            iconName: "open_in_new"
                            text: qsTr("Open")
                            fill: "#52B54B"
                            foreground: "white"
                            autofocus: true
                            onClicked: {
                                const url = linkDialog.linkUrl
                                linkDialog.done(true)
                                section.linkChosen(url)
                            }
                        }
                    }
                }
            }
        }
    }
}
