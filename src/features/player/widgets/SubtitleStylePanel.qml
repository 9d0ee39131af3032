import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Noxa

// The look of subtitles: size, colours, shadow, stroke and position. Every
// control writes through the subtitle settings notifier at once; the player
// restyles the subtitles on screen from the record it publishes.
Flickable {
    id: root
    objectName: "subtitleStyleTab"
    property var settings: null
    readonly property var st: settings ? settings.state : null
    readonly property var quickColours: ["#000000", "#0000FF", "#00FFFF", "#808080", "#696969", "#A9A9A9", "#008000", "#D3D3D3"]
    readonly property var sizes: ["smaller", "small", "medium", "large", "larger", "extralarge"]
    readonly property var shadows: ["none", "raised", "depressed", "uniform", "dropshadow"]

    function keyText(key) {
        switch (key) {
        case "smaller": return qsTr("Smaller")
        case "small": return qsTr("Small")
        case "medium": return qsTr("Medium")
        case "large": return qsTr("Large")
        case "larger": return qsTr("Larger")
        case "extralarge": return qsTr("Extra Large")
        case "none": return qsTr("None")
        case "raised": return qsTr("Raised")
        case "depressed": return qsTr("Depressed")
        case "uniform": return qsTr("Uniform")
        case "dropshadow": return qsTr("Drop Shadow")
        }
        return key
    }

    clip: true
    contentHeight: body.implicitHeight + 32
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

    component Chip: TvFocusHighlight {
        id: chip
        property string label: ""
        property bool on: false
        signal tapped()
        radius: 4
        desktopKeys: true
        implicitWidth: chipText.implicitWidth + 16
        implicitHeight: chipText.implicitHeight + 8
        onSelected: tapped()
        Rectangle {
            anchors.fill: parent
            radius: 4
            visible: !chip.tvFocused
            color: chip.on ? "#52B54B" : "#424242"
        }
        AppText {
            id: chipText
            anchors.centerIn: parent
            text: chip.label
            font.pixelSize: Theme.labelSmallSize
            font.weight: chip.on ? Font.DemiBold : Font.Normal
            color: chip.tvFocused ? Qt.rgba(0, 0, 0, 0.87) : (chip.on ? "white" : Qt.rgba(1, 1, 1, 0.7))
        }
        MouseArea { anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onClicked: chip.tapped() }
    }
    component Swatches: Flow {
        id: flow
        property string current: ""
        signal picked(string colour)
        spacing: 6
        Repeater {
            model: root.quickColours
            delegate: TvFocusHighlight {
                id: sw
                required property string modelData
                width: 32; height: 32
                radius: 16
                desktopKeys: true
                onSelected: flow.picked(modelData)
                Rectangle {
                    anchors.centerIn: parent
                    width: 28; height: 28; radius: 14
                    color: sw.modelData
                    border.width: flow.current === sw.modelData ? 3 : 2
                    border.color: flow.current === sw.modelData ? "#52B54B" : "#757575"
                }
                MouseArea { anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onClicked: flow.picked(sw.modelData) }
            }
        }
    }
    // A heading wider than the column (the TV theme's title size) takes a
    // second line: the column would otherwise widen every row past its margin.
    component Heading: AppText {
        Layout.fillWidth: true
        wrapMode: Text.WordWrap
        color: "white"
        font.pixelSize: Theme.titleLargeSize
        font.weight: Font.DemiBold
    }
    component Label_: AppText {
        color: "white"
        font.pixelSize: Theme.bodyMediumSize
        Layout.preferredWidth: root.labelWidth
        wrapMode: Text.Wrap
    }
    // The labels beside the chips and swatches share one column.
    readonly property var sideLabels: ({
        textSize: qsTr("Text Size"), textColor: qsTr("Text Color"), shadow: qsTr("Shadow Effect"),
        strokeColor: qsTr("Stroke Color"), background: qsTr("Background Color")
    })
    LabelColumnMetrics {
        id: labelColumn
        font: sizeLabel.font
        labels: Object.values(root.sideLabels)
        maximum: body.width / 2
    }
    readonly property real labelWidth: labelColumn.columnWidth

    ColumnLayout {
        id: body
        objectName: "subtitleStyleBody"
        x: 20
        y: 16
        width: root.width - 40
        spacing: 16

        Heading { text: qsTr("Quick Adjust") }

        RowLayout {
            Layout.fillWidth: true
            Label_ { id: sizeLabel; text: root.sideLabels.textSize }
            Flow {
                Layout.fillWidth: true
                spacing: 4
                Repeater {
                    model: root.sizes
                    delegate: Chip {
                        required property string modelData
                        label: root.keyText(modelData)
                        on: root.st !== null && root.st.textSize === modelData
                        onTapped: root.settings.updateTextSize(modelData)
                    }
                }
            }
        }
        RowLayout {
            Layout.fillWidth: true
            Label_ { text: root.sideLabels.textColor }
            Swatches {
                objectName: "textColourSwatches"
                Layout.fillWidth: true
                current: root.st ? root.st.textColor : ""
                onPicked: (c) => root.settings.updateTextColor(c)
            }
        }
        RowLayout {
            Layout.fillWidth: true
            Label_ { text: root.sideLabels.shadow }
            Flow {
                Layout.fillWidth: true
                spacing: 4
                Repeater {
                    model: root.shadows
                    delegate: Chip {
                        required property string modelData
                        label: root.keyText(modelData)
                        on: root.st !== null && root.st.dropShadow === modelData
                        onTapped: root.settings.updateDropShadow(modelData)
                    }
                }
            }
        }
        RowLayout {
            Layout.fillWidth: true
            Label_ { text: root.sideLabels.strokeColor }
            Swatches {
                Layout.fillWidth: true
                current: root.st ? root.st.borderColor : ""
                onPicked: (c) => root.settings.updateBorderColor(c)
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 8
            RowLayout {
                Layout.fillWidth: true
                Label_ { text: qsTr("Stroke Width"); Layout.fillWidth: true }
                AppText {
                    text: (root.st ? root.st.borderSize : 0).toFixed(1) + "px"
                    color: "#52B54B"; font.pixelSize: Theme.labelLargeSize; font.weight: Font.Medium
                }
            }
            PlayerSlider {
                objectName: "strokeWidthSlider"
                remoteStop: true
                Layout.fillWidth: true
                from: 0; to: 5; stepSize: 0.5
                value: root.st ? root.st.borderSize : 0
                onMoved: root.settings.updateBorderSize(value)
            }
        }
        RowLayout {
            Layout.fillWidth: true
            Label_ { text: root.sideLabels.background }
            Swatches {
                Layout.fillWidth: true
                current: root.st ? root.st.textBackground : ""
                onPicked: (c) => root.settings.updateTextBackground(c)
            }
        }

        Item { Layout.preferredHeight: 8 }
        Heading { text: qsTr("Position Settings") }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 8
            RowLayout {
                Layout.fillWidth: true
                Label_ { text: qsTr("Bottom Position"); Layout.fillWidth: true }
                AppText {
                    text: (root.st ? root.st.positionBottom : 0) + "%"
                    color: "#52B54B"; font.pixelSize: Theme.labelLargeSize; font.weight: Font.Medium
                }
            }
            PlayerSlider {
                objectName: "bottomPositionSlider"
                remoteStop: true
                Layout.fillWidth: true
                from: 0; to: 60; stepSize: 5
                value: root.st ? root.st.positionBottom : 0
                onMoved: root.settings.updatePositionBottom(Math.round(value))
            }
        }
    }
}
