import QtQuick
import Noxa

// Keeps TV focus movement inside its content: arrows and Tab only reach
// targets within the nearest group, and an arrow that finds nothing there
// stays here instead of leaking to what lies behind (a dialog's page).
FocusScope {
    readonly property bool tvFocusGroup: true

    Keys.onPressed: (event) => {
        if (TvFocus.enabled && (event.key === Qt.Key_Left || event.key === Qt.Key_Right
                                || event.key === Qt.Key_Up || event.key === Qt.Key_Down))
            event.accepted = true
    }
}
