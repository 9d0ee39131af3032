import QtQuick
import Noxa

// The narrow home's settings tab: seven categories; a choice replaces the
// list in place by that page, and every way back (its back control, Escape,
// the remote's and the mouse's Back) brings the list back.
FocusScope {
    id: content
    objectName: "settingsContent"

    property string chosen: ""
    // The category last shown: back on the list, the keys are on its row.
    property string leftCategory: ""
    // Chosen by the keys, they go on in the category's page; back on the
    // list, to the row of the category they left.
    onChosenChanged: KeyboardFocus.partShown(content)

    function backToList() {
        if (chosen === "")
            return
        leftCategory = chosen
        chosen = ""
        // Not moved by the keys (a Back, a click on the back control): the
        // row takes them without a ring while the pointer is in use, so the
        // next Enter opens that category again, never a control of the page
        // that went or of home.
        if (!KeyboardFocus.keyboardInUse)
            Qt.callLater(giveRowBack)
    }
    function giveRowBack() {
        const row = chosen === "" && pane.item ? KeyboardFocus.startIn(pane.item) : null
        if (row)
            row.forceActiveFocus()
    }
    // A category is one step from its list, in every way back (`BackRule`),
    // while the tab's page is on top.
    Keys.onPressed: (event) => {
        if (chosen === "" || (event.key !== Qt.Key_Escape && event.key !== Qt.Key_Back)
                || !BackRule.onTop(content, AppNavigation.navigator))
            return
        const form = TvFocus.enabled ? BackRule.Tv : BackRule.Narrow
        if (BackRule.action(form, BackRule.CategoryPage, BackRule.inputOf(event.key)) === BackRule.ToList) {
            backToList()
            event.accepted = true
        }
    }
    readonly property var categories: AppScope.locale.language.length >= 0 ? SettingsLogic.categories(true) : []

    Rectangle {
        anchors.fill: parent
        color: Theme.pageBackground
    }
    Loader {
        id: pane
        anchors.fill: parent
        focus: true
        sourceComponent: content.chosen === "" ? list : detail
    }

    Component {
        id: list
        SettingsCategoryList {
            categories: content.categories
            autofocusFirst: false
            focusId: content.leftCategory
            onPicked: (category) => content.chosen = category.id
        }
    }
    Component {
        id: detail
        SettingsCategoryDetail {
            categoryId: content.chosen
            mobileContent: true
            autofocusBack: false
            margin: 16 * (TvFocus.enabled ? 1.5 : 1)
            title: {
                const i = SettingsLogic.categoryIds(true).indexOf(content.chosen)
                return i >= 0 ? content.categories[i].title : ""
            }
            onBackRequested: content.backToList()
        }
    }
}
