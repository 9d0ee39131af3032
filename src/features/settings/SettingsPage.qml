import QtQuick
import QtQuick.Controls
import Noxa

// The settings page in one of three forms, chosen anew whenever the layout
// mode or the width changes: a sidebar with a title filter beside the chosen
// page (desktop), a list whose rows push a page each (narrow), or a
// full-window list that gives way to the chosen page (TV). The selection,
// TV choice and filter live as long as the page and survive a change of form.
FocusScope {
    id: page
    objectName: "settingsPage"

    property int selectedIndex: 0
    property string tvSelection: ""
    // The category last opened on TV: the list comes back on its row.
    property string tvLastCategory: ""
    onTvSelectionChanged: if (tvSelection !== "") tvLastCategory = tvSelection
    property string filterText: ""

    readonly property bool tvForm: AppScope.tvMode
    readonly property bool mobileForm: !tvForm && ResponsiveUtils.isMobile(width)
    // Titles follow the language at once. The language is read in a condition,
    // not as the left side of a comma: the compiled binding drops an unused
    // operand, and with it the dependency.
    readonly property var categories: AppScope.locale.language.length >= 0 ? SettingsLogic.categories(false) : []
    readonly property var filtered: AppScope.locale.language.length >= 0 ? SettingsLogic.filterCategories(filterText) : []
    readonly property var selectedCategory: categories[selectedIndex]

    function close() {
        if (StackView.view)
            StackView.view.popPage()
    }
    function openCategoryPage(category) {
        if (StackView.view)
            StackView.view.pushPage(categoryRoute, { categoryId: category.id, title: category.title },
                                    PageTransitions.SharedAxis)
    }

    // Opened from the drawer, the page's own first focus comes while the
    // drawer still holds the remote; the keeper gives it the first control
    // once the way here has ended, and gives the remote back after a page
    // above.
    TvPageFocusReturn { page: page }

    Rectangle {
        anchors.fill: parent
        color: Theme.pageBackground
    }

    Column {
        anchors.fill: parent
        EmbyTitleBar {
            id: titleBar
            // In a narrow window too: the window has no system frame.
            visible: !page.tvForm
            width: parent.width
            height: visible ? implicitHeight : 0
        }
        Loader {
            id: form
            width: parent.width
            height: parent.height - titleBar.height
            focus: true
            sourceComponent: page.tvForm ? tvFormComponent : page.mobileForm ? mobileFormComponent : desktopFormComponent
        }
    }

    // ---- desktop: sidebar and content ----
    Component {
        id: desktopFormComponent
        Row {
            objectName: "settingsDesktopForm"
            Rectangle {
                width: 240
                height: parent.height
                color: "#1C1C1C"
                Column {
                    id: side
                    anchors.fill: parent
                    anchors.margins: 16
                    spacing: 16
                    NoxaLogo {
                        size: 24
                    }
                    AppTextField {
                        id: search
                        objectName: "settingsSearch"
                        width: parent.width
                        height: 38
                        leftPadding: 36
                        topPadding: 0
                        bottomPadding: 0
                        font.pixelSize: Theme.bodyMediumSize
                        placeholderText: qsTr("Search")
                        text: page.filterText
                        onTextEdited: page.filterText = text
                        background: Rectangle { radius: 8; color: "#2A2A2A" }
                        AppIcon {
                            anchors.left: parent.left
                            anchors.leftMargin: 10
                            anchors.verticalCenter: parent.verticalCenter
                            name: "search"
                            size: 18
                            color: Theme.textSecondary
                        }
                    }
                    ListView {
                        objectName: "settingsSidebar"
                        // The remote moves between the cells; the view takes no arrows of its own.
                        keyNavigationEnabled: !TvFocus.enabled
                        width: parent.width
                        height: parent.height - y
                        clip: true
                        spacing: 4
                        model: page.filtered
                        delegate: TvFocusHighlight {
                            id: entry
                            required property int modelData
                            readonly property var category: page.categories[modelData]
                            readonly property bool marked: modelData === page.selectedIndex
                            objectName: "settingsSidebarRow_" + category.id
                            width: ListView.view.width
                            height: 44
                            radius: 8
                            desktopKeys: true
                            // Chosen by the keys, they go on in the chosen page.
                            onSelected: {
                                choose()
                                KeyboardFocus.partShown(categoryContent)
                            }
                            function choose() {
                                const i = SettingsLogic.categoryIndex(entry.category.id)
                                if (i >= 0)
                                    page.selectedIndex = i
                            }
                            Rectangle {
                                anchors.fill: parent
                                radius: 8
                                color: entry.marked ? Theme.accent : (entryPointer.hovered ? Qt.rgba(1, 1, 1, 0.05) : "transparent")
                            }
                            SettingsCategoryIcon {
                                id: icon
                                anchors.left: parent.left
                                anchors.leftMargin: 12
                                anchors.verticalCenter: parent.verticalCenter
                                iconName: entry.category.icon
                                size: 22
                                color: entry.marked ? "white" : Theme.textSecondary
                            }
                            AppText {
                                anchors.left: icon.right
                                anchors.leftMargin: 12
                                anchors.right: parent.right
                                anchors.verticalCenter: parent.verticalCenter
                                text: entry.category.title
                                elide: Text.ElideRight
                                color: entry.marked ? "white" : Theme.textPrimary
                                font.family: Theme.fontFamily
                                font.pixelSize: Theme.bodyMediumSize
                                font.weight: entry.marked ? Font.Medium : Font.Normal
                            }
                            MouseArea {
                                id: hover
                                // Read from the pointer's place at every move (see TvScaleFocus).
                                HoverHandler { id: entryPointer }
                                anchors.fill: parent
                                hoverEnabled: true
                                cursorShape: Qt.PointingHandCursor
                                onClicked: entry.choose()
                            }
                        }
                    }
                }
            }
            Column {
                width: parent.width - 240
                height: parent.height
                AppHeader {
                    id: header
                    width: parent.width
                    mode: "title"
                    title: page.selectedCategory ? page.selectedCategory.title : ""
                    showBackButton: true
                    showHomeButton: true
                    showMenuButton: false
                    canOpenSettings: false
                    onBackRequested: page.close()
                    onHomeRequested: AppNavigation.goHome()
                    onSearchRequested: AppNavigation.openSearch()
                }
                SettingsScrollArea {
                    id: categoryContent
                    width: parent.width
                    height: parent.height - header.height
                    margin: 24
                    categoryId: page.selectedCategory ? page.selectedCategory.id : ""
                }
            }
        }
    }

    // ---- narrow: a list whose rows push a page each ----
    Component {
        id: mobileFormComponent
        Column {
            objectName: "settingsMobileForm"
            Item {
                width: parent.width
                height: 56
                HeaderIconButton {
                    id: back
                    anchors.left: parent.left
                    anchors.leftMargin: 4
                    anchors.verticalCenter: parent.verticalCenter
                    iconName: "arrow_back"
                    onClicked: page.close()
                }
                AppText {
                    anchors.left: back.right
                    anchors.leftMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("Settings")
                    color: Theme.textPrimary
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.titleLargeSize
                    font.weight: Font.Medium
                }
            }
            Rectangle { width: parent.width; height: 1; color: Theme.dividerColor }
            SettingsCategoryList {
                width: parent.width
                height: parent.height - 57
                categories: page.categories
                onPicked: (category) => page.openCategoryPage(category)
            }
        }
    }

    // ---- TV: the list, or the chosen page ----
    Component {
        id: tvFormComponent
        TvFocusGroup {
            objectName: "settingsTvForm"
            focus: true
            Loader {
                anchors.fill: parent
                focus: true
                sourceComponent: page.tvSelection === "" ? tvList : tvDetail
            }
        }
    }
    Component {
        id: tvList
        Column {
            objectName: "settingsTvList"
            Item {
                width: parent.width
                height: 56 * 1.5
                TvFocusHighlight {
                    id: tvBack
                    objectName: "settingsTvBack"
                    anchors.left: parent.left
                    anchors.leftMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    width: 48 * 1.5
                    height: width
                    radius: 24
                    autofocus: page.tvLastCategory === ""
                    onSelected: page.close()
                    AppIcon {
                        anchors.centerIn: parent
                        name: "arrow_back"
                        color: tvBack.contentColor
                        MouseArea { anchors.fill: parent; onClicked: page.close() }
                    }
                }
                AppText {
                    anchors.left: tvBack.right
                    anchors.leftMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("Settings")
                    color: Theme.textPrimary
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.titleLargeSize
                    font.weight: Font.Medium
                }
            }
            Rectangle { width: parent.width; height: 1; color: Theme.dividerColor }
            SettingsCategoryList {
                width: parent.width
                height: parent.height - 56 * 1.5 - 1
                categories: page.categories
                focusId: page.tvLastCategory
                onPicked: (category) => page.tvSelection = category.id
            }
        }
    }
    Component {
        id: tvDetail
        SettingsCategoryDetail {
            objectName: "settingsTvDetail"
            categoryId: page.tvSelection
            title: {
                const i = SettingsLogic.categoryIndex(page.tvSelection)
                return i >= 0 ? page.categories[i].title : ""
            }
            margin: 24 * 1.5
            onBackRequested: page.tvSelection = ""
            // Every way back leads to the category list, as the back control
            // does, not out of the settings (`BackRule`); a pop-up or a field
            // that takes Back for itself has it first.
            Keys.onPressed: (event) => {
                if ((event.key === Qt.Key_Escape || event.key === Qt.Key_Back)
                        && BackRule.action(BackRule.Tv, BackRule.CategoryPage, BackRule.inputOf(event.key))
                           === BackRule.ToList) {
                    page.tvSelection = ""
                    event.accepted = true
                }
            }
        }
    }

    // ---- the page a narrow row pushes ----
    Component {
        id: categoryRoute
        FocusScope {
            id: route
            objectName: "settingsCategoryRoute"
            property string categoryId
            property string title
            Rectangle { anchors.fill: parent; color: Theme.pageBackground }
            EmbyTitleBar {
                id: routeTitleBar
                anchors.top: parent.top
                height: visible ? implicitHeight : 0
            }
            SettingsCategoryDetail {
                anchors.fill: parent
                anchors.topMargin: routeTitleBar.height
                focus: true
                categoryId: route.categoryId
                title: {
                    const i = SettingsLogic.categoryIndex(route.categoryId)
                    return AppScope.locale.language.length >= 0 ? (i >= 0 ? SettingsLogic.categories(false)[i].title : route.title) : ""
                }
                margin: 16
                onBackRequested: if (route.StackView.view) route.StackView.view.popPage()
            }
        }
    }
}
