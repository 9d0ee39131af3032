import QtQuick
import Noxa

// All, Series and Movies as pills; on TV each is a focus target.
Row {
    id: tabs
    objectName: "searchCategoryTabs"

    property int selected: SearchCategory.All
    property real scale_: 1
    property bool tvForm: false

    signal chosen(int category)

    topPadding: 8 * scale_
    bottomPadding: 8 * scale_
    spacing: 8 * scale_

    Repeater {
        model: [SearchCategory.All, SearchCategory.Series, SearchCategory.Movie]
        delegate: TvFocusHighlight {
            id: tab
            required property int modelData
            readonly property bool isSelected: tabs.selected === modelData
            objectName: "search_category_" + modelData
            // The remote reaches the tabs in the TV form only; the keyboard
            // everywhere outside TV mode.
            focusable: tabs.tvForm || !TvFocus.enabled
            desktopKeys: true
            radius: 20
            width: pill.width
            height: pill.height
            onSelected: tabs.chosen(modelData)

            Rectangle {
                id: pill
                width: label.implicitWidth + 32 * tabs.scale_
                height: label.implicitHeight + 16 * tabs.scale_
                radius: tabs.tvForm ? 16 : 20
                color: tab.isSelected && !tab.tvFocused ? Qt.rgba(1, 1, 1, 0.15) : "transparent"
                Behavior on color { ColorAnimation { duration: 200; easing.type: Easing.InOutQuad } }
                AppText {
                    id: label
                    anchors.centerIn: parent
                    text: [qsTr("All"), qsTr("Series"), qsTr("Movies")][tab.modelData]
                    color: tab.tvFocused ? Qt.rgba(0, 0, 0, 0.87)
                                         : tab.isSelected ? "white" : Qt.rgba(1, 1, 1, 0.6)
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.bodyMediumSize * tabs.scale_
                    font.weight: tab.isSelected ? Font.DemiBold : Font.Normal
                }
            }
            TapHandler { onTapped: tabs.chosen(tab.modelData) }
        }
    }
}
