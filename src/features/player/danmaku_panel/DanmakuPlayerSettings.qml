import QtQuick
import Noxa

// The in-player comment panel: header, the three-way tab switch and the
// selected tab. One DanmakuPanelController per panel, so each opening starts
// afresh and work finishing after the close finds nothing to change.
TvFocusGroup {
    id: root
    objectName: "danmakuPlayerSettings"
    property var helper: null
    readonly property real s: TvFocus.enabled ? 1.5 : 1
    readonly property alias panel: panelState

    signal closeRequested()

    // The height the first tab needs to show whole under the header and the
    // tabs; the box grows to it where the window lets it. The last one
    // measured stands while another tab shows, so the box keeps its size.
    property real infoTabHeight: 0
    readonly property real wholeInfoHeight: headerColumn.height + infoTabHeight

    DanmakuPanelController {
        id: panelState
        helper: root.helper
    }

    // A tap that no control takes closes the panel.
    MouseArea {
        anchors.fill: parent
        onClicked: root.closeRequested()
    }

    Column {
        id: headerColumn
        width: parent.width

        // Header. The title takes a second line rather than run under the
        // close button (a narrow window).
        Item {
            width: parent.width
            height: Math.max(56 * root.s, title.implicitHeight + 16 * root.s)
            Rectangle {
                anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
                height: 1
                color: Qt.rgba(1, 1, 1, 0.1)
            }
            Row {
                anchors { left: parent.left; leftMargin: 16 * root.s; verticalCenter: parent.verticalCenter }
                spacing: 10 * root.s
                PlayerIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "danmakuSettings"
                    color: "#52B54B"
                    implicitWidth: 24 * root.s
                    implicitHeight: 24 * root.s
                }
                AppText {
                    id: title
                    objectName: "danmakuPanelTitle"
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, headerColumn.width - (16 + 24 + 10 + 8 + 32 + 8) * root.s)
                    wrapMode: Text.Wrap
                    text: qsTr("Danmaku Settings")
                    color: "white"
                    font.pixelSize: Theme.fontSize(Theme.TitleLarge)
                    font.weight: Font.DemiBold
                }
            }
            DanmakuPanelFocusBox {
                id: closeButton
                objectName: "danmakuPanelClose"
                anchors { right: parent.right; rightMargin: 8 * root.s; verticalCenter: parent.verticalCenter }
                width: 32 * root.s
                height: 32 * root.s
                radius: 16 * root.s
                onActivated: root.closeRequested()
                AppIcon {
                    anchors.centerIn: parent
                    name: "close"
                    size: 22 * root.s
                    color: closeButton.tvFocused ? Qt.rgba(0, 0, 0, 0.87) : Qt.rgba(1, 1, 1, 0.7)
                }
            }
        }

        // Tab switch. A name wider than its third of the bar takes a second
        // line ("Style Settings" in a narrow window), and the bar grows.
        Item {
            width: parent.width
            readonly property real labelHeight: {
                let tallest = 0
                for (let i = 0; i < segments.count; ++i) {
                    const segment = segments.itemAt(i)
                    if (segment)
                        tallest = Math.max(tallest, segment.labelHeight)
                }
                return tallest
            }
            height: Math.max(36 * root.s, labelHeight + 8 * root.s) + 24 * root.s
            Rectangle {
                id: bar
                anchors { fill: parent; leftMargin: 16 * root.s; rightMargin: 16 * root.s; topMargin: 12 * root.s; bottomMargin: 12 * root.s }
                radius: 8
                color: "#2A2A2A"
                Row {
                    anchors.fill: parent
                    anchors.margins: 2
                    Repeater {
                        id: segments
                        model: [qsTr("Danmaku Info"), qsTr("Style Settings"), qsTr("Manual Match")]
                        delegate: DanmakuPanelFocusBox {
                            id: segment
                            required property int index
                            required property string modelData
                            readonly property bool current: panelState.selectedTab === index
                            readonly property real labelHeight: segmentLabel.implicitHeight
                            objectName: "danmakuPanelTab" + index
                            TvFocusOrder.order: index
                            autofocus: index === 0
                            width: (bar.width - 4) / 3
                            height: parent.height
                            radius: 6
                            onActivated: panelState.selectedTab = index
                            Rectangle {
                                anchors.fill: parent
                                radius: 6
                                visible: segment.current && !segment.tvFocused
                                color: "#52B54B"
                            }
                            AppText {
                                id: segmentLabel
                                anchors.centerIn: parent
                                width: parent.width - 8
                                horizontalAlignment: Text.AlignHCenter
                                wrapMode: Text.Wrap
                                text: segment.modelData
                                font.pixelSize: TvFocus.enabled ? Theme.bodyMediumSize : 13
                                font.weight: segment.current ? Font.Medium : Font.Normal
                                color: segment.tvFocused ? Qt.rgba(0, 0, 0, 0.87) : segment.current ? "white" : "#999999"
                            }
                        }
                    }
                }
            }
        }
    }

    Loader {
        id: tab
        objectName: "danmakuPanelTabContent"
        anchors { left: parent.left; right: parent.right; top: headerColumn.bottom; bottom: parent.bottom }
        sourceComponent: panelState.selectedTab === 0 ? infoTab : panelState.selectedTab === 1 ? styleTab : matchTab
    }
    Component {
        id: infoTab
        DanmakuPanelInfoTab {
            panel: panelState
            s: root.s
            onTapOutside: root.closeRequested()
            onContentHeightChanged: root.infoTabHeight = contentHeight
            Component.onCompleted: root.infoTabHeight = contentHeight
        }
    }
    Component { id: styleTab; DanmakuPanelStyleTab { panel: panelState; s: root.s; onTapOutside: root.closeRequested() } }
    Component { id: matchTab; DanmakuPanelMatchTab { panel: panelState; s: root.s; onTapOutside: root.closeRequested() } }
}
