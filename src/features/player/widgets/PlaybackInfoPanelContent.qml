import QtQuick
import QtQuick.Controls
import Noxa

// What plays and how: the engine's live values, the server's as fallback.
// The rows refresh in place while the panel is open.
ListView {
    // Up and Down scroll below; the list's own row keys would keep Up from the close button.
    keyNavigationEnabled: false
    id: root
    property var panels: null
    objectName: "playbackInfoList"
    clip: true
    topMargin: 8
    bottomMargin: 16
    model: panels ? panels.info : null
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
    // TV remotes scroll the list through the focus it takes.
    activeFocusOnTab: true
    focus: true
    readonly property bool tvFocusTarget: TvFocus.enabled
    readonly property bool tvFocused: TvFocus.enabled && activeFocus
    // At the top, Up goes on to the panel's close button.
    Keys.onUpPressed: (event) => {
        if (root.atYBeginning || root.contentY <= root.originY - root.topMargin + 0.5)
            event.accepted = false
        else
            flick(0, 800)
    }
    Keys.onDownPressed: flick(0, -800)
    onActiveFocusChanged: if (activeFocus && TvFocus.enabled) TvFocus.focusGained(root)

    // The remote's highlight: the list is one stop, framed while it has the focus.
    Rectangle {
        parent: root
        z: 2
        anchors.fill: parent
        anchors.margins: 2
        radius: 8
        color: "transparent"
        border.width: 2
        border.color: "white"
        visible: root.tvFocused
    }

    // The keyboard's mark outside TV mode: Up and Down scroll the list.
    FocusRing {
        parent: root
        z: 2
        anchors.fill: parent
        anchors.margins: 2
        radius: 8
        shown: root.activeFocus
    }

    // One label column for every row, wide enough for the longest word of
    // any label (Japanese "ピクセルフォーマット" broke inside at 110). The
    // values start right after it, so it keeps a gap after that word.
    LabelColumnMetrics {
        id: labelColumn
        font.pixelSize: 13
        labels: root.model ? root.model.labels : []
        maximum: (root.width - 40) / 2
        spacing: 8
    }

    delegate: Loader {
        width: ListView.view.width
        sourceComponent: model.header ? headerRow : infoRow
        property string label: model.label
        property string value: model.value
    }
    Component {
        id: headerRow
        SidePanelSectionHeader { text: parent ? parent.label : "" }
    }
    Component {
        id: infoRow
        Item {
            implicitHeight: Math.max(l.implicitHeight, v.implicitHeight) + 12
            AppText {
                id: l
                x: 20
                y: 6
                width: labelColumn.columnWidth
                text: parent.parent ? parent.parent.label : ""
                color: Qt.rgba(1, 1, 1, 0.54)
                font.pixelSize: 13
                wrapMode: Text.Wrap
            }
            AppText {
                id: v
                x: l.x + l.width
                y: 6
                width: parent.width - x - 20
                text: parent.parent ? parent.parent.value : ""
                textFormat: Text.PlainText
                color: "white"
                font.pixelSize: 13
                wrapMode: Text.WrapAnywhere
            }
        }
    }
}
