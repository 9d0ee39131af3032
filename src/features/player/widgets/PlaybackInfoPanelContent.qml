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
    // any label (Japanese "ピクセルフォーマット" broke inside at 110), with a
    // gap after it that nothing takes: a label wraps within the column less
    // the gap, so even a label that fills its lines leaves it before the
    // value. Up to three fifths of the row, so a narrow panel still keeps a
    // Japanese label whole; a row whose label has a word wider than that
    // puts its value under the label instead.
    LabelColumnMetrics {
        id: labelColumn
        font.pixelSize: 13
        labels: root.model ? root.model.labels : []
        maximum: (root.width - 40) * 0.6
        spacing: 16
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
            id: row
            readonly property string label: parent ? parent.label : ""
            readonly property bool stacked: labelColumn.widestWord(label) > labelColumn.columnWidth - labelColumn.spacing
            implicitHeight: Math.max(l.y + l.implicitHeight, v.y + v.implicitHeight) + 6
            AppText {
                id: l
                objectName: "playbackInfoLabel"
                x: 20
                y: 6
                width: row.stacked ? row.width - 40 : labelColumn.columnWidth - labelColumn.spacing
                text: row.label
                color: Qt.rgba(1, 1, 1, 0.54)
                font.pixelSize: 13
                wrapMode: Text.Wrap
            }
            // A value breaks between words (a path after its slashes), never
            // inside one while a word fits the line: "(Default)" broke after
            // "(Def" when the value wrapped anywhere. A point before a digit
            // is joined to it: the line breaker parts "bt." from "2020".
            // Beside the label its first line stands on the label's
            // baseline (a Japanese label's font sits lower than the value's).
            AppText {
                id: v
                objectName: "playbackInfoValue"
                x: row.stacked ? 20 : 20 + labelColumn.columnWidth
                y: row.stacked ? l.y + l.implicitHeight + 2 : Math.max(0, l.y + l.baselineOffset - baselineOffset)
                width: row.width - x - 20
                text: row.parent ? row.parent.value.replace(/\.(?=\d)/g, ".\u2060") : ""
                textFormat: Text.PlainText
                color: "white"
                font.pixelSize: 13
                wrapMode: Text.Wrap
            }
        }
    }
}
