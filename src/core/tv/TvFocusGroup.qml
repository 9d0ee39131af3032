import QtQuick

// Keeps TV focus movement inside its content: arrows and Tab only reach
// targets within the nearest group.
FocusScope {
    readonly property bool tvFocusGroup: true
}
