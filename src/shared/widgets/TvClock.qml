import QtQuick
import Noxa

// The clock of the TV header: hours and minutes, 24-hour, refreshed every
// minute (so it may lag the real time by up to a minute). Empty outside TV.
AppText {
    id: clock
    objectName: "tvClock"

    property string now: ShellLogic.clockNow()

    visible: TvFocus.enabled
    text: TvFocus.enabled ? now : ""
    color: Theme.textPrimary
    font.family: Theme.fontFamily
    font.pixelSize: 20 * 1.5
    font.weight: Font.Medium

    Timer {
        interval: 60000
        repeat: true
        running: true
        onTriggered: clock.now = ShellLogic.clockNow()
    }
}
