import QtQuick
import Noxa

// A titled block of the filter dialog.
Column {
    id: section
    property string title
    spacing: 8
    AppText {
        text: section.title
        font.family: Theme.fontFamily
        font.pixelSize: Theme.labelLargeSize
        font.weight: Font.Medium
        color: Theme.textSecondary
    }
}
