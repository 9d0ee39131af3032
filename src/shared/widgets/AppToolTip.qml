import QtQuick
import QtQuick.Templates as T
import Noxa

// The program's tool tip, in the look of the style's. The style's own (and
// the attached ToolTip.text, which shows it) draws its text in the automatic
// format: a user name holding "<b>" or "<img src=...>" would render and load
// it. This one shows the text as typed, on at most a few lines. Declare it
// inside the item it describes:
//   AppToolTip { visible: pointer.hovered; delay: Theme.tooltipDelayMs; text: name }
// (`pointer` a HoverHandler: a MouseArea's containsMouse misses a pointer that
// stood there while the page slid in, see TvScaleFocus)
T.ToolTip {
    id: control

    x: parent ? (parent.width - implicitWidth) / 2 : 0
    y: -implicitHeight - 3

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            contentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding)

    margins: 6
    padding: 6

    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutsideParent | T.Popup.CloseOnReleaseOutsideParent

    contentItem: AppText {
        text: control.text
        font: control.font
        wrapMode: Text.Wrap
        maximumLineCount: 4
        elide: Text.ElideRight
        color: control.palette.toolTipText
    }

    background: Rectangle {
        border.color: control.palette.dark
        color: control.palette.toolTipBase
    }
}
