import QtQuick

// The round glyph of a toast kind: check, cross, exclamation or "i".
Rectangle {
    property string kind
    width: 22
    height: 22
    radius: 11
    Text {
        anchors.centerIn: parent
        color: "#1E1E1E"
        font.pixelSize: 14
        font.bold: true
        text: parent.kind === "check_circle" ? "\u2713"
            : parent.kind === "error" ? "\u2715"
            : parent.kind === "warning" ? "!"
            : parent.kind === "info" ? "i" : "\u2022"
    }
}
