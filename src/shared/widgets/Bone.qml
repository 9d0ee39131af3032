import QtQuick

// One grey shape of a loading placeholder.
Rectangle {
    radius: 4
    color: "#1A1A1A"
}
