import QtQuick
import QtQuick.Templates
import Noxa

// A modal dialog that a tap outside closes. In TV mode it is a near-black box
// 60 px from every window edge, its content at most 800 x 700 and inside one
// focus group; otherwise a plain dialog 40 px from the sides and 24 px from
// top and bottom. `done(value)` closes it with a result; `finished` reports
// the result (undefined when dismissed).
// The popup of the templates, not of the style: every part the style would
// add is set here, and the login page holds one before its first frame.
Popup {
    id: dialog

    property color barrierColor: Qt.rgba(0, 0, 0, 0.54)
    property Component contentComponent
    property var result
    readonly property Item contentRoot: loader.item
    readonly property real horizontalMargin: TvFocus.enabled ? 60 : 40
    readonly property real verticalMargin: TvFocus.enabled ? 60 : 24
    readonly property real maxContentWidth: TvFocus.enabled ? 800 : Number.POSITIVE_INFINITY
    readonly property real maxContentHeight: TvFocus.enabled ? 700 : Number.POSITIVE_INFINITY
    // False for content that takes every key itself (the shortcut capture):
    // the opening leaves the keys where the content put them, not on its
    // first button, which would keep Escape and the keys to capture from it.
    // Otherwise the keys start inside in every layout, on the control the
    // remote starts on (a question's start, src/core/tv/README.md): `KeyboardFocus`.
    property bool focusFirstOnOpen: true
    readonly property bool keysStartInside: focusFirstOnOpen

    signal finished(var result)

    function done(value) {
        result = value
        close()
    }

    parent: Overlay.overlay
    modal: true
    focus: true
    closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
    padding: 0
    x: Math.round((parent ? parent.width - width : 0) / 2)
    y: Math.round((parent ? parent.height - height : 0) / 2)
    width: Math.min(loader.implicitWidth, maxContentWidth, (parent ? parent.width : 0) - 2 * horizontalMargin)
    height: Math.min(loader.implicitHeight, maxContentHeight, (parent ? parent.height : 0) - 2 * verticalMargin)

    Overlay.modal: Rectangle { color: dialog.barrierColor }
    background: Rectangle {
        color: TvFocus.enabled ? "#151515" : "transparent"
        radius: 8
    }
    enter: Transition { NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 150 } }
    exit: Transition { NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 100 } }

    contentItem: TvFocusGroup {
        id: group
        // The content lives only while the dialog is shown, so work it
        // started reports back only while it is on screen.
        Loader {
            id: loader
            anchors.fill: parent
            sourceComponent: dialog.contentComponent
            active: dialog.visible
            focus: true
        }
    }

    // The content is made afresh at each opening and its own first focus may
    // come before the opening ends; a user who has moved on by then stays.
    onOpened: if (focusFirstOnOpen && TvFocus.enabled && !TvFocus.remoteOnTargetIn(group)) TvFocus.focusFirst(group)
    // A dismissal reports nothing, not the result of an earlier opening.
    onAboutToShow: result = undefined
    onClosed: finished(result)
    TvFocusReturn { target: dialog }
}
