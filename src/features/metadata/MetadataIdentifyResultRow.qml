import QtQuick
import QtQuick.Layouts
import Noxa

// One candidate of an identification search: its picture, name and year,
// what tells it apart, its overview, rating and provider. Tapping (or
// selecting it in TV mode) chooses it.
TvFocusHighlight {
    id: row

    property string name
    property string yearText
    property string imageUrl
    property string overview
    property var detailLines: []
    property string ratingText
    property string provider
    property bool isSelected: false
    property real unit: 1

    signal chosen()

    radius: 4
    implicitHeight: content.implicitHeight + 16
    desktopKeys: true
    onSelected: row.chosen()

    Rectangle {
        anchors.fill: parent
        color: row.isSelected && !row.tvFocused ? Qt.rgba(0.32, 0.71, 0.29, 0.18) : "transparent"
        radius: 4
    }
    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: Qt.rgba(1, 1, 1, 0.06)
    }

    RowLayout {
        id: content
        x: 8
        y: 8
        width: row.width - 16
        spacing: 12

        Rectangle {
            Layout.preferredWidth: 60 * row.unit
            Layout.preferredHeight: 90 * row.unit
            Layout.alignment: Qt.AlignTop
            radius: 4
            color: "#2A2A2A"
            clip: true
            Image {
                id: picture
                anchors.fill: parent
                source: row.imageUrl
                sourceSize.width: width * 2
                sourceSize.height: height * 2
                fillMode: Image.PreserveAspectCrop
                asynchronous: true
                visible: status === Image.Ready
            }
            AppIcon {
                anchors.centerIn: parent
                visible: picture.status !== Image.Ready && picture.status !== Image.Loading
                name: row.imageUrl === "" ? "movie" : "broken_image"
                color: Qt.rgba(1, 1, 1, 0.3)
                size: 24
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            spacing: 3

            RowLayout {
                Layout.fillWidth: true
                spacing: 6
                AppIcon {
                    visible: row.isSelected
                    name: "check_circle"
                    color: row.tvFocused ? row.contentColor : Theme.accent
                    size: 18 * row.unit
                }
                AppText {
                    Layout.fillWidth: true
                    text: row.yearText !== "" ? row.name + " (" + row.yearText + ")" : row.name
                    elide: Text.ElideRight
                    color: row.tvFocused ? row.contentColor : Theme.textPrimary
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.bodyLargeSize
                    font.weight: Font.Bold
                }
            }
            Repeater {
                model: row.detailLines
                delegate: AppText {
                    required property string modelData
                    Layout.fillWidth: true
                    text: modelData
                    elide: Text.ElideRight
                    color: row.tvFocused ? row.contentColor : Theme.textSecondary
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.bodySmallSize
                }
            }
            AppText {
                Layout.fillWidth: true
                visible: row.overview !== ""
                text: row.overview
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                color: row.tvFocused ? row.contentColor : Theme.textTertiary
                font.family: Theme.fontFamily
                font.pixelSize: Theme.bodySmallSize
            }
            RowLayout {
                spacing: 8
                visible: row.ratingText !== "" || row.provider !== ""
                AppIcon { visible: row.ratingText !== ""; name: "star"; color: "#FFC107"; size: 14 }
                AppText {
                    visible: row.ratingText !== ""
                    text: row.ratingText
                    color: row.tvFocused ? row.contentColor : Theme.textSecondary
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.labelSmallSize
                }
                Rectangle {
                    visible: row.provider !== ""
                    implicitWidth: providerText.implicitWidth + 10
                    implicitHeight: providerText.implicitHeight + 4
                    radius: 4
                    color: Qt.rgba(1, 1, 1, 0.1)
                    AppText {
                        id: providerText
                        anchors.centerIn: parent
                        text: row.provider
                        color: row.tvFocused ? row.contentColor : Theme.textSecondary
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.labelSmallSize
                    }
                }
            }
        }
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: row.chosen()
    }
}
