import QtQuick
import QtQuick.Controls
import Noxa

// A text input of the theme: filled, borderless until focused, then an
// accent line inside the border.
TextField {
    id: control

    leftPadding: Theme.inputPaddingH
    rightPadding: Theme.inputPaddingH
    topPadding: Theme.inputPaddingV
    bottomPadding: Theme.inputPaddingV
    font.family: Theme.fontFamily
    font.pixelSize: Theme.bodyLargeSize
    color: Theme.textPrimary
    placeholderTextColor: Theme.inputHint
    selectionColor: Theme.accent
    selectedTextColor: Theme.onPrimary
    selectByMouse: true
    // A field the remote walks to as to any control: highlighted, it is the
    // white box of the other controls, not an accent line (its text dark).
    property bool tvBox: false
    readonly property bool tvBoxLit: tvBox && TvFocus.enabled && activeFocus

    background: Rectangle {
        radius: Theme.inputRadius
        color: control.tvBoxLit ? "white" : Theme.inputFilled ? Theme.inputFill : "transparent"
        border.width: control.tvBoxLit ? 0 : control.activeFocus && TvFocus.enabled ? Theme.inputFocusWidth : (Theme.inputFilled ? 0 : 1)
        border.color: control.activeFocus && TvFocus.enabled ? Theme.accent : Theme.dividerColor
        // Outside TV mode the same accent line is the keyboard's focus mark.
        FocusRing {
            anchors.fill: parent
            radius: Theme.inputRadius
            border.width: Theme.inputFocusWidth
            shown: control.activeFocus
            textField: true
        }
    }
}
