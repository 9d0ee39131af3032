import QtQuick
import Noxa

// One small chip per external player that has a program file, in the user's
// order, each with its player's own glyph; a wrapping row that takes no space
// when there is none. A chip hands its player's id to `playerTapped`.
Flow {
    id: chips
    objectName: "externalPlayerChips"

    property bool narrow: false
    // The widest the row may grow before it wraps.
    property real maxWidth: 10000
    signal playerTapped(string playerId)
    // Whether any player has a chip. The wrapper beside the play button shows
    // on this, never on `visible`: that one includes the wrapper's own, so a
    // wrapper hidden on it could never show again.
    readonly property bool hasChips: repeater.count > 0

    // TV reads from across the room: the chips grow like the rest of the page.
    readonly property real unit: TvFocus.enabled ? 1.5 : 1
    readonly property real chipHeight: (narrow ? 30 : 32) * unit
    // The chips on one line: the Flow wraps only within a width it is given.
    readonly property real oneLineWidth: {
        let w = 0
        for (let i = 0; i < repeater.count; ++i) {
            const chip = repeater.itemAt(i)
            if (chip)
                w += chip.implicitWidth + (i > 0 ? spacing : 0)
        }
        return w
    }

    width: Math.min(oneLineWidth, maxWidth)
    spacing: 6
    visible: hasChips

    Repeater {
        id: repeater
        model: AppScope.externalPlayers.usablePlayers
        delegate: TvFocusHighlight {
            id: chip
            required property var modelData
            objectName: "detailExternal_" + modelData.id
            readonly property string iconName: modelData.glyph
            readonly property color ink: tvFocused ? Qt.rgba(0, 0, 0, 0.87) : "#E0E0E0"
            radius: 6
            padding: 2
            desktopKeys: true
            activeFocusOnTab: !TvFocus.enabled
            implicitWidth: content.implicitWidth + 2 * (chips.narrow ? 8 : 10) * chips.unit + (TvFocus.enabled ? 2 * padding : 0)
            implicitHeight: chips.chipHeight + (TvFocus.enabled ? 2 * padding : 0)
            width: implicitWidth
            height: implicitHeight
            onSelected: chips.playerTapped(modelData.id)

            Rectangle {
                objectName: "chipBox"
                anchors.fill: parent
                radius: 6
                color: chip.tvFocused ? "transparent" : Qt.rgba(0x30 / 255, 0x30 / 255, 0x30 / 255, 0.8)
                border.width: 1
                border.color: chip.tvFocused ? "transparent" : Qt.rgba(1, 1, 1, 0.1)
                Rectangle {
                    anchors.fill: parent
                    radius: parent.radius
                    visible: !chip.tvFocused && (areaPointer.hovered || chip.keyFocused)
                    color: area.pressed ? Qt.rgba(1, 1, 1, 0.16) : Qt.rgba(1, 1, 1, 0.08)
                }
            }
            Row {
                id: content
                anchors.centerIn: parent
                spacing: 4 * chips.unit
                AppIcon {
                    objectName: "chipIcon"
                    anchors.verticalCenter: parent.verticalCenter
                    name: chip.iconName
                    size: (chips.narrow ? 14 : 16) * chips.unit
                    color: chip.ink
                }
                AppText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: chip.modelData.name
                    color: chip.ink
                    font.family: Theme.fontFamily
                    font.pixelSize: (chips.narrow ? 11 : 12) * chips.unit
                    font.weight: Font.Medium
                }
            }
            MouseArea {
                id: area
                // Read from the pointer's place at every move (see TvScaleFocus).
                HoverHandler { id: areaPointer }
                anchors.fill: parent
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                onClicked: chips.playerTapped(chip.modelData.id)
            }
        }
    }
}
