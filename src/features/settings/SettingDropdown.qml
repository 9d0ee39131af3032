import QtQuick
import QtQuick.Controls
import Noxa

// A titled choice among `options` ({value, label} entries). It shows the
// value it is given and reports every choice through `chosen`, also the
// current one. Desktop: a drop-down field; TV: a focusable box that opens a
// sheet listing every option with the current one marked.
Column {
    id: row

    property string title
    property string description
    property var value
    property var options: []

    signal chosen(var value)

    readonly property int currentIndex: SettingsLogic.optionIndex(options, value)
    readonly property string currentLabel: value === undefined ? "" : SettingsLogic.optionLabel(options, value)

    width: parent ? parent.width : 400
    spacing: 8
    bottomPadding: 8

    AppText {
        text: row.title
        width: parent.width
        wrapMode: Text.Wrap
        color: Theme.textPrimary
        font.family: Theme.fontFamily
        font.pixelSize: Theme.labelLargeSize
        font.weight: Font.Medium
    }

    ComboBox {
        id: combo
        objectName: "settingDropdownCombo"
        visible: !TvFocus.enabled
        width: parent.width
        implicitHeight: 44
        model: row.options
        textRole: "label"
        currentIndex: row.currentIndex
        displayText: row.currentIndex >= 0 ? row.currentLabel : ""
        onActivated: (index) => row.chosen(row.options[index].value)

        background: Rectangle {
            radius: 8
            color: "#272727"
            // While the list is open its row holds the one ring.
            FocusRing {
                anchors.fill: parent
                radius: 8
                shown: combo.activeFocus && !combo.popup.visible
            }
        }
        contentItem: AppText {
            leftPadding: 12
            rightPadding: combo.indicator.width + 8
            verticalAlignment: Text.AlignVCenter
            text: combo.displayText
            font.family: Theme.fontFamily
            font.pixelSize: Theme.bodyMediumSize
            color: Theme.textPrimary
            elide: Text.ElideRight
        }
        indicator: AppIcon {
            x: combo.width - width - 8
            y: (combo.height - height) / 2
            name: "arrow_drop_down"
            size: 24
            color: Theme.textSecondary
        }
        delegate: ItemDelegate {
            id: entry
            required property var modelData
            required property int index
            objectName: "settingOption_" + index
            width: combo.width
            highlighted: combo.highlightedIndex === index
            // The row the keys stand on shows the focus ring of every other
            // control; the pointer's row only its band. The list follows the
            // pointer too, once it moves: opened by the keys under a resting
            // pointer, the keys alone lead it (`ActiveInput.hoverInUse`).
            readonly property bool keyFocused: highlighted && ActiveInput.keysInUse && !entryPointer.hovered
            hoverEnabled: ActiveInput.hoverInUse
            HoverHandler { id: entryPointer; enabled: ActiveInput.hoverInUse }
            contentItem: AppText {
                text: entry.modelData.label
                font.family: Theme.fontFamily
                font.pixelSize: Theme.bodyMediumSize
                color: entry.index === row.currentIndex ? Theme.accent : Theme.textPrimary
            }
            background: Rectangle {
                color: entryPointer.hovered || entry.keyFocused ? Theme.hoverColor : "transparent"
                FocusRing {
                    objectName: "dropdownRowFocusRing"
                    anchors.fill: parent
                    anchors.margins: 2
                    radius: 6
                    shown: entry.keyFocused
                }
            }
        }
        popup.background: Rectangle { color: "#272727"; radius: 8 }
        HoverHandler { cursorShape: Qt.PointingHandCursor }
    }

    TvFocusHighlight {
        id: tvBox
        objectName: "settingDropdownTvBox"
        visible: TvFocus.enabled
        focusable: TvFocus.enabled && row.visible
        width: parent.width
        height: 44 * 1.5
        radius: 8
        onSelected: sheet.open()

        Rectangle {
            anchors.fill: parent
            radius: 8
            color: tvBox.tvFocused ? "transparent" : "#272727"
        }
        AppText {
            anchors.left: parent.left
            anchors.leftMargin: 16
            anchors.right: arrow.left
            anchors.verticalCenter: parent.verticalCenter
            text: row.currentLabel
            elide: Text.ElideRight
            color: tvBox.tvFocused ? Qt.rgba(0, 0, 0, 0.87) : Theme.textPrimary
            font.family: Theme.fontFamily
            font.pixelSize: Theme.bodyMediumSize
        }
        AppIcon {
            id: arrow
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            name: "arrow_drop_down"
            color: tvBox.tvFocused ? Qt.rgba(0, 0, 0, 0.87) : Theme.textSecondary
        }
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: sheet.open()
        }
    }

    AppText {
        visible: row.description !== ""
        x: 4
        width: parent.width - 4
        text: row.description
        wrapMode: Text.Wrap
        color: Theme.textSecondary
        font.family: Theme.fontFamily
        font.pixelSize: Theme.labelMediumSize
    }

    // The TV option sheet: a choice closes it first, then reports.
    Popup {
        id: sheet
        parent: Overlay.overlay
        modal: true
        focus: true
        padding: 0
        closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
        width: parent ? parent.width : 0
        height: Math.min(sheetColumn.implicitHeight + 8, parent ? parent.height * 0.8 : 0)
        x: 0
        y: parent ? parent.height - height : 0
        Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.54) }
        background: Rectangle {
            color: "#1A1A1A"
            radius: 16
            Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 16; color: parent.color }
        }

        property var pendingValue
        property bool picked: false
        onClosed: if (picked) { picked = false; row.chosen(pendingValue) }

        contentItem: TvFocusGroup {
            Flickable {
                anchors.fill: parent
                contentHeight: sheetColumn.implicitHeight
                clip: true
                Column {
                    id: sheetColumn
                    width: parent.width
                    AppText {
                        padding: 16
                        text: row.title
                        color: Theme.textPrimary
                        font.family: Theme.fontFamily
                        font.pixelSize: 18 * 1.5
                        font.weight: Font.Medium
                    }
                    Rectangle { width: parent.width; height: 1; color: Theme.dividerColor }
                    Repeater {
                        model: sheet.visible ? row.options : []
                        delegate: TvFocusHighlight {
                            id: option
                            required property var modelData
                            required property int index
                            readonly property bool isSelected: index === row.currentIndex
                            width: sheetColumn.width
                            height: 56 * 1.5
                            radius: 8
                            autofocus: index === row.currentIndex
                            onSelected: choose()
                            function choose() {
                                sheet.pendingValue = option.modelData.value
                                sheet.picked = true
                                sheet.close()
                            }
                            Rectangle {
                                anchors.fill: parent
                                radius: 8
                                visible: option.isSelected && !option.tvFocused
                                color: Qt.rgba(1, 1, 1, 0.08)
                            }
                            AppText {
                                anchors.left: parent.left
                                anchors.leftMargin: 24
                                anchors.right: check.left
                                anchors.verticalCenter: parent.verticalCenter
                                text: option.modelData.label
                                elide: Text.ElideRight
                                color: option.tvFocused ? Qt.rgba(0, 0, 0, 0.87)
                                                        : option.isSelected ? Theme.accent : "white"
                                font.family: Theme.fontFamily
                                font.pixelSize: Theme.bodyLargeSize
                                font.weight: option.isSelected ? Font.DemiBold : Font.Normal
                            }
                            AppIcon {
                                id: check
                                anchors.right: parent.right
                                anchors.rightMargin: 24
                                anchors.verticalCenter: parent.verticalCenter
                                visible: option.isSelected && !option.tvFocused
                                name: "check"
                                size: 20 * 1.5
                                color: Theme.accent
                            }
                            MouseArea {
                                anchors.fill: parent
                                onClicked: option.choose()
                            }
                        }
                    }
                    Item { width: 1; height: 8 }
                }
            }
        }
        // Without a current choice among the options the first entry takes the
        // focus, so a remote still reaches the list.
        onOpened: if (row.currentIndex < 0) TvFocus.focusFirst(contentItem)
    }
}
