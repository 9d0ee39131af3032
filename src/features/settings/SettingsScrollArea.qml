import QtQuick
import QtQuick.Controls
import Noxa

// The scrolling area that holds one category's page with a margin on every
// side; the page gets at least the visible height, so short pages fill it.
Flickable {
    id: area
    objectName: "settingsScrollArea"

    property string categoryId
    property bool mobileContent: false
    property real margin: 24
    readonly property Item categoryPage: holder.page
    // The keys start in the category's page, past the header and sidebar.
    readonly property bool keysStartHere: true

    clip: true
    contentWidth: width
    contentHeight: Math.max(holder.implicitHeight, height - 2 * margin) + 2 * margin
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

    // A new category starts at the top.
    onCategoryIdChanged: contentY = 0

    SettingsCategoryPage {
        id: holder
        x: area.margin
        y: area.margin
        width: area.width - 2 * area.margin
        categoryId: area.categoryId
        mobileContent: area.mobileContent
    }
}
