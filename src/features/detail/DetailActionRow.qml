import QtQuick
import Noxa

// The detail page's actions: play (or resume), the external players, the
// favourite and played marks, the item menu and, where the layout offers it,
// the version picker. The buttons send their own requests; the page reloads.
Flow {
    id: row
    objectName: "detailActions"

    property DetailPageController detail: null
    property var item: ({})
    property bool compact: false
    property bool showVersions: false
    readonly property real unit: TvFocus.enabled ? 1.5 : 1
    readonly property real buttonSize: (compact ? 40 : 44) * unit

    spacing: (compact ? 8 : 12) * unit

    PillButton {
        objectName: "detailPlayButton"
        iconName: "play_arrow"
        text: row.detail && row.detail.resumable ? qsTr("Resume") : qsTr("Play")
        fill: "#52B54B"
        foreground: "white"
        minHeight: row.buttonSize
        fontPixelSize: (row.compact ? 14 : 15) * row.unit
        horizontalPadding: (row.compact ? 12 : 16) * row.unit
        width: Math.max(implicitWidth, (row.compact ? 120 : 140) * row.unit)
        busy: row.detail !== null && row.detail.busy
        // On TV the page opens with the remote on play.
        autofocus: true
        onClicked: if (row.detail) row.detail.play()
    }

    // External players that have a program file, in the user's order, as
    // small chips centred on the buttons' line.
    Item {
        visible: chips.hasChips
        width: chips.width
        height: Math.max(row.buttonSize, chips.height)
        ExternalPlayerChips {
            id: chips
            anchors.verticalCenter: parent.verticalCenter
            narrow: row.compact
            maxWidth: row.width
            onPlayerTapped: (playerId) => { if (row.detail) row.detail.playExternal(playerId) }
        }
    }

    MediaFavoriteButton {
        objectName: "detailFavoriteButton"
        itemId: row.item.itemId || ""
        isFavorite: row.item.isFavorite === true
        tvFocusable: true
        size: row.buttonSize
        iconSize: (row.compact ? 20 : 22) * row.unit
        onChanged: if (row.detail) row.detail.refresh()
    }
    MediaPlayedButton {
        objectName: "detailPlayedButton"
        itemId: row.item.itemId || ""
        isPlayed: row.item.isPlayed === true
        tvFocusable: true
        size: row.buttonSize
        iconSize: (row.compact ? 20 : 22) * row.unit
        onChanged: if (row.detail) row.detail.refresh()
    }
    // The shell's item menu; entries added there show here too.
    MediaMoreButton {
        objectName: "detailMoreButton"
        itemId: row.item.itemId || ""
        itemName: row.item.name || ""
        itemType: row.item.type || ""
        isFavorite: row.item.isFavorite === true
        item: row.item
        tvFocusable: true
        size: row.buttonSize
        iconSize: (row.compact ? 20 : 22) * row.unit
        onPlayRequested: if (row.detail) row.detail.play()
        // The menu has already written the favourite: only re-read it.
        onFavoriteChanged: if (row.detail) row.detail.refresh()
        onMetadataChanged: if (row.detail) row.detail.refresh()
    }

    DetailVersionSelector {
        visible: row.showVersions && row.detail !== null && row.detail.versionChoice
        focusable: visible
        compact: row.compact
        sources: row.detail ? row.detail.mediaSources : []
        currentId: row.detail ? row.detail.selectedMediaSourceId : ""
        chosenId: row.detail ? row.detail.chosenSourceText : ""
        onSourceChosen: id => row.detail.selectMediaSource(id)
    }
}
