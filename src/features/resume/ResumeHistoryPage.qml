import QtQuick
import QtQuick.Controls
import Noxa

// The whole watch history as a grid of wide cards with progress bars. Every
// opening reloads the first page; further pages load as the grid nears its
// end. A return from the player or a detail page, and a card's change,
// reload the list from its first page.
FocusScope {
    id: page
    objectName: "resumeHistoryPage"

    readonly property bool mobileForm: ResponsiveUtils.isMobile(width)
    readonly property real scale_: mobileForm ? 1 : ResponsiveUtils.desktopScaleFactor(width)
    readonly property ResumeHistoryNotifier history: services.history
    property bool awaitingReturn: false

    ResumeHistoryServices {
        id: services
        navigator: AppNavigation.navigator
        onPlayerClosed: page.history.refresh()
    }

    Component.onCompleted: Qt.callLater(() => page.history.loadInitial())
    StackView.onActivated: {
        if (awaitingReturn) {
            awaitingReturn = false
            history.refresh()
        }
    }

    function openItem(index) {
        const item = history.items.get(index)
        if (AppNavigation.openItem(item.itemId, item))
            awaitingReturn = true
    }

    Rectangle { anchors.fill: parent; color: Theme.pageBackground }

    // Opened, or back from the player or a page above, the remote is on this page.
    TvPageFocusReturn { page: page }
    // The rotating background under the frame.
    BackdropScaffold {
        anchors.fill: parent
        itemTypes: ["Movie", "Series"]
    }

    AppLayout {
        anchors.fill: parent
        focus: true
        currentRoute: "resume"
        headerMode: "title"
        title: qsTr("Continue Watching")
        showSearch: true
        content: Component {
            Item {
                // ---- filter bar ----
                Item {
                    id: filterBar
                    // Up from any card of the first row comes to the bar's buttons.
                    readonly property bool tvRow: true
                    width: parent.width
                    // The TV buttons are taller than the bar's usual height:
                    // it grows with them, or their tops slide under the header.
                    height: Math.max(page.mobileForm ? 48 : 56, filterRow.implicitHeight + (TvFocus.enabled ? 16 : 0))
                    Row {
                        id: filterRow
                        anchors.centerIn: parent
                        spacing: page.mobileForm ? 8 : 12
                        AppText {
                            visible: !page.mobileForm
                            anchors.verticalCenter: parent.verticalCenter
                            text: qsTr("%n item(s)", "", page.history.items.count)
                            color: Theme.textSecondary
                            font.family: Theme.fontFamily
                            font.pixelSize: 13
                        }
                        PillButton {
                            id: historyRefreshButton
                            objectName: "historyRefresh"
                            text: page.mobileForm ? "" : qsTr("Refresh")
                            iconName: "refresh"
                            foreground: Theme.textPrimary
                            fill: Qt.rgba(1, 1, 1, 0.08)
                            buttonRadius: 20
                            fontPixelSize: 13
                            onClicked: page.history.refresh()
                            AppToolTip {
                                parent: historyRefreshButton
                                visible: historyRefreshButton.hovered
                                delay: Theme.tooltipDelayMs
                                text: page.mobileForm ? qsTr("Refresh") : qsTr("Refresh List")
                            }
                        }
                        // The server gives one order only; the chip names it
                        // and does nothing, so the keys pass it by.
                        PillButton {
                            id: historySortChip
                            objectName: "historySort"
                            acts: false
                            text: page.mobileForm ? "" : qsTr("Recently Watched")
                            iconName: "list"
                            foreground: Theme.textPrimary
                            fill: Qt.rgba(1, 1, 1, 0.08)
                            buttonRadius: 20
                            fontPixelSize: 13
                            AppToolTip {
                                parent: historySortChip
                                visible: historySortChip.hovered
                                delay: Theme.tooltipDelayMs
                                text: page.mobileForm ? qsTr("Sort") : qsTr("Sort by recently watched")
                            }
                        }
                    }
                }

                // ---- content ----
                Item {
                    anchors.top: filterBar.bottom
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    readonly property bool empty: page.history.items.count === 0

                    Spinner {
                        anchors.centerIn: parent
                        visible: parent.empty && page.history.isLoading
                        running: visible
                        color: Theme.accent
                    }
                    Column {
                        objectName: "historyError"
                        anchors.centerIn: parent
                        width: parent.width - 48
                        spacing: 16
                        visible: parent.empty && !page.history.isLoading && page.history.hasError
                        AppIcon { anchors.horizontalCenter: parent.horizontalCenter; name: "error_outline"; size: 48; color: Theme.error }
                        AppText {
                            width: parent.width
                            horizontalAlignment: Text.AlignHCenter
                            wrapMode: Text.Wrap
                            text: qsTr("Load Failed: ") + page.history.error
                            color: Theme.textSecondary
                            font.family: Theme.fontFamily
                            font.pixelSize: Theme.bodyMediumSize
                        }
                        PillButton {
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: qsTr("Retry")
                            fill: Theme.accent
                            foreground: "white"
                            onClicked: page.history.loadInitial()
                        }
                    }
                    Column {
                        objectName: "historyEmpty"
                        anchors.centerIn: parent
                        spacing: 12
                        visible: parent.empty && !page.history.isLoading && !page.history.hasError
                        AppIcon { anchors.horizontalCenter: parent.horizontalCenter; name: "play_circle_outline"; size: 64; color: Theme.textTertiary }
                        AppText {
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: qsTr("No Playback History")
                            color: Theme.textPrimary
                            font.family: Theme.fontFamily
                            font.pixelSize: Theme.titleMediumSize
                        }
                        AppText {
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: qsTr("Start watching some content and it will appear here")
                            color: Theme.textSecondary
                            font.family: Theme.fontFamily
                            font.pixelSize: Theme.bodyMediumSize
                        }
                    }

                    GridView {
                        id: grid
                        objectName: "historyGrid"
                        // The remote moves between the cells; the view takes no arrows of its own.
                        keyNavigationEnabled: !TvFocus.enabled
                        readonly property real side: page.mobileForm ? 16 : 48
                        readonly property real maxCell: page.mobileForm ? 190 : 245 * page.scale_
                        readonly property real colGap: page.mobileForm ? 10 : 16 * page.scale_
                        readonly property real rowGap: page.mobileForm ? 14 : 22 * page.scale_
                        // TV: room inside the clip for a focused card's growth and
                        // outline, so the first column and row show them whole.
                        readonly property real pad: TvFocus.enabled ? 24 : 0
                        readonly property int columns: services.columns(width - 2 * pad, maxCell, colGap)
                        readonly property real ratio: page.mobileForm ? 1.18 : 1.26
                        visible: !parent.empty
                        anchors.fill: parent
                        anchors.leftMargin: side - pad
                        anchors.rightMargin: side - pad
                        leftMargin: pad
                        rightMargin: pad
                        topMargin: 16 + pad / 2
                        bottomMargin: 16 + pad / 2
                        clip: true
                        cellWidth: (width - 2 * pad) / columns
                        cellHeight: (cellWidth - colGap) / ratio + rowGap
                        model: page.history.items
                        ScrollBar.vertical: ScrollBar {}
                        onContentYChanged: {
                            if (services.nearEnd(contentY - originY, contentHeight - height)
                                    && !page.history.isLoading && page.history.hasMore)
                                page.history.loadMore()
                        }
                        // Pulling the top of the list down reloads it.
                        onDragEnded: if (contentY - originY < -80) page.history.refresh()

                        delegate: Item {
                            id: cell
                            required property int index
                            required property string itemId
                            required property string itemType
                            required property string seriesId
                            required property var menuItem
                            required property string resumeImageUrl
                            required property string resumeTitle
                            required property string resumeSubtitle
                            required property real progress
                            required property bool isFavorite
                            required property bool isPlayed
                            width: grid.cellWidth
                            height: grid.cellHeight
                            MediaCard {
                                id: card
                                objectName: "historyCard_" + cell.index
                                cardWidth: grid.cellWidth - 12
                                cardType: MediaCard.Backdrop
                                imageUrl: cell.resumeImageUrl
                                title: cell.resumeTitle
                                subtitle: cell.resumeSubtitle
                                progress: cell.progress
                                showProgress: true
                                isFavorite: cell.isFavorite
                                isPlayed: cell.isPlayed
                                itemId: cell.itemId
                                itemType: cell.itemType
                                seriesId: cell.seriesId
                                item: cell.menuItem
                                enableHoverActions: true
                                onTapped: page.openItem(cell.index)
                                onPlayRequested: services.play(page.history.items, cell.index)
                                // Only this card changes (or leaves, once played): the
                                // grid stays where it was under the pointer.
                                onFavoriteChanged: page.history.refreshItem(cell.itemId)
                                onPlayedChanged: page.history.refreshItem(cell.itemId)
                                onMetadataChanged: page.history.refreshItem(cell.itemId)
                                // The remote starts on the first card, and comes back to it when
                                // the list was read again while a page above stood.
                                autofocus: cell.index === 0
                                Component.onCompleted: if (TvFocus.enabled && cell.index === 0) Qt.callLater(TvFocus.autofocus, card)
                            }
                        }
                        footer: Item {
                            width: grid.width
                            height: page.history.hasMore ? 48 : 0
                            Spinner {
                                anchors.centerIn: parent
                                size: 20
                                visible: page.history.hasMore && page.history.isLoading
                                running: visible
                                color: Theme.accent
                            }
                        }
                    }
                }
            }
        }
    }
}
