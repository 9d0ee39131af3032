import QtQuick

// A text lifted off the picture behind it by a shadow one pixel below, as
// `style: Text.Raised` draws one. Qt 6.4 corrupts its heap when it draws a
// styled text's colour emoji (a title with "🎬" in it), so the shadow here is
// a second, plain text of the same words laid under the first.
AppText {
    id: root

    property color shadowColor: Qt.rgba(0, 0, 0, 0.54)

    AppText {
        objectName: "textShadow"
        z: -1
        y: 1
        width: root.width
        height: root.height
        text: root.text
        font: root.font
        color: root.shadowColor
        wrapMode: root.wrapMode
        elide: root.elide
        maximumLineCount: root.maximumLineCount
        horizontalAlignment: root.horizontalAlignment
        verticalAlignment: root.verticalAlignment
        lineHeight: root.lineHeight
        lineHeightMode: root.lineHeightMode
    }
}
