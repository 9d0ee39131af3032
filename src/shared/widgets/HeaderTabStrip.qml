import QtQuick
import Noxa

// The header's pill of page tabs; the selected one is filled.
Rectangle {
    id: strip

    property var tabs: []
    property int selectedIndex: 0
    readonly property real unit: TvFocus.enabled ? 1.5 : 1

    signal tabClicked(int index)

    implicitWidth: row.implicitWidth + 8 * unit
    implicitHeight: 36 * unit
    radius: height / 2
    color: Qt.rgba(1, 1, 1, 0.08)

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 2 * strip.unit
        Repeater {
            model: strip.tabs
            delegate: TvFocusHighlight {
                id: tab
                required property int index
                required property string modelData
                // Not "selected": that is the highlight's Enter signal, which a property
                // of the same name would hide (Enter would then do nothing).
                readonly property bool isCurrent: index === strip.selectedIndex
                objectName: "headerTab" + index
                implicitWidth: label.implicitWidth + 32 * strip.unit
                implicitHeight: 28 * strip.unit
                radius: height / 2
                desktopKeys: true
                activeFocusOnTab: !TvFocus.enabled
                onSelected: strip.tabClicked(index)
                content: [
                    Rectangle {
                        anchors.fill: parent
                        radius: height / 2
                        color: tab.tvFocused ? "transparent" : (tab.isCurrent ? Qt.rgba(1, 1, 1, 0.18) : "transparent")
                        Behavior on color { ColorAnimation { duration: 200; easing.type: Easing.InOutQuad } }
                    },
                    AppText {
                        id: label
                        anchors.centerIn: parent
                        text: tab.modelData
                        textFormat: Text.PlainText
                        color: tab.tvFocused ? Qt.rgba(0, 0, 0, 0.87)
                             : tab.isCurrent ? "white" : Qt.rgba(1, 1, 1, 0.6)
                        font.family: Theme.fontFamily
                        font.pixelSize: 14 * strip.unit
                        font.weight: tab.isCurrent ? Font.DemiBold : Font.Normal
                        Behavior on color { ColorAnimation { duration: 200; easing.type: Easing.InOutQuad } }
                    },
                    MouseArea {
                        anchors.fill: parent
                        cursorShape: Qt.PointingHandCursor
                        onClicked: strip.tabClicked(tab.index)
                    }
                ]
            }
        }
    }
}
