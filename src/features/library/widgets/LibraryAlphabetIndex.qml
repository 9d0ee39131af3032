import QtQuick
import Noxa

// The A–Z strip beside the items: a tap restricts the list to names from
// that letter on; the chosen letter again clears it.
Item {
    id: strip
    objectName: "libraryAlphabetIndex"

    property string selectedLetter
    property bool mobile: false
    property bool transparent: false
    readonly property var cell: LibraryRules.letterCell(height, mobile)
    // The remote's Up and Down come in here only when nothing else lies
    // that way (Down from the toolbar goes to the cards).
    readonly property bool tvSideStrip: true
    // One Tab stop for the 26 letters (on the chosen one, else "A"); the
    // arrows move among them.
    readonly property bool oneTabStop: true

    signal letterTapped(string letter)
    // Left from a letter with nothing beside it (below a short grid's last
    // row): the page takes the remote to its items.
    signal leftOut(Item letter)

    implicitWidth: mobile ? 20 : 32

    Keys.onPressed: (event) => {
        if (TvFocus.enabled && event.key === Qt.Key_Left && Window.activeFocusItem) {
            strip.leftOut(Window.activeFocusItem)
            event.accepted = true
        }
    }

    Rectangle {
        anchors.fill: parent
        color: strip.transparent ? "transparent" : Theme.pageBackground
    }

    Column {
        anchors.centerIn: parent
        Repeater {
            model: ["A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                    "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"]
            delegate: TvFocusHighlight {
                id: letterCell
                required property string modelData
                readonly property bool isSelected: modelData === strip.selectedLetter
                objectName: "libraryLetter_" + modelData
                radius: 2
                width: strip.mobile ? 20 : 24
                height: strip.cell.cellHeight
                desktopKeys: true
                onSelected: strip.letterTapped(modelData)

                Rectangle {
                    anchors.fill: parent
                    radius: 2
                    visible: letterCell.isSelected && !letterCell.tvFocused
                    color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 60 / 255)
                }
                AppText {
                    anchors.centerIn: parent
                    text: letterCell.modelData
                    font.family: Theme.fontFamily
                    font.pixelSize: strip.cell.fontSize
                    font.weight: letterCell.isSelected ? Font.Bold : Font.Medium
                    color: letterCell.tvFocused ? Qt.rgba(0, 0, 0, 0.87)
                           : letterCell.isSelected ? Theme.accent : Theme.textMuted
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: strip.letterTapped(letterCell.modelData)
                }
            }
        }
    }
}
