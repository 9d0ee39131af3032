import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Noxa

// Which version of the item plays, how the picture fits, and which aspect
// ratio the engine forces. A choice shows at once; fit and ratio keep the
// panel open, a source switch closes it.
Flickable {
    id: root
    property var panels: null
    clip: true
    contentHeight: body.implicitHeight + 24
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

    readonly property var fits: [
        { value: 0, label: qsTr("Contain") }, { value: 1, label: qsTr("Cover") },
        { value: 2, label: qsTr("Fill", "video fit") }, { value: 5, label: qsTr("Original", "video fit") } ]
    readonly property var ratios: [
        { value: "Auto", label: qsTr("Auto") }, { value: "16:9", label: "16:9" }, { value: "4:3", label: "4:3" },
        { value: "Fill", label: qsTr("Fill", "aspect ratio") }, { value: "Original", label: qsTr("Original", "aspect ratio") } ]

    ColumnLayout {
        id: body
        y: 8
        width: root.width
        spacing: 0

        SidePanelSectionHeader {
            visible: sources.count > 0
            Layout.fillWidth: true
            text: qsTr("Media Source")
        }
        Repeater {
            id: sources
            model: root.panels ? root.panels.mediaSources : null
            delegate: SidePanelListItem {
                Layout.fillWidth: true
                Layout.leftMargin: 8
                Layout.rightMargin: 8
                iconName: model.selected ? "radioOn" : "radioOff"
                title: model.title
                subtitle: model.subtitle
                isSelected: model.selected
                onTapped: root.panels.chooseMediaSource(model.value)
            }
        }

        SidePanelSectionHeader { Layout.fillWidth: true; text: qsTr("Video Fit") }
        Flow {
            objectName: "videoFitChips"
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.topMargin: 8
            Layout.bottomMargin: 8
            spacing: 8
            Repeater {
                model: root.fits
                delegate: SidePanelOptionChip {
                    required property var modelData
                    label: modelData.label
                    isSelected: root.panels !== null && root.panels.videoFit === modelData.value
                    autofocus: isSelected
                    onTapped: root.panels.chooseVideoFit(modelData.value)
                }
            }
        }
        Item { Layout.preferredHeight: 24 }
        SidePanelSectionHeader { Layout.fillWidth: true; text: qsTr("Aspect Ratio") }
        Flow {
            objectName: "aspectChips"
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.topMargin: 8
            Layout.bottomMargin: 8
            spacing: 8
            Repeater {
                model: root.ratios
                delegate: SidePanelOptionChip {
                    required property var modelData
                    label: modelData.label
                    isSelected: root.panels !== null && root.panels.aspectRatio === modelData.value
                    onTapped: root.panels.chooseAspectRatio(modelData.value)
                }
            }
        }
        Item { Layout.preferredHeight: 16 }
    }
}
