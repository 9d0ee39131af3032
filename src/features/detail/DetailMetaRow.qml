import QtQuick
import Noxa

// Year, run time and age rating as chips, then the rating and the first
// genres, with dots between the groups. An episode of a series shows only its
// run time. `form` picks the sizes: "desktop", "regular" or "compact".
Flow {
    id: row
    property var item: ({})
    property string form: "desktop"
    readonly property bool desktop: form === "desktop"
    readonly property bool compact: form === "compact"
    readonly property real unit: TvFocus.enabled ? 1.5 : 1
    readonly property bool episodeOnly: item.isEpisodeOfSeries === true
    readonly property bool hasFirst: !episodeOnly && ((item.year || "") !== "" || (item.runtime || "") !== ""
                                                      || (item.officialRating || "") !== "")
    readonly property bool hasRating: !episodeOnly && (item.rating || "") !== ""
    readonly property var genres: episodeOnly ? [] : (item.genreList || []).slice(0, compact ? 3 : 4)
    readonly property real chipText: (desktop ? 14 : compact ? 10 : 12) * unit

    spacing: (desktop ? 16 : compact ? 10 : 12) * unit
    // Children of a Flow cannot centre themselves; equal heights keep the row even.
    readonly property real lineHeight: chipText + 2 * (desktop ? 5 : compact ? 2 : 3) * unit + 2

    component Chip: Rectangle {
        property string label
        property bool outlined: false
        visible: label !== ""
        height: row.lineHeight
        width: chipLabel.implicitWidth + 2 * (row.desktop ? 12 : row.compact ? 6 : 8) * row.unit
        radius: row.desktop ? 6 : 4
        color: outlined ? "transparent" : Qt.rgba(1, 1, 1, 0.15)
        border.width: outlined ? 1 : 0
        border.color: Qt.rgba(1, 1, 1, 0.5)
        AppText {
            id: chipLabel
            anchors.centerIn: parent
            text: parent.label
            textFormat: Text.PlainText
            color: "white"
            font.family: Theme.fontFamily
            font.pixelSize: row.chipText
        }
    }
    component Dot: Item {
        width: (row.compact ? 3 : 4) * row.unit
        height: row.lineHeight
        Rectangle {
            anchors.centerIn: parent
            width: parent.width
            height: width
            radius: width / 2
            color: Qt.rgba(1, 1, 1, 0.4)
        }
    }

    Chip { label: row.episodeOnly ? "" : (row.item.year || "") }
    Chip { label: row.item.runtime || "" }
    Chip { label: row.episodeOnly ? "" : (row.item.officialRating || ""); outlined: true }
    Dot { visible: row.hasFirst && (row.hasRating || row.genres.length > 0) }
    Row {
        visible: row.hasRating
        height: row.lineHeight
        spacing: (row.desktop ? 4 : 2) * row.unit
        AppIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: "star"
            size: (row.desktop ? 18 : row.compact ? 14 : 16) * row.unit
            color: "#FFC107"
        }
        AppText {
            anchors.verticalCenter: parent.verticalCenter
            text: row.item.rating || ""
            color: "#FFC107"
            font.family: Theme.fontFamily
            font.pixelSize: (row.desktop ? 15 : row.compact ? 12 : 13) * row.unit
            font.weight: Font.DemiBold
        }
    }
    Dot { visible: row.hasRating && row.genres.length > 0 }
    Repeater {
        model: row.genres
        delegate: AppText {
            required property string modelData
            height: row.lineHeight
            verticalAlignment: Text.AlignVCenter
            text: modelData
            textFormat: Text.PlainText
            color: Qt.rgba(1, 1, 1, 0.7)
            font.family: Theme.fontFamily
            font.pixelSize: (row.desktop ? 14 : row.compact ? 11 : 12) * row.unit
        }
    }
}
