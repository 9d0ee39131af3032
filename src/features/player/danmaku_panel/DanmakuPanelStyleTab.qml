import QtQuick
import Noxa

// Second tab: four sliders and three hide switches. Every change is written
// to the comment settings and restyles the comments on screen at once.
Flickable {
    id: root
    objectName: "danmakuStyleTab"
    property var panel: null
    property real s: 1
    signal tapOutside()

    clip: true
    contentWidth: width
    contentHeight: column.implicitHeight + 32 * s
    boundsBehavior: Flickable.StopAtBounds
    // Under the content: a tap that no control takes reaches it.
    MouseArea {
        width: root.width
        height: Math.max(root.height, root.contentHeight)
        onClicked: root.tapOutside()
    }

    readonly property var sliders: [
        { slider: DanmakuPanelController.OpacitySlider, label: qsTr("Opacity") },
        { slider: DanmakuPanelController.FontSizeSlider, label: qsTr("Font Size") },
        { slider: DanmakuPanelController.SpeedSlider, label: qsTr("Speed") },
        { slider: DanmakuPanelController.AreaSlider, label: qsTr("Display Area") }
    ]

    Column {
        id: column
        x: 16 * root.s
        y: 16 * root.s
        width: root.width - 32 * root.s
        spacing: 12 * root.s

        AppText {
            text: qsTr("Display Settings")
            color: "white"
            font.pixelSize: TvFocus.enabled ? Theme.titleMediumSize : Theme.labelLargeSize
            font.weight: Font.DemiBold
        }
        Grid {
            id: grid
            width: parent.width
            columns: 2
            spacing: 12 * root.s
            Repeater {
                model: root.sliders
                delegate: DanmakuPanelSliderCard {
                    required property var modelData
                    required property int index
                    objectName: "danmakuSlider" + index
                    width: (grid.width - grid.spacing) / 2
                    panel: root.panel
                    slider: modelData.slider
                    label: modelData.label
                    s: root.s
                    autofocus: index === 0
                }
            }
        }
        Item { width: 1; height: 8 * root.s }
        AppText {
            text: qsTr("Filter Settings")
            color: "white"
            font.pixelSize: TvFocus.enabled ? Theme.titleMediumSize : Theme.labelLargeSize
            font.weight: Font.DemiBold
        }
        Flow {
            width: parent.width
            spacing: 10 * root.s
            Repeater {
                model: [
                    { block: DanmakuPanelController.BlockTop, label: qsTr("Hide Top"), icon: "vertical_align_top" },
                    { block: DanmakuPanelController.BlockBottom, label: qsTr("Hide Bottom"), icon: "vertical_align_bottom" },
                    { block: DanmakuPanelController.BlockScroll, label: qsTr("Hide Scrolling"), icon: "swap_horiz" }
                ]
                delegate: DanmakuPanelChip {
                    required property var modelData
                    readonly property bool isOn: !root.panel ? false
                        : modelData.block === DanmakuPanelController.BlockTop ? root.panel.blockTop
                        : modelData.block === DanmakuPanelController.BlockBottom ? root.panel.blockBottom
                        : root.panel.blockScroll
                    objectName: "danmakuBlock" + modelData.block
                    s: root.s
                    iconName: modelData.icon
                    label: modelData.label
                    checked: isOn
                    onActivated: root.panel.setBlock(modelData.block, !isOn)
                }
            }
        }
    }
}
