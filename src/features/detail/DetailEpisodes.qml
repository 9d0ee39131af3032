import QtQuick
import Noxa

// Seasons as chips, a search over the episodes, then one row per episode of
// the chosen season. A row plays its episode; its marks toggle on the server.
Column {
    id: section
    property DetailPageController detail: null
    property real inset: 48
    readonly property real unit: TvFocus.enabled ? 1.5 : 1
    readonly property bool mobile: ResponsiveUtils.isMobile(width)

    width: parent ? parent.width : 800
    spacing: 12

    SectionTitle { width: section.width; title: qsTr("Seasons and Episodes") }

    Flow {
        x: section.inset
        width: section.width - 2 * section.inset
        spacing: 8
        Repeater {
            model: section.detail ? section.detail.seasons : []
            delegate: PillButton {
                required property var modelData
                required property int index
                readonly property bool chosen: section.detail && section.detail.selectedSeason === index
                text: modelData.name
                outline: !chosen
                fill: chosen ? Theme.accent : "transparent"
                foreground: chosen ? "white" : Theme.textPrimary
                onClicked: section.detail.selectSeason(index)
            }
        }
    }

    AppTextField {
        x: section.inset
        width: Math.min(section.width - 2 * section.inset, 360)
        placeholderText: qsTr("Search episodes")
        onTextChanged: if (section.detail) section.detail.setEpisodeSearch(text)
    }

    Spinner {
        x: section.inset
        visible: section.detail !== null && section.detail.episodesLoading
                 && section.detail.episodes.count === 0
    }

    AppText {
        x: section.inset
        visible: section.detail !== null && !section.detail.episodesLoading
                 && section.detail.episodes.count === 0
        color: Theme.textSecondary
        font.family: Theme.fontFamily
        text: qsTr("No episodes")
    }

    Repeater {
        model: section.detail ? section.detail.episodes : null
        delegate: Item {
            id: row
            required property int index
            required property var model
            x: section.inset
            width: section.width - 2 * section.inset
            height: Math.max(thumb.shownHeight, texts.implicitHeight) + 16

            EpisodeThumbnail {
                id: thumb
                y: 8
                episodeId: row.model.episodeId
                imageTag: row.model.imageTag
                positionTicks: row.model.positionTicks
                runTimeTicks: row.model.runTimeTicks
                thumbWidth: (section.mobile ? 140 : 240) * section.unit
                played: row.model.played
                isFavorite: row.model.isFavorite
                hoverActions: true
                canTogglePlayed: true
                canToggleFavorite: true
                onTapped: section.detail.playEpisode(row.index)
                onPlayedToggleRequested: section.detail.toggleEpisodePlayed(row.index)
                onFavoriteToggleRequested: section.detail.toggleEpisodeFavorite(row.index)
            }
            Column {
                id: texts
                x: thumb.width + 16
                y: 8
                width: row.width - x
                spacing: 4
                AppText {
                    width: parent.width
                    elide: Text.ElideRight
                    color: Theme.textPrimary
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.titleSmallSize * section.unit
                    text: row.model.caption
                }
                AppText {
                    width: parent.width
                    visible: text !== ""
                    color: Theme.textSecondary
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.bodySmallSize * section.unit
                    text: row.model.premiereDate
                }
                AppText {
                    width: parent.width
                    wrapMode: Text.Wrap
                    maximumLineCount: section.mobile ? 2 : 3
                    elide: Text.ElideRight
                    color: Theme.textSecondary
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.bodyMediumSize * section.unit
                    text: row.model.overview
                }
            }
        }
    }
}
