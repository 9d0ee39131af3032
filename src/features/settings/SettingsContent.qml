import QtQuick
import Noxa

// The narrow home's settings tab: seven categories; a choice replaces the
// list in place by that page, and its back control brings the list back.
FocusScope {
    id: content
    objectName: "settingsContent"

    property string chosen: ""
    // Chosen by the keys, they go on in the category's page; back on the list, to its first row.
    onChosenChanged: KeyboardFocus.partShown(content)
    readonly property var categories: AppScope.locale.language.length >= 0 ? SettingsLogic.categories(true) : []

    Rectangle {
        anchors.fill: parent
        color: Theme.pageBackground
    }
    Loader {
        anchors.fill: parent
        focus: true
        sourceComponent: content.chosen === "" ? list : detail
    }

    Component {
        id: list
        SettingsCategoryList {
            categories: content.categories
            autofocusFirst: false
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
            onBackRequested: content.chosen = ""
        }
    }
}
