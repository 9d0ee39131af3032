import QtQuick
import QtQuick.Controls
import Noxa

// The search field with, below it, the history and suggestions while no query
// is searched, else the results in three categories. The page and the narrow
// home's panel share it (and one search state); `panel` picks the panel's
// sizes and its delayed search.
FocusScope {
    id: view
    objectName: "searchView"

    property bool panel: false
    // Page state: the history's editing mode outlives a switch of views.
    property bool historyEditing: false
    readonly property bool narrow: ResponsiveUtils.isMobile(width)
    readonly property bool tv: AppScope.tvMode
    readonly property real s: tv ? 1.5 : 1
    readonly property alias field: field
    readonly property SearchNotifier search: services.search
    readonly property SearchHistoryNotifier history: services.history

    SearchServices {
        id: services
        panelMode: view.panel
        navigator: AppNavigation.navigator
    }

    function openItem(model, index) {
        const item = model.get(index)
        AppNavigation.openItem(item.itemId, item)
    }
    function playItem(model, index) {
        if (!services.play(model, index))
            openItem(model, index)
    }
    // A mark or the metadata a card changed on the server: that card's rows
    // are read again, the list stays as it is under the pointer.
    function cardChanged(itemId) {
        view.search.refreshItem(itemId)
    }
    function performSearch(text) {
        if (text.trim().length === 0)
            return
        field.text = text
        services.submit(text)
    }
    // Typing anywhere in the view goes on in the field (the page opened by
    // Control+F does not focus the field, yet what follows is the query).
    function typeIntoField(text) {
        field.forceActiveFocus()
        // The query the field was given as the view showed is chosen whole:
        // what is typed first starts a new one.
        if (field.selectedText.length > 0)
            field.remove(field.selectionStart, field.selectionEnd)
        field.insert(field.cursorPosition, text)
    }
    // Made, or shown again (back from a page above, its tab chosen again):
    // the field names what the shared search shows under it.
    function takeShownQuery() {
        const text = services.fieldTextOnShow()
        if (text === field.text)
            return
        field.text = text
        field.selectAll()
    }
    // Control+F on the page: the keys go to the field, its query chosen whole
    // (the caret left after it made what was typed next run on from it).
    function takeField() {
        field.forceActiveFocus()
        field.selectAll()
    }
    Component.onCompleted: takeShownQuery()
    onVisibleChanged: if (visible) takeShownQuery()

    Keys.onPressed: event => {
        if (!view.tv && !field.activeFocus && TvFocus.typesText(event.text, event.modifiers)) {
            view.typeIntoField(event.text)
            event.accepted = true
        }
    }

    Column {
        anchors.fill: parent

        Item {
            id: bar
            // Up from the results or the history comes to the field, wherever across.
            readonly property bool tvRow: true
            width: parent.width
            height: fieldBox.height + (view.panel ? 32 * view.s : 32 * view.s)

            TvFocusHighlight {
                id: fieldBox
                objectName: "searchFieldHighlight"
                focusable: !view.panel
                // On TV the remote starts on the field, and typing goes straight into it.
                autofocus: !view.panel
                textInput: field
                anchors.centerIn: parent
                width: view.panel ? parent.width - 32 * view.s
                                  : Math.min(600, parent.width - 2 * (view.narrow ? 16 : 48))
                height: 48 * view.s
                radius: 8
                onSelected: field.forceActiveFocus()

                Rectangle {
                    anchors.fill: parent
                    radius: 8
                    color: Qt.rgba(1, 1, 1, 0.1)
                }
                // Around the whole box while the field holds the keys, as
                // every other field shows it (the caret alone is easy to miss).
                FocusRing {
                    objectName: "searchFieldRing"
                    anchors.fill: parent
                    radius: 8
                    textField: true
                    shown: field.activeFocus
                }
                AppIcon {
                    id: searchGlyph
                    name: "search"
                    size: 20 * view.s
                    // Dark on the white focus fill, like every focused control's content.
                    color: fieldBox.tvFocused ? Qt.rgba(0, 0, 0, 0.6) : Theme.textSecondary
                    anchors.left: parent.left
                    anchors.leftMargin: 12 * view.s
                    anchors.verticalCenter: parent.verticalCenter
                }
                TextField {
                    id: field
                    objectName: "searchField"
                    // The narrow home's search tab puts the cursor here when it shows.
                    focus: view.panel
                    anchors.left: searchGlyph.right
                    anchors.right: clearButton.visible ? clearButton.left : parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    leftPadding: 8 * (view.panel ? 1 : view.s)
                    rightPadding: 8 * (view.panel ? 1 : view.s)
                    placeholderText: qsTr("Search")
                    placeholderTextColor: fieldBox.tvFocused ? Qt.rgba(0, 0, 0, 0.54) : Theme.inputHint
                    color: fieldBox.tvFocused ? Qt.rgba(0, 0, 0, 0.87) : Theme.textPrimary
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.bodyLargeSize * view.s
                    selectByMouse: true
                    selectionColor: Theme.accent
                    background: null
                    onTextChanged: services.textEdited(text)
                    onCursorPositionChanged: services.textEdited(text)
                    onAccepted: view.performSearch(text)
                    // On TV Escape (or the pad's B) gives the focus back to the page.
                    // Down goes on to the first result (or history entry, or
                    // suggestion) below the field.
                    Keys.onPressed: event => {
                        if (view.tv && (event.key === Qt.Key_Escape || event.key === Qt.Key_Back)) {
                            fieldBox.forceActiveFocus()
                            event.accepted = true
                        } else if (!view.tv && event.key === Qt.Key_Down && event.modifiers === Qt.NoModifier
                                   && below.item && below.item.focusFirst()) {
                            event.accepted = true
                        }
                    }
                }
                TvFocusableButton {
                    id: clearButton
                    objectName: "searchClearButton"
                    visible: field.text.length > 0
                    // The keyboard's stop after the field; the remote clears
                    // from within the field.
                    focusable: !TvFocus.enabled
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    width: 40 * view.s
                    height: 40 * view.s
                    radius: width / 2
                    onTapped: {
                        field.text = ""
                        view.search.clear()
                    }
                    AppIcon {
                        anchors.centerIn: parent
                        name: "close"
                        size: 18 * view.s
                        color: fieldBox.tvFocused ? Qt.rgba(0, 0, 0, 0.6) : Theme.textSecondary
                    }
                }
            }
        }

        Loader {
            id: below
            width: parent.width
            height: parent.height - bar.height
            sourceComponent: view.search.query.length === 0 ? idleView : resultsView
            // A switch between history and results takes the focused control
            // away: on TV the remote goes back to the field, never nowhere.
            onLoaded: if (view.tv && !view.panel) Qt.callLater(() => {
                const f = view.Window.activeFocusItem
                if (!fieldBox.activeFocus && !field.activeFocus && (!f || !f.tvFocusTarget))
                    fieldBox.forceActiveFocus()
            })
        }
    }

    // ---- history and suggestions ----
    Component {
        id: idleView
        Item {
            // The first control under the field: a history entry, else a suggestion.
            function focusFirst() {
                const first = KeyboardFocus.firstIn(idleColumn)
                if (first)
                    first.forceActiveFocus()
                return first !== null
            }
            Spinner {
                anchors.centerIn: parent
                visible: view.search.isLoadingSuggestions && view.history.entries.length === 0
                running: visible
                color: Theme.accent
            }
            Flickable {
                id: idleFlick
                anchors.fill: parent
                visible: !(view.search.isLoadingSuggestions && view.history.entries.length === 0)
                contentHeight: idleColumn.height + 24
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {}

                Column {
                    id: idleColumn
                    readonly property real side: view.panel || view.narrow ? 16 : 48
                    x: side
                    width: idleFlick.width - 2 * side
                    spacing: 0

                    Item { width: 1; height: 24; visible: view.history.entries.length > 0 }
                    SearchHistorySection {
                        width: parent.width
                        visible: view.history.entries.length > 0
                        entries: view.history.entries
                        editing: view.historyEditing
                        onEditingRequested: on => view.historyEditing = on
                        onEntryTapped: text => view.performSearch(text)
                        onRemoveRequested: text => {
                            view.history.remove(text)
                            if (view.history.entries.length === 0)
                                view.historyEditing = false
                        }
                        onClearRequested: {
                            view.history.clear()
                            view.historyEditing = false
                        }
                    }
                    Item { width: 1; height: 24 }
                    AppText {
                        text: qsTr("Suggestions")
                        color: "white"
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.titleMediumSize
                        font.weight: Font.DemiBold
                    }
                    Item { width: 1; height: 16 }
                    AppText {
                        objectName: "noSuggestions"
                        visible: view.search.suggestions.count === 0
                        width: parent.width
                        topPadding: 48
                        bottomPadding: 48
                        horizontalAlignment: Text.AlignHCenter
                        text: qsTr("No suggestions")
                        color: Theme.textSecondary
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.bodyMediumSize
                    }
                    Flow {
                        id: suggestionFlow
                        readonly property int perRow: view.panel ? services.entriesPerRow(width, 300, 2)
                                                                 : services.entriesPerRow(width, view.narrow ? 320 : 360, 3)
                        width: parent.width
                        spacing: 16
                        visible: view.search.suggestions.count > 0
                        Repeater {
                            model: view.search.suggestions
                            delegate: SearchSuggestionEntry {
                                required property int index
                                required property var model
                                objectName: "suggestion_" + index
                                row: model
                                // A shorter last row shares the whole width among its entries.
                                readonly property int rowIndex: Math.floor(index / suggestionFlow.perRow)
                                readonly property int inRow: Math.min(suggestionFlow.perRow,
                                                                      view.search.suggestions.count - rowIndex * suggestionFlow.perRow)
                                width: (suggestionFlow.width - (inRow - 1) * 16) / inRow
                                posterWidth: view.panel || view.narrow ? 60 : 72
                                tvForm: view.tv && !view.panel
                                onOpenRequested: view.openItem(view.search.suggestions, index)
                                onPlayRequested: view.playItem(view.search.suggestions, index)
                                onChanged: view.cardChanged(itemId)
                            }
                        }
                    }
                }
            }
        }
    }

    // ---- results ----
    Component {
        id: resultsView
        Item {
            readonly property ItemGridModel shown: view.search.selectedResults
            // The first result, the categories above it left to Tab.
            function focusFirst() {
                const first = grid.visible ? KeyboardFocus.firstIn(grid) : null
                if (first)
                    first.forceActiveFocus()
                return first !== null
            }

            Spinner {
                anchors.centerIn: parent
                visible: view.search.isLoading
                running: visible
                color: Theme.accent
            }

            Column {
                objectName: "searchError"
                anchors.centerIn: parent
                width: parent.width - 48
                spacing: 16
                visible: !view.search.isLoading && view.search.hasError
                AppIcon {
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: "error_outline"
                    size: 48 * view.s
                    color: Theme.error
                }
                AppText {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: qsTr("Search failed: ") + view.search.error
                    color: Theme.error
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.bodyMediumSize
                }
                PillButton {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: qsTr("Retry")
                    fill: Theme.accent
                    foreground: "white"
                    onClicked: view.search.search(view.search.query)
                }
            }

            readonly property bool settled: !view.search.isLoading && !view.search.hasError

            Item {
                id: tabsRow
                // Up from any result comes to the categories, as Down goes from them.
                readonly property bool tvRow: true
                anchors.top: parent.top
                width: parent.width
                height: tabs.height
                SearchCategoryTabs {
                    id: tabs
                    anchors.horizontalCenter: parent.horizontalCenter
                    // Kept while another category has results, so the user can switch to it.
                    visible: tabsRow.parent.settled && view.search.anyResults
                    selected: view.search.selectedCategory
                    scale_: view.panel ? view.s : 1
                    tvForm: view.tv && !view.panel
                    onChosen: category => view.search.selectCategory(category)
                }
            }

            Column {
                objectName: "noResults"
                anchors.centerIn: parent
                spacing: 12
                visible: parent.settled && parent.shown.count === 0
                AppIcon {
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: "search"
                    size: 64 * (view.panel ? view.s : 1)
                    color: Theme.textTertiary
                }
                AppText {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: qsTr("No results found for") + " \"" + view.search.query + "\""
                    color: Theme.textSecondary
                    font.family: Theme.fontFamily
                    font.pixelSize: 16
                }
            }

            GridView {
                id: grid
                objectName: "searchResultsGrid"
                // The remote moves between the cells; the view takes no arrows of its own.
                keyNavigationEnabled: !TvFocus.enabled
                readonly property real side: view.panel || view.narrow ? 12 : 48
                readonly property real gap: view.panel || view.narrow ? 12 : 16
                readonly property real rowGap: view.panel || view.narrow ? 16 : 20
                readonly property real posterWidth: view.panel || view.narrow ? 110 : 150 * ResponsiveUtils.desktopScaleFactor(view.Window.width)
                readonly property int columns: view.panel ? 3
                    : services.resultColumns(view.Window.width > 0 ? view.Window.width : view.width,
                                                   posterWidth, view.narrow ? 24 : 96, gap)
                readonly property real ratio: view.panel || view.narrow ? 0.52 : 0.54
                // TV: room inside the clip for a focused card's growth and
                // outline, so the first column and row show them whole.
                readonly property real pad: TvFocus.enabled ? 24 : 0
                visible: parent.settled && parent.shown.count > 0
                anchors.top: tabsRow.bottom
                anchors.bottom: parent.bottom
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.leftMargin: side - pad
                anchors.rightMargin: side - pad
                leftMargin: pad
                rightMargin: pad
                topMargin: 16 + pad / 2
                bottomMargin: 16 + pad / 2
                clip: true
                model: parent.shown
                cellWidth: (width - 2 * pad) / columns
                cellHeight: cellWidth / ratio + rowGap
                ScrollBar.vertical: ScrollBar {}
                delegate: SearchResultCard {
                    required property int index
                    required property var model
                    objectName: "searchResult_" + index
                    row: model
                    width: grid.cellWidth - grid.gap
                    posterWidth: Math.min(grid.posterWidth, width)
                    compact: view.panel || view.narrow
                    onOpenRequested: view.openItem(grid.model, index)
                    onPlayRequested: view.playItem(grid.model, index)
                    onChanged: view.cardChanged(itemId)
                }
            }
        }
    }
}
