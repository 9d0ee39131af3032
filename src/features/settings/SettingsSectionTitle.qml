import QtQuick
import Noxa

// The title of a group of rows: 18 px, medium weight, 16 px of space below.
AppText {
    property real unit: TvFocus.enabled ? 1.5 : 1
    width: parent ? parent.width : 400
    bottomPadding: 16
    wrapMode: Text.Wrap
    color: Theme.textPrimary
    font.family: Theme.fontFamily
    font.pixelSize: 18 * unit
    font.weight: Font.Medium
}
