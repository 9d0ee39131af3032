import QtQuick
import Noxa

// The bar of the narrow form: Home, Search, Settings. The labels stay English
// in every language but Chinese.
Rectangle {
    id: nav
    objectName: "mobileBottomNav"

    property int currentIndex: 0
    // Entries for the pages that exist, in the order home, search, settings.
    property int entryCount: 3

    signal tapped(int index)

    width: parent ? parent.width : 400
    height: 56
    color: Theme.pageBackground

    Rectangle { width: parent.width; height: 1; color: Qt.rgba(1, 1, 1, 0.08) }

    Row {
        anchors.fill: parent
        Repeater {
            model: ["home", "search", "settings"].slice(0, nav.entryCount)
            delegate: TvFocusHighlight {
                id: entry
                required property int index
                required property string modelData
                readonly property bool isCurrent: index === nav.currentIndex
                objectName: "bottomNav_" + modelData
                width: nav.width / Math.max(1, nav.entryCount)
                height: nav.height
                radius: 8
                desktopKeys: true
                onSelected: nav.tapped(index)
                content: [
                    Column {
                        anchors.centerIn: parent
                        spacing: 2
                        AppIcon {
                            anchors.horizontalCenter: parent.horizontalCenter
                            name: entry.modelData
                            size: 24
                            color: entry.tvFocused ? Qt.rgba(0, 0, 0, 0.87)
                                 : entry.isCurrent ? Theme.accent : Qt.rgba(1, 1, 1, 0.6)
                        }
                        AppText {
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: ShellLogic.bottomNavLabel(entry.index, AppScope.locale.language)
                            color: entry.tvFocused ? Qt.rgba(0, 0, 0, 0.87)
                                 : entry.isCurrent ? Theme.accent : Qt.rgba(1, 1, 1, 0.6)
                            font.family: Theme.fontFamily
                            font.pixelSize: 12
                            font.weight: entry.isCurrent ? Font.DemiBold : Font.Normal
                        }
                    },
                    MouseArea {
                        anchors.fill: parent
                        cursorShape: Qt.PointingHandCursor
                        onClicked: nav.tapped(entry.index)
                    }
                ]
            }
        }
    }
}
