import QtQuick
import Noxa

// A category's glyph; the comment category's picture is drawn white at 70 %.
AppIcon {
    property string iconName
    name: iconName
    opacity: iconName === "danmaku" ? 0.7 : 1
}
