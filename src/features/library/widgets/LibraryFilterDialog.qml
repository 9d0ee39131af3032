import QtQuick
import QtQuick.Controls
import Noxa

// Play status, favourites, genres, year and studios. The dialog edits its own
// copy; nothing reaches the page before "Apply". A sheet on narrow windows.
Popup {
    id: dialog
    objectName: "libraryFilterDialog"

    property bool mobile: false
    // Choices, fixed when the dialog opens.
    property var playStatusChoices: []
    property var yearChoices: []
    property var genreChoices: []
    property var studioChoices: []
    // The dialog's copy of the filters.
    property string playStatus: "any"
    property bool favoritesOnly: false
    property var genres: []
    property var studios: []
    property string year: "any"
    readonly property real unit: TvFocus.enabled ? 1.5 : 1

    signal applied(string playStatus, bool favoritesOnly, var genres, var studios, string year)

    // Starts from the page's filters each time.
    function openWith(state) {
        playStatus = state.playStatus
        favoritesOnly = state.favoritesOnly
        genres = state.genres.slice()
        studios = state.studios.slice()
        year = state.year
        open()
    }
    function toggled(list, name) {
        const copy = list.slice()
        const at = copy.indexOf(name)
        if (at >= 0) copy.splice(at, 1)
        else copy.push(name)
        return copy
    }

    parent: Overlay.overlay
    modal: true
    focus: true
    padding: 0
    closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
    width: mobile ? (parent ? parent.width : 360) : 320 * unit + 48
    height: Math.min(body.implicitHeight, (parent ? parent.height : 700) - (mobile ? 24 : 80))
    x: mobile ? 0 : Math.round(((parent ? parent.width : 0) - width) / 2)
    y: mobile ? (parent ? parent.height - height : 0) : Math.round(((parent ? parent.height : 0) - height) / 2)

    Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.54) }
    background: Rectangle { color: Theme.dialogColor; radius: dialog.mobile ? 16 : 8 }
    enter: Transition { NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 150 } }
    exit: Transition { NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 100 } }
    onOpened: if (TvFocus.enabled) TvFocus.focusFirst(contentItem)
    // Closed by Apply, the close button or Back: the remote goes back to the
    // filter button.
    TvFocusReturn { target: dialog }

    contentItem: TvFocusGroup {
        Column {
            id: body
            width: parent.width

            Rectangle {
                visible: dialog.mobile
                width: 40; height: 4; radius: 2
                anchors.horizontalCenter: parent.horizontalCenter
                color: Theme.textTertiary
            }
            Row {
                x: 12
                height: 56 * dialog.unit
                spacing: 12
                LibraryFilterButton {
                    iconOnly: true
                    iconName: "close"
                    objectName: "filterClose"
                    onTapped: dialog.close()
                }
                AppText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("Filter")
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.titleLargeSize
                    color: Theme.textPrimary
                }
            }
            Rectangle { width: parent.width; height: 1; color: Theme.dividerColor }

            Flickable {
                id: scroller
                width: parent.width
                height: Math.min(content.implicitHeight + 32,
                                 (dialog.parent ? dialog.parent.height : 700) - (dialog.mobile ? 24 : 80) - 56 * dialog.unit - 72 * dialog.unit)
                contentHeight: content.implicitHeight + 32
                clip: true
                boundsBehavior: Flickable.StopAtBounds

                Column {
                    id: content
                    x: 24
                    y: 16
                    width: parent.width - 48
                    spacing: 16

                    LibraryFilterSection {
                        title: qsTr("Play Status")
                        LibraryFilterDropdown {
                            objectName: "playStatusDropdown"
                            // Where the dialog starts, not the close button
                            // before it.
                            readonly property bool tvAutofocus: true
                            width: content.width
                            choices: dialog.playStatusChoices
                            value: dialog.playStatus
                            onPicked: (v) => dialog.playStatus = v
                        }
                    }

                    TvFocusHighlight {
                        id: favoritesRow
                        objectName: "favoritesToggle"
                        width: content.width
                        height: 40 * dialog.unit
                        radius: 4
                        desktopKeys: true
                        onSelected: dialog.favoritesOnly = !dialog.favoritesOnly
                        Row {
                            anchors.verticalCenter: parent.verticalCenter
                            x: 4
                            spacing: 12
                            Rectangle {
                                width: 24; height: 24; radius: 4
                                anchors.verticalCenter: parent.verticalCenter
                                color: dialog.favoritesOnly ? Theme.accent : "transparent"
                                border.width: dialog.favoritesOnly ? 0 : 2
                                border.color: Theme.textSecondary
                                AppIcon { anchors.centerIn: parent; visible: dialog.favoritesOnly; name: "check"; size: 18; color: "white" }
                            }
                            AppText {
                                anchors.verticalCenter: parent.verticalCenter
                                text: qsTr("Favorites")
                                font.family: Theme.fontFamily
                                font.pixelSize: Theme.bodyLargeSize
                                color: favoritesRow.tvFocused ? Qt.rgba(0, 0, 0, 0.87) : Theme.textPrimary
                            }
                        }
                        MouseArea {
                            anchors.fill: parent
                            cursorShape: Qt.PointingHandCursor
                            onClicked: dialog.favoritesOnly = !dialog.favoritesOnly
                        }
                    }

                    LibraryFilterSection {
                        visible: dialog.genreChoices.length > 0
                        title: qsTr("Genre")
                        LibraryMultiSelect {
                            objectName: "genreSelect"
                            optionPrefix: "genreOption_"
                            width: content.width
                            options: dialog.genreChoices
                            selected: dialog.genres
                            onToggled: (name) => dialog.genres = dialog.toggled(dialog.genres, name)
                        }
                    }

                    LibraryFilterSection {
                        title: qsTr("Year")
                        LibraryFilterDropdown {
                            objectName: "yearDropdown"
                            width: content.width
                            choices: dialog.yearChoices
                            value: dialog.year
                            onPicked: (v) => dialog.year = v
                        }
                    }

                    LibraryFilterSection {
                        visible: dialog.studioChoices.length > 0
                        title: qsTr("Studio")
                        LibraryMultiSelect {
                            objectName: "studioSelect"
                            optionPrefix: "studioOption_"
                            width: content.width
                            options: dialog.studioChoices
                            selected: dialog.studios
                            onToggled: (name) => dialog.studios = dialog.toggled(dialog.studios, name)
                        }
                    }
                }
            }

            Rectangle { width: parent.width; height: 1; color: Theme.dividerColor }
            Item {
                width: parent.width
                height: 72 * dialog.unit
                Row {
                    anchors.right: parent.right
                    anchors.rightMargin: 16
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 8
                    PillButton {
                        objectName: "filterReset"
                        text: qsTr("Reset")
                        foreground: Theme.textPrimary
                        onClicked: {
                            dialog.playStatus = "any"
                            dialog.favoritesOnly = false
                            dialog.genres = []
                            dialog.studios = []
                            dialog.year = "any"
                        }
                    }
                    PillButton {
                        objectName: "filterApply"
                        text: qsTr("Apply")
                        fill: Theme.accent
                        foreground: "white"
                        onClicked: {
                            dialog.close()
                            dialog.applied(dialog.playStatus, dialog.favoritesOnly, dialog.genres, dialog.studios, dialog.year)
                        }
                    }
                }
            }
        }
    }
}
