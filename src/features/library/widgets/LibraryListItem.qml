import QtQuick
import Noxa

// One row of the library's list: picture, name, year · runtime, rating and a
// play button. A tap opens the item.
TvFocusHighlight {
    id: row

    property int index: -1
    property string itemId: ""
    property string name: ""
    property string itemType: ""
    property string imageUrl: ""
    property string yearText: ""
    property string runtimeText: ""
    property real rating: -1
    property bool mobile: false
    readonly property real s: mobile ? 1 : ResponsiveUtils.desktopScaleFactor(width)
    readonly property real imageWidth: mobile ? 60 : 80 * s
    readonly property real imageHeight: mobile ? 90 : 120 * s
    readonly property bool hovered: areaPointer.hovered

    signal tapped()
    signal playRequested()

    radius: 8
    desktopKeys: true
    activeFocusOnTab: !TvFocus.enabled
    onSelected: tapped()
    implicitHeight: imageHeight + 8 + (TvFocus.enabled ? 8 : 0)

    Rectangle {
        anchors.fill: parent
        anchors.bottomMargin: 8
        radius: 8
        color: "white"
        opacity: !row.tvFocused && areaPointer.hovered ? 0.05 : 0
    }

    Item {
        anchors.fill: parent
        anchors.leftMargin: row.mobile ? 0 : 4
        anchors.rightMargin: row.mobile ? 0 : 4
        anchors.bottomMargin: 8

        Rectangle {
            id: picture
            width: row.imageWidth
            height: row.imageHeight
            radius: 4
            color: Theme.placeholderColor
            clip: true
            Image {
                id: image
                anchors.fill: parent
                source: row.imageUrl
                sourceSize.width: Math.ceil(width * Screen.devicePixelRatio)
                sourceSize.height: Math.ceil(height * Screen.devicePixelRatio)
                fillMode: Image.PreserveAspectCrop
                asynchronous: true
                visible: status === Image.Ready
            }
            AppIcon {
                anchors.centerIn: parent
                visible: row.imageUrl === "" || image.status === Image.Error
                name: LibraryRules.typeIcon(row.itemType)
                size: 32
                color: Qt.rgba(1, 1, 1, 0.24)
            }
        }

        Column {
            anchors.left: picture.right
            anchors.leftMargin: 16
            anchors.right: play.left
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4
            AppText {
                width: parent.width
                text: row.name
                maximumLineCount: 2
                wrapMode: Text.Wrap
                elide: Text.ElideRight
                font.family: Theme.fontFamily
                font.pixelSize: Theme.titleMediumSize
                font.weight: Font.Medium
                color: row.tvFocused ? Qt.rgba(0, 0, 0, 0.87) : Theme.textPrimary
            }
            Row {
                spacing: 2
                AppText {
                    text: LibraryRules.metaLine(row.yearText, row.runtimeText)
                    font.family: Theme.fontFamily
                    font.pixelSize: row.mobile ? 11 : 12
                    color: row.tvFocused ? Qt.rgba(0, 0, 0, 0.6) : Theme.textMuted
                    rightPadding: 8
                }
                AppIcon {
                    visible: row.rating >= 0 && !row.mobile
                    name: "star"
                    size: 12
                    color: "#FFC107"
                    anchors.verticalCenter: parent.verticalCenter
                }
                AppText {
                    visible: row.rating >= 0 && !row.mobile
                    text: row.rating.toFixed(1)
                    font.family: Theme.fontFamily
                    font.pixelSize: 12
                    color: row.tvFocused ? Qt.rgba(0, 0, 0, 0.6) : Theme.textMuted
                }
            }
        }

        LibraryFilterButton {
            id: play
            objectName: "libraryListPlay"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            iconOnly: true
            iconName: "play_circle"
            tint: Theme.accent
            focusable: false
            onTapped: row.playRequested()
        }
    }

    MouseArea {
        id: area
        // Read from the pointer's place at every move (see TvScaleFocus).
        HoverHandler { id: areaPointer }
        anchors.fill: parent
        anchors.rightMargin: play.width + 8
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: row.tapped()
    }
}
