import QtQuick
import QtQuick.Controls
import Noxa

// The popup every context menu stands in: no surface of its own (the menu
// draws its box), its top-left corner at the given point and kept inside the
// window, gone once closed. Each entry closes it first and then acts.
Popup {
    id: popup

    property real menuWidth: 280
    default property alias rows: column.data
    readonly property alias column: column

    function openAt(px, py) {
        x = px
        y = py
        open()
    }

    parent: Overlay.overlay
    padding: 0
    margins: 8
    focus: true
    modal: false
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    // At least `menuWidth`, wider when a row's label needs it, never wider
    // than the window allows.
    readonly property real rowsWidth: {
        let widest = 0
        for (let i = 0; i < column.children.length; ++i) {
            const row = column.children[i]
            if (row.visible && row.neededWidth !== undefined)
                widest = Math.max(widest, row.neededWidth)
        }
        return widest
    }
    width: Math.min(Math.max(menuWidth, rowsWidth), parent ? parent.width - 2 * margins : Number.POSITIVE_INFINITY)
    implicitHeight: box.implicitHeight
    background: Item {}
    enter: Transition { NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 120 } }
    exit: Transition { NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 90 } }
    // Later, so the focus return (and any other listener) still runs in a live context.
    onClosed: Qt.callLater(popup.destroy)

    contentItem: TvFocusGroup {
        implicitHeight: box.implicitHeight
        Rectangle {
            id: box
            width: parent.width
            implicitHeight: column.implicitHeight + 16
            radius: 8
            color: "#242424"
            border.width: 1
            border.color: Qt.rgba(1, 1, 1, 0.08)
            Column {
                id: column
                x: 0
                y: 8
                width: parent.width
            }
        }
    }

    // The library menu leaves the focus where it was.
    property bool focusFirstOnOpen: true
    onOpened: if (TvFocus.enabled && focusFirstOnOpen) TvFocus.focusFirst(contentItem)
    TvFocusReturn { target: popup }
}
