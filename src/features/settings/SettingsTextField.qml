import QtQuick
import Noxa

// A text input of the settings pages that TV navigation reaches: a focus
// target whose arrows up and down leave the field, and left and right too
// once the cursor stands at that end of the text (the button beside a path
// field is how a remote picks a file).
AppTextField {
    id: field
    readonly property bool tvFocusTarget: TvFocus.enabled && visible && enabled
    // The text's colour, and its colour on the white box the remote lights.
    property color textColor: Theme.textPrimary
    property color litTextColor: Qt.rgba(0, 0, 0, 0.87)
    tvBox: true
    color: tvBoxLit ? litTextColor : textColor
    placeholderTextColor: tvBoxLit ? Qt.rgba(0, 0, 0, 0.45) : Theme.inputHint
    onActiveFocusChanged: if (activeFocus && TvFocus.enabled) TvFocus.focusGained(field)
    Keys.onPressed: (event) => {
        if (!TvFocus.enabled)
            return
        const leaves = event.key === Qt.Key_Up || event.key === Qt.Key_Down
                    || (event.key === Qt.Key_Left && field.cursorPosition === 0 && field.selectedText === "")
                    || (event.key === Qt.Key_Right && field.cursorPosition === field.length && field.selectedText === "")
        if (leaves)
            event.accepted = TvFocus.handleKey(field, event.key, event.modifiers)
    }
}
