import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Noxa

// Two tabs: the subtitle tracks (with "off" first) and the subtitle style.
// A choice is marked at once and the panel stays open; changes made elsewhere
// move the mark.
ColumnLayout {
    id: root
    property var panels: null
    property var styleSettings: null
    readonly property int tab: panels ? panels.subtitleTab : 0
    spacing: 8

    RowLayout {
        Layout.fillWidth: true
        Layout.leftMargin: 20
        Layout.rightMargin: 20
        Layout.topMargin: 12
        spacing: 8
        Repeater {
            model: [qsTr("Subtitle"), qsTr("Style Settings")]
            delegate: TvFocusHighlight {
                id: tabItem
                required property int index
                required property string modelData
                objectName: "subtitleTab" + index
                Layout.fillWidth: true
                implicitWidth: tabLabel.implicitWidth + 24
                implicitHeight: tabLabel.implicitHeight + 20
                radius: 8
                desktopKeys: true
                onSelected: root.panels.subtitleTab = index
                Rectangle {
                    anchors.fill: parent
                    radius: 8
                    visible: !tabItem.tvFocused
                    color: root.tab === tabItem.index ? "#52B54B" : Qt.rgba(1, 1, 1, tabAreaPointer.hovered ? 0.1 : 0.06)
                }
                AppText {
                    id: tabLabel
                    anchors.centerIn: parent
                    text: tabItem.modelData
                    color: tabItem.tvFocused ? Qt.rgba(0, 0, 0, 0.87) : "white"
                    font.pixelSize: 14
                    font.weight: root.tab === tabItem.index ? Font.DemiBold : Font.Normal
                }
                MouseArea {
                    id: tabArea
                    // Read from the pointer's place at every move (see TvScaleFocus).
                    HoverHandler { id: tabAreaPointer }
                    anchors.fill: parent
                    hoverEnabled: true
                    cursorShape: Qt.PointingHandCursor
                    onClicked: root.panels.subtitleTab = tabItem.index
                }
            }
        }
    }

    ListView {
        // The remote moves between rows through their focus, not the list's current row.
        keyNavigationEnabled: false
        id: list
        objectName: "subtitleTrackList"
        visible: root.tab === 0
        Layout.fillWidth: true
        Layout.fillHeight: true
        clip: true
        topMargin: 4
        bottomMargin: 8
        spacing: 2
        model: root.panels ? root.panels.subtitleTracks : null
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
        delegate: SidePanelListItem {
            width: ListView.view.width - 16
            x: 8
            iconName: model.selected ? "radioOn" : "radioOff"
            title: model.title
            isSelected: model.selected
            autofocus: model.selected
            onTapped: root.panels.chooseSubtitleTrack(model.value)
        }
    }

    SubtitleStylePanel {
        visible: root.tab === 1
        Layout.fillWidth: true
        Layout.fillHeight: true
        settings: root.styleSettings
    }
}
