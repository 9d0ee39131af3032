import QtQuick
import QtQuick.Controls
import Noxa

// Third tab: search the comment service and the ticked video sites by hand,
// then pick a show's episode to load its comments into the player.
Flickable {
    id: root
    objectName: "danmakuMatchTab"
    property var panel: null
    property real s: 1
    readonly property var results: panel ? panel.results : null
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

    Column {
        id: column
        x: 16 * root.s
        y: 16 * root.s
        width: root.width - 32 * root.s
        spacing: 0

        // Search row.
        Row {
            width: parent.width
            spacing: 10 * root.s
            DanmakuPanelFocusBox {
                id: fieldFrame
                objectName: "danmakuSearchFrame"
                width: parent.width - searchButton.width - parent.spacing
                height: field.implicitHeight + (TvFocus.enabled ? 4 : 0)
                clickable: TvFocus.enabled
                autofocus: true
                // Enter or Select hands the keyboard to the field; typing and
                // Backspace go there at once.
                textInput: field
                onActivated: field.forceActiveFocus()
                AppTextField {
                    id: field
                    objectName: "danmakuSearchField"
                    anchors.fill: parent
                    anchors.margins: TvFocus.enabled ? 2 : 0
                    leftPadding: 36 * root.s
                    font.pixelSize: Theme.fontSize(Theme.BodyLarge)
                    placeholderText: qsTr("Enter anime name to search")
                    // On the frame's white focus fill the query reads dark.
                    color: fieldFrame.tvFocused ? Qt.rgba(0, 0, 0, 0.87) : Theme.textPrimary
                    placeholderTextColor: fieldFrame.tvFocused ? Qt.rgba(0, 0, 0, 0.54) : Theme.inputHint
                    text: root.panel ? root.panel.query : ""
                    activeFocusOnTab: !TvFocus.enabled
                    activeFocusOnPress: true
                    onTextEdited: if (root.panel) root.panel.query = text
                    onAccepted: root.panel.search()
                    // TV: Enter searches and Select only stops typing; either
                    // gives the remote back to the frame. Taken here, before
                    // the field: the field would let Enter on to the frame,
                    // whose Enter hands the keyboard straight back.
                    Keys.onPressed: (event) => {
                        if (!TvFocus.enabled)
                            return
                        if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                            root.panel.search()
                            fieldFrame.forceActiveFocus()
                            event.accepted = true
                        } else if (event.key === Qt.Key_Select || event.key === Qt.Key_Escape || event.key === Qt.Key_Back) {
                            fieldFrame.forceActiveFocus()
                            event.accepted = true
                        }
                    }
                    AppIcon {
                        anchors { left: parent.left; leftMargin: 10 * root.s; verticalCenter: parent.verticalCenter }
                        name: "search"
                        size: 18 * root.s
                        color: fieldFrame.tvFocused ? Qt.rgba(0, 0, 0, 0.54) : "#999999"
                    }
                }
            }
            DanmakuPanelFocusBox {
                id: searchButton
                objectName: "danmakuSearchButton"
                readonly property bool active: root.panel ? root.panel.canSearch : false
                width: Math.max(80 * root.s, searchLabel.implicitWidth + 32 * root.s)
                height: fieldFrame.height
                focusable: active
                clickable: active
                opacity: active || (root.panel && root.panel.searching) ? 1 : 0.4
                onActivated: root.panel.search()
                Rectangle { anchors.fill: parent; radius: 4; visible: !searchButton.tvFocused; color: "#52B54B" }
                AppText {
                    id: searchLabel
                    anchors.centerIn: parent
                    visible: !(root.panel && root.panel.searching)
                    text: qsTr("Search")
                    color: searchButton.tvFocused ? Qt.rgba(0, 0, 0, 0.87) : "white"
                    font.pixelSize: TvFocus.enabled ? Theme.bodyLargeSize : 14
                    font.weight: Font.Medium
                }
                Spinner {
                    anchors.centerIn: parent
                    visible: root.panel ? root.panel.searching : false
                    running: visible
                    size: 18
                    color: "white"
                }
            }
        }

        Item { width: 1; height: 12 * root.s }

        // Source selector.
        Column {
            width: parent.width
            visible: root.panel ? root.panel.sourcesLoaded : false
            spacing: 8 * root.s
            Item {
                width: parent.width
                height: Math.max(sourcesTitle.implicitHeight, selectAll.height)
                AppText {
                    id: sourcesTitle
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("Search Sources")
                    color: "white"
                    font.pixelSize: TvFocus.enabled ? Theme.titleMediumSize : Theme.labelLargeSize
                    font.weight: Font.DemiBold
                }
                Row {
                    anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                    spacing: 4 * root.s
                    Repeater {
                        model: [
                            { name: "danmakuSelectAll", text: qsTr("Select All"), all: true },
                            { name: "danmakuDeselectAll", text: qsTr("Deselect All"), all: false }
                        ]
                        delegate: DanmakuPanelFocusBox {
                            id: allButton
                            required property var modelData
                            objectName: modelData.name
                            width: Math.max(40 * root.s, allText.implicitWidth + 16 * root.s)
                            height: 28 * root.s
                            onActivated: modelData.all ? root.panel.selectAllSources() : root.panel.deselectAllSources()
                            Rectangle { anchors.fill: parent; radius: 4; color: "white"; opacity: allButton.hovered && !TvFocus.enabled ? 0.08 : 0 }
                            AppText {
                                id: allText
                                anchors.centerIn: parent
                                text: allButton.modelData.text
                                color: allButton.tvFocused ? Qt.rgba(0, 0, 0, 0.87) : allButton.modelData.all ? "#52B54B" : "#999999"
                                font.pixelSize: TvFocus.enabled ? Theme.labelMediumSize : 12
                            }
                        }
                    }
                    Item { id: selectAll; width: 1; height: 28 * root.s }
                }
            }
            Flow {
                width: parent.width
                spacing: 8 * root.s
                Repeater {
                    model: root.panel ? root.panel.sources : null
                    delegate: DanmakuPanelChip {
                        required property string sourceId
                        required property string name
                        required property bool selected
                        objectName: "danmakuSource_" + sourceId
                        s: root.s
                        checkBox: true
                        onColor: "#52B54B"
                        label: name
                        checked: selected
                        onActivated: root.panel.toggleSource(sourceId)
                    }
                }
            }
        }

        Item { width: 1; height: 16 * root.s }

        // Results.
        Item {
            width: parent.width
            height: 160 * root.s
            visible: root.panel ? root.panel.searching : false
            Spinner { anchors.centerIn: parent; running: parent.visible; size: 32 * root.s; color: "#52B54B" }
        }
        Column {
            objectName: "danmakuEmptyState"
            width: parent.width
            visible: root.panel && !root.panel.searching && root.results && root.results.count === 0
            topPadding: 32 * root.s
            spacing: 12 * root.s
            AppIcon {
                anchors.horizontalCenter: parent.horizontalCenter
                name: "search"
                size: 56 * root.s
                color: Qt.rgba(0.6, 0.6, 0.6, 0.5)
            }
            AppText {
                anchors.horizontalCenter: parent.horizontalCenter
                text: qsTr("Enter anime name to search")
                color: "#999999"
                font.pixelSize: TvFocus.enabled ? Theme.titleMediumSize : 15
            }
        }
        Column {
            objectName: "danmakuResults"
            width: parent.width
            visible: root.panel ? !root.panel.searching : false
            Repeater {
                model: root.results
                delegate: DanmakuPanelResultRow {
                    required property var model
                    required property int index
                    rowIndex: index
                    kind: model.kind
                    title: model.title
                    subtitle: model.subtitle || ""
                    iconName: model.iconName || ""
                    badgeColor: model.badgeColor || "#999999"
                    coverUrl: model.coverUrl || ""
                    numberText: model.numberText || ""
                    expanded: model.expanded
                    width: column.width
                    panel: root.panel
                    s: root.s
                }
            }
        }
    }
}
