import QtQuick
import QtQuick.Controls
import Noxa

// The side panel of every browsing page: the logo, Home / Search / Settings,
// the user's libraries under "My Media", and the signed-in user with a
// sign-out button (and, in TV mode, a way to quit). It only reports what was
// chosen; the page that owns it decides what each choice does. Every choice
// closes the drawer first.
Drawer {
    id: drawer
    objectName: "appDrawer"

    // "home", "search" or "settings" light that entry; other route words none.
    property string currentRoute: "home"
    property string selectedLibraryId
    property bool mediaExpanded: true
    property bool canSearch: AppNavigation.revision >= 0 && AppNavigation.has("search")
    property bool canOpenSettings: AppNavigation.revision >= 0 && AppNavigation.has("settings")
    readonly property real unit: TvFocus.enabled ? 1.5 : 1
    readonly property var libraries: AppScope.shell.libraries

    signal homeRequested()
    signal searchRequested()
    signal settingsRequested()
    signal librarySelected(var library)
    signal mediaExpandedToggled(bool expanded)

    width: Math.min(304 * unit, parent ? parent.width * 0.85 : 304)
    height: parent ? parent.height : 600
    edge: Qt.LeftEdge
    dim: true
    background: Rectangle { color: "#1A1A1A" }
    // The remote is in the drawer from the moment it starts to slide in
    // (shown, not yet opened): an arrow pressed meanwhile, by a quick hand or
    // on a slow machine, moves in it, never on the page it covers, and the
    // opening's end leaves the remote where the arrows took it.
    onVisibleChanged: if (visible && TvFocus.enabled) TvFocus.focusFirst(group)
    onOpened: if (TvFocus.enabled && !TvFocus.remoteOnTargetIn(group)) TvFocus.focusFirst(group)
    // The keys start on the first entry (Home), as in every pop-up
    // (`KeyboardFocus`). Every time: the drawer is kept between openings, and
    // would otherwise open on the entry it last held.
    onAboutToShow: {
        shownOnce = true
        KeyboardFocus.forgetFocusIn(group)
    }
    // The remote starts on Home too (its `autofocus`, which `focusFirst`
    // takes), not on the close button above it, first in order. Marked from
    // the first opening on, never as the drawer is made: targets made with
    // `autofocus` in one turn share one deferred call, which keeps the last,
    // and Home would take the start of the page made beside it.
    property bool shownOnce: false
    TvFocusReturn { target: drawer }

    contentItem: TvFocusGroup {
        id: group

        Column {
            id: top
            width: parent.width

            Row {
                height: 64 * drawer.unit
                leftPadding: 8
                spacing: 8
                HeaderIconButton {
                    objectName: "drawerClose"
                    anchors.verticalCenter: parent.verticalCenter
                    iconName: "menu_open"
                    tooltip: qsTr("Close")
                    onClicked: drawer.close()
                }
                TvFocusHighlight {
                    id: logoEntry
                    objectName: "drawerLogo"
                    anchors.verticalCenter: parent.verticalCenter
                    desktopKeys: true
                    implicitWidth: logoRow.implicitWidth + 16
                    implicitHeight: 40 * drawer.unit
                    radius: 8
                    onSelected: { drawer.close(); drawer.homeRequested() }
                    Row {
                        id: logoRow
                        x: 8
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 8
                        NoxaLogo { size: 28 * drawer.unit; showName: false }
                        AppText {
                            anchors.verticalCenter: parent.verticalCenter
                            text: "noxa"
                            color: logoEntry.tvFocused ? Qt.rgba(0, 0, 0, 0.87) : Theme.textPrimary
                            font.family: Theme.fontFamily
                            font.pixelSize: 20 * drawer.unit
                            font.weight: Font.Bold
                        }
                    }
                    MouseArea {
                        anchors.fill: parent
                        cursorShape: Qt.PointingHandCursor
                        onClicked: { drawer.close(); drawer.homeRequested() }
                    }
                }
            }
            Rectangle { width: parent.width; height: 1; color: Theme.dividerColor }
        }

        Flickable {
            id: scroller
            anchors.top: top.bottom
            anchors.bottom: bottom.top
            width: parent.width
            contentHeight: entries.implicitHeight + 16
            clip: true
            boundsBehavior: Flickable.StopAtBounds

            Column {
                id: entries
                readonly property bool keysStartHere: true
                y: 8
                width: parent.width
                spacing: 2

                DrawerMenuItem {
                    objectName: "drawerHome"
                    autofocus: drawer.shownOnce
                    iconName: "home"
                    label: qsTr("Home")
                    highlighted: drawer.currentRoute === "home"
                    onClicked: { drawer.close(); drawer.homeRequested() }
                }
                DrawerMenuItem {
                    objectName: "drawerSearch"
                    visible: drawer.canSearch
                    iconName: "search"
                    label: qsTr("Search")
                    highlighted: drawer.currentRoute === "search"
                    onClicked: { drawer.close(); drawer.searchRequested() }
                }

                DrawerMenuItem {
                    objectName: "drawerMyMedia"
                    iconName: drawer.mediaExpanded ? "expand_more" : "arrow_right"
                    label: qsTr("My Media")
                    onClicked: drawer.mediaExpandedToggled(!drawer.mediaExpanded)
                }
                // The libraries stand in the entries' own column, not one of
                // their own: Down goes on from the last of them to Settings.
                Spinner {
                    x: 56
                    size: 20
                    visible: drawer.mediaExpanded && drawer.libraries.loading && drawer.libraries.count === 0
                    running: visible
                }
                AppText {
                    objectName: "drawerLibrariesError"
                    x: 56
                    visible: drawer.mediaExpanded && drawer.libraries.error !== ""
                    text: qsTr("Load Failed")
                    color: Theme.textSecondary
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.bodyMediumSize
                }
                Repeater {
                    model: drawer.libraries
                    delegate: DrawerMenuItem {
                        required property int index
                        required property string libraryId
                        required property string name
                        required property string libraryIcon
                        objectName: "drawerLibrary_" + libraryId
                        visible: drawer.mediaExpanded
                        iconName: libraryIcon
                        indent: 16
                        label: name
                        highlighted: drawer.selectedLibraryId !== "" && libraryId === drawer.selectedLibraryId
                        onClicked: {
                            drawer.close()
                            drawer.librarySelected(drawer.libraries.get(index))
                        }
                    }
                }
                DrawerMenuItem {
                    objectName: "drawerSettings"
                    visible: drawer.canOpenSettings
                    iconName: "settings"
                    label: qsTr("Settings")
                    highlighted: drawer.currentRoute === "settings"
                    onClicked: { drawer.close(); drawer.settingsRequested() }
                }
            }
        }

        Column {
            id: bottom
            anchors.bottom: parent.bottom
            width: parent.width
            bottomPadding: 12
            spacing: 8

            Rectangle { width: parent.width; height: 1; color: Theme.dividerColor }
            Row {
                width: parent.width
                leftPadding: 16
                rightPadding: 8
                spacing: 12
                UserAvatar {
                    anchors.verticalCenter: parent.verticalCenter
                    size: 40
                    name: AppScope.user.userName
                    imageUrl: AppScope.shell.userImageUrl
                }
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 40 - 12 - 48 - 36
                    AppText {
                        objectName: "drawerUserName"
                        width: parent.width
                        text: AppScope.user.userName
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: Theme.textPrimary
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.bodyLargeSize
                        font.weight: Font.Medium
                    }
                    AppText {
                        objectName: "drawerServerName"
                        visible: text !== ""
                        width: parent.width
                        text: AppScope.shell.reportedServerName
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: Theme.textSecondary
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.bodySmallSize
                    }
                }
                HeaderIconButton {
                    objectName: "drawerSignOut"
                    anchors.verticalCenter: parent.verticalCenter
                    iconName: "logout"
                    tooltip: qsTr("Sign Out")
                    onClicked: { drawer.close(); AppScope.user.signOut() }
                }
            }
            PillButton {
                objectName: "drawerExitApp"
                visible: TvFocus.enabled
                x: 16
                width: parent.width - 32
                text: qsTr("Exit App")
                iconName: "power"
                foreground: Theme.textPrimary
                onClicked: Qt.quit()
            }
        }
    }
}
