import QtQuick
import QtQuick.Controls
import Noxa

// "Versions" and the shown version's name; pressing it lists every version
// with a check at the chosen one. Choosing asks the host to remember it.
TvFocusHighlight {
    id: selector
    objectName: "detailVersionSelector"

    // [{sourceId, name}] in the item's order.
    property var sources: []
    property string currentId
    // The stored choice: only an entry with this id carries the check.
    property string chosenId
    property bool compact: false
    readonly property real unit: TvFocus.enabled ? 1.5 : 1
    readonly property var current: {
        for (const s of sources)
            if (s.sourceId === currentId)
                return s
        return sources.length > 0 ? sources[0] : null
    }
    signal sourceChosen(string sourceId)

    function openMenu() {
        const overlay = selector.Overlay.overlay
        if (!overlay || selector.width <= 0)
            return
        const p = selector.mapToItem(overlay, 0, 40 * selector.unit + 4)
        const menu = menuComponent.createObject(overlay)
        menu.openAt(p.x, p.y)
    }

    radius: 6
    desktopKeys: true
    activeFocusOnTab: !TvFocus.enabled
    onSelected: openMenu()
    height: (compact ? 40 : 44) * unit
    width: Math.min(face.implicitWidth + 2 * (compact ? 10 : 14) * unit, 320 * unit)

    content: [
        Rectangle {
            anchors.fill: parent
            radius: 6
            color: selector.tvFocused ? "transparent" : Qt.rgba(0.26, 0.26, 0.26, 0.6)
            border.width: selector.keyFocused ? 2 : 0
            border.color: "white"
        },
        Row {
            id: face
            anchors.verticalCenter: parent.verticalCenter
            x: (selector.compact ? 10 : 14) * selector.unit
            spacing: 8 * selector.unit
            AppText {
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("Versions")
                color: selector.tvFocused ? selector.contentColor : Theme.textSecondary
                font.family: Theme.fontFamily
                font.pixelSize: (selector.compact ? 12 : 13) * selector.unit
            }
            AppText {
                objectName: "detailVersionName"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, 180 * selector.unit)
                elide: Text.ElideRight
                text: selector.current ? selector.current.name : ""
                textFormat: Text.PlainText
                color: selector.tvFocused ? selector.contentColor : "white"
                font.family: Theme.fontFamily
                font.pixelSize: (selector.compact ? 13 : 14) * selector.unit
                font.weight: Font.Medium
            }
            AppIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: "arrow_drop_down"
                size: (selector.compact ? 20 : 22) * selector.unit
                color: selector.tvFocused ? selector.contentColor : Theme.textSecondary
            }
        },
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: selector.openMenu()
        }
    ]

    Component {
        id: menuComponent
        ContextMenuPopup {
            id: menu
            menuWidth: 300
            Repeater {
                model: selector.sources
                delegate: ContextMenuRow {
                    required property var modelData
                    required property int index
                    objectName: "detailVersion_" + index
                    readonly property bool checked: modelData.sourceId === selector.chosenId
                    label: modelData.name
                    iconName: checked ? "check" : ""
                    iconColor: "#52B54B"
                    autofocus: index === 0
                    onClicked: {
                        const id = modelData.sourceId
                        menu.close()
                        selector.sourceChosen(id)
                    }
                }
            }
        }
    }
}
