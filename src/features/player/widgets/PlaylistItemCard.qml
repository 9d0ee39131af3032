import QtQuick
import QtQuick.Layouts
import Noxa

// One episode of the playlist: thumbnail with progress and played badge,
// caption, date and run time, and favourite / played marks.
Item {
    id: root
    property bool mobile: false
    property string caption: ""
    // The premiere date and the run time.
    property var metaParts: []
    property bool current: false
    property string image: ""
    property real progressFraction: 0
    property bool isPlayed: false
    property bool isFavorite: false
    readonly property real s: TvFocus.enabled ? 1.5 : 1
    signal tapped()

    implicitHeight: focusBox.implicitHeight + 8 * s

    TvFocusHighlight {
        id: focusBox
        anchors.fill: parent
        anchors.leftMargin: 12 * root.s
        anchors.rightMargin: 12 * root.s
        anchors.topMargin: 4 * root.s
        anchors.bottomMargin: 4 * root.s
        radius: 8
        autofocus: root.current
        desktopKeys: true
        implicitWidth: row.implicitWidth + 20 * root.s
        implicitHeight: row.implicitHeight + 20 * root.s
        onSelected: root.tapped()
        readonly property bool focused: tvFocused

        Rectangle {
            anchors.fill: parent
            radius: 8
            visible: !focusBox.focused
            color: root.current ? Qt.rgba(0x52 / 255, 0xB5 / 255, 0x4B / 255, 0.15)
                                : (areaPointer.hovered ? Qt.rgba(1, 1, 1, 0.06) : "transparent")
            border.width: root.current ? 1 : 0
            border.color: Qt.rgba(0x52 / 255, 0xB5 / 255, 0x4B / 255, 0.5)
        }
        RowLayout {
            id: row
            anchors.fill: parent
            anchors.margins: 10 * root.s
            spacing: 12 * root.s
            Rectangle {
                id: thumb
                Layout.preferredWidth: root.mobile && !TvFocus.enabled ? 100 : 120
                Layout.preferredHeight: Layout.preferredWidth * 9 / 16
                radius: 6
                color: Qt.rgba(1, 1, 1, 0.06)
                clip: true
                Image {
                    anchors.fill: parent
                    source: root.image
                    sourceSize.width: 240
                    fillMode: Image.PreserveAspectCrop
                    asynchronous: true
                    visible: status === Image.Ready
                }
                PlayerIcon {
                    anchors.centerIn: parent
                    width: 24; height: 24
                    visible: root.image.length === 0
                    name: "film"
                    color: Qt.rgba(1, 1, 1, 0.3)
                }
                Rectangle {
                    visible: root.progressFraction > 0
                    anchors.bottom: parent.bottom
                    height: 3
                    width: parent.width * root.progressFraction
                    color: "#52B54B"
                }
                Rectangle {
                    visible: root.isPlayed
                    anchors { top: parent.top; right: parent.right; margins: 4 }
                    width: 18; height: 18; radius: 9
                    color: "#52B54B"
                    PlayerIcon { anchors.centerIn: parent; width: 12; height: 12; name: "check"; color: "white" }
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 4 * root.s
                AppText {
                    objectName: "playlistItemTitle"
                    Layout.fillWidth: true
                    text: root.caption
                    textFormat: Text.PlainText
                    // The side panel leaves the title little width beside the
                    // picture: a second line keeps a usual name whole.
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    font.pixelSize: Theme.labelLargeSize
                    font.weight: root.current ? Font.DemiBold : Font.Medium
                    color: focusBox.focused ? Qt.rgba(0, 0, 0, 0.87) : (root.current ? "#52B54B" : "white")
                }
                // The date and the run time flow onto a second line rather
                // than lose the minutes (the TV theme's sizes, a narrow panel).
                Flow {
                    id: meta
                    visible: root.metaParts.length > 0
                    Layout.fillWidth: true
                    spacing: 4
                    Repeater {
                        model: {
                            const parts = []
                            for (let i = 0; i < root.metaParts.length; ++i) {
                                if (i > 0)
                                    parts.push({ text: "\u00B7", separator: true })
                                parts.push({ text: root.metaParts[i], separator: false })
                            }
                            return parts
                        }
                        AppText {
                            required property var modelData
                            objectName: "playlistItemMeta"
                            width: Math.min(implicitWidth, meta.width)
                            text: modelData.text
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font.pixelSize: Theme.labelSmallSize
                            color: focusBox.focused ? Qt.rgba(0, 0, 0, modelData.separator ? 0.38 : 0.54)
                                                    : Qt.rgba(1, 1, 1, modelData.separator ? 0.4 : 0.5)
                        }
                    }
                }
                Row {
                    visible: root.isFavorite || (root.isPlayed && !root.current)
                    spacing: 12 * root.s
                    Row {
                        visible: root.isFavorite
                        spacing: 4 * root.s
                        PlayerIcon {
                            width: 12 * root.s; height: width; name: "heart"
                            color: focusBox.focused ? Qt.rgba(0, 0, 0, 0.54) : "#EF5350"
                            anchors.verticalCenter: parent.verticalCenter
                        }
                        AppText {
                            text: qsTr("Favorited"); font.pixelSize: 11
                            color: focusBox.focused ? Qt.rgba(0, 0, 0, 0.54) : "#EF5350"
                        }
                    }
                    Row {
                        visible: root.isPlayed && !root.current
                        spacing: 4 * root.s
                        PlayerIcon {
                            width: 12 * root.s; height: width; name: "checkCircle"
                            color: focusBox.focused ? Qt.rgba(0, 0, 0, 0.54) : "#52B54B"
                            anchors.verticalCenter: parent.verticalCenter
                        }
                        AppText {
                            text: qsTr("Played"); font.pixelSize: 11
                            color: focusBox.focused ? Qt.rgba(0, 0, 0, 0.54) : "#52B54B"
                        }
                    }
                }
            }
        }
        MouseArea {
            id: area
            // Read from the pointer's place at every move (see TvScaleFocus).
            HoverHandler { id: areaPointer }
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: root.tapped()
        }
    }
}
