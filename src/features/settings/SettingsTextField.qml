import QtQuick
import Noxa

// A text input of the settings pages that TV navigation reaches: a focus
// target whose arrows up and down leave the field.
AppTextField {
    id: field
    readonly property bool tvFocusTarget: TvFocus.enabled && visible && enabled
    onActiveFocusChanged: if (activeFocus && TvFocus.enabled) TvFocus.focusGained(field)
    Keys.onPressed: (event) => {
        if (TvFocus.enabled && (event.key === Qt.Key_Up || event.key === Qt.Key_Down))
            event.accepted = TvFocus.handleKey(field, event.key, event.modifiers)
    }
}
