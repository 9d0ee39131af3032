import QtQuick
import QtQuick.Layouts
import Noxa

// The bar at the top of every browsing page. Desktop: back, home and menu
// buttons, the logo or the page title, the page tabs, then search, the user
// menu, settings and the full-screen toggle. TV: the same enlarged, with the
// clock and without settings and full screen. Narrow (`isMobile`): menu,
// logo or title, the user menu, and the tabs on a row of their own.
Item {
    id: header
    objectName: "appHeader"

    // "logo", "title" or "minimal".
    property string mode: "logo"
    property string title
    property bool showBackButton: false
    property bool showHomeButton: false
    property bool showMenuButton: true
    property int selectedTabIndex: 0
    property var tabs: []
    property bool isMobile: false
    property bool showSearch: true
    property bool transparent: false
    // Whether the page handles these; a button without a handler is not shown.
    property bool canSearch: AppNavigation.revision >= 0 && AppNavigation.has("search")
    property bool canOpenSettings: AppNavigation.revision >= 0 && AppNavigation.has("settings")
    property bool updateAvailable: AppScope.updates.hasRelease

    signal backRequested()
    signal homeRequested()
    signal menuRequested()
    signal searchRequested()
    signal settingsRequested()
    signal tabClicked(int index)
    signal updateBadgeClicked()

    readonly property real unit: TvFocus.enabled && !isMobile ? 1.5 : 1

    // The check runs once, when the first header is built after sign-in.
    Component.onCompleted: AppScope.updates.ensureChecked()
    onUpdateBadgeClicked: updateDialog.open()

    TvDialog {
        id: updateDialog
        objectName: "updateDialog"
        contentComponent: Component {
            UpdateDialog { onCloseRequested: updateDialog.done(undefined) }
        }
    }
    readonly property bool windowFullscreen: AppScope.fullscreen

    width: parent ? parent.width : 800
    implicitHeight: isMobile ? 56 + (tabs.length > 0 ? 44 : 0) : 56 * unit
    height: implicitHeight

    Rectangle {
        anchors.fill: parent
        color: Theme.pageBackground
        visible: !header.transparent
    }

    // Logo with the product name and the update dot.
    component Logo: Row {
        id: logo
        property real unit: 1
        spacing: 8 * unit
        NoxaLogo {
            size: 24 * logo.unit
            showName: false
            anchors.verticalCenter: parent.verticalCenter
        }
        AppText {
            text: "noxa"
            color: Theme.textPrimary
            font.family: Theme.fontFamily
            font.pixelSize: 18 * logo.unit
            font.weight: Font.Bold
            anchors.verticalCenter: parent.verticalCenter
        }
        // In TV mode the dot is a focus target of its own, so the remote
        // reaches the update dialog too.
        TvFocusHighlight {
            objectName: "updateBadge"
            visible: header.updateAvailable
            focusable: visible
            desktopKeys: true
            width: (TvFocus.enabled ? 20 : 8) * logo.unit
            height: width
            radius: width / 2
            padding: TvFocus.enabled ? 6 * logo.unit : 0
            anchors.verticalCenter: parent.verticalCenter
            onSelected: header.updateBadgeClicked()
            Rectangle {
                anchors.centerIn: parent
                width: 8 * logo.unit
                height: width
                radius: width / 2
                color: "#E53935"
            }
            MouseArea {
                anchors.fill: parent
                anchors.margins: -6
                cursorShape: Qt.PointingHandCursor
                onClicked: header.updateBadgeClicked()
            }
        }
    }

    RowLayout {
        id: desktopRow
        visible: !header.isMobile
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: 56 * header.unit
        anchors.leftMargin: 8 * header.unit
        anchors.rightMargin: 12 * header.unit
        spacing: 4 * header.unit

        HeaderIconButton {
            objectName: "headerBack"
            visible: header.showBackButton
            iconName: "arrow_back"
            tooltip: qsTr("Back")
            onClicked: header.backRequested()
        }
        HeaderIconButton {
            objectName: "headerHome"
            visible: header.showHomeButton
            iconName: "home"
            tooltip: qsTr("Home")
            onClicked: header.homeRequested()
        }
        HeaderIconButton {
            id: menuButton
            objectName: "headerMenu"
            visible: header.showMenuButton
            iconName: "menu"
            tooltip: qsTr("Open navigation menu")
            onClicked: header.menuRequested()
        }
        Item {
            visible: header.mode === "logo"
            Layout.preferredWidth: Math.min(160 * header.unit, desktopLogo.implicitWidth + 8)
            Layout.preferredHeight: 28 * header.unit
            Layout.leftMargin: 4
            Logo {
                id: desktopLogo
                unit: header.unit
                anchors.verticalCenter: parent.verticalCenter
            }
            MouseArea {
                // The keyboard opens the menu with the menu button beside it.
                readonly property Item keyboardTwin: menuButton
                anchors.fill: parent
                z: -1
                cursorShape: Qt.PointingHandCursor
                onClicked: header.menuRequested()
            }
        }
        AppText {
            objectName: "headerTitle"
            visible: header.mode === "title" && header.title !== ""
            Layout.fillWidth: true
            Layout.leftMargin: 8
            text: header.title
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: Theme.textPrimary
            font.family: Theme.fontFamily
            font.pixelSize: Theme.appBarTitleSize * header.unit
            font.weight: Font.DemiBold
        }
        Item { Layout.fillWidth: true }
        HeaderTabStrip {
            objectName: "headerTabs"
            // An empty pill reads as a glitch; pages without tabs show none.
            visible: header.tabs.length > 0
            tabs: header.tabs
            selectedIndex: header.selectedTabIndex
            onTabClicked: (index) => header.tabClicked(index)
        }
        Item { Layout.fillWidth: true }

        TvClock { Layout.rightMargin: 8 }
        HeaderIconButton {
            objectName: "headerSearch"
            visible: header.showSearch && header.canSearch
            iconName: "search"
            tooltip: qsTr("Search")
            onClicked: header.searchRequested()
        }
        UserAvatarDropdown { objectName: header.isMobile ? "" : "userAvatarButton" }
        HeaderIconButton {
            objectName: "headerSettings"
            visible: header.canOpenSettings && !TvFocus.enabled
            iconName: "settings"
            tooltip: qsTr("Settings")
            onClicked: header.settingsRequested()
        }
        HeaderIconButton {
            objectName: "headerFullscreen"
            visible: !TvFocus.enabled
            iconName: header.windowFullscreen ? "fullscreen_exit" : "fullscreen"
            tooltip: header.windowFullscreen ? qsTr("Exit Fullscreen") : qsTr("Fullscreen")
            onClicked: AppScope.toggleWindowFullscreen(header.Window.window)
        }
    }

    Column {
        visible: header.isMobile
        anchors.left: parent.left
        anchors.right: parent.right

        RowLayout {
            width: parent.width
            height: 56
            spacing: 4
            HeaderIconButton {
                objectName: "headerMenuNarrow"
                visible: header.showMenuButton
                Layout.leftMargin: 4
                iconName: "menu"
                onClicked: header.menuRequested()
            }
            Logo {
                visible: header.mode === "logo"
                unit: 28 / 24
                Layout.leftMargin: 4
            }
            AppText {
                visible: header.mode === "title" && header.title !== ""
                Layout.fillWidth: true
                text: header.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: Theme.textPrimary
                font.family: Theme.fontFamily
                font.pixelSize: Theme.appBarTitleSize
                font.weight: Font.DemiBold
            }
            Item { Layout.fillWidth: true }
            UserAvatarDropdown {
                objectName: header.isMobile ? "userAvatarButton" : ""
                size: 14
                Layout.rightMargin: 8
            }
        }
        Item {
            visible: header.tabs.length > 0
            width: parent.width
            height: 44
            HeaderTabStrip {
                anchors.centerIn: parent
                tabs: header.tabs
                selectedIndex: header.selectedTabIndex
                onTabClicked: (index) => header.tabClicked(index)
            }
        }
    }
}
