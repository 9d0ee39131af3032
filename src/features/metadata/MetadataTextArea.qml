import QtQuick
import QtQuick.Controls
import Noxa

// A filled multi-line input, four lines high, with its label above and an
// icon before the text; the look of LoginTextField for longer texts.
Column {
    id: root

    property alias text: area.text
    property alias area: area
    property string label
    property string iconName
    readonly property real unit: TvFocus.enabled ? 1.5 : 1
    readonly property bool tvFocused: TvFocus.enabled && area.activeFocus

    signal edited()

    spacing: 6 * unit

    AppText {
        text: root.label
        color: area.activeFocus && !TvFocus.enabled ? Theme.accent : Theme.textSecondary
        font.family: Theme.fontFamily
        font.pixelSize: Theme.labelMediumSize
        font.weight: Font.Medium
    }

    TextArea {
        id: area
        // The remote's target carries the field's name ("metadataOverviewFieldInput").
        objectName: root.objectName !== "" ? root.objectName + "Input" : ""

        readonly property bool tvFocusTarget: TvFocus.enabled && root.visible
        width: root.width
        height: Math.max(implicitHeight, fontMetrics.lineSpacing * 4 + topPadding + bottomPadding)
        leftPadding: 44 * root.unit
        rightPadding: 14 * root.unit
        topPadding: 14 * root.unit
        bottomPadding: 14 * root.unit
        wrapMode: TextEdit.Wrap
        textFormat: TextEdit.PlainText
        font.family: Theme.fontFamily
        font.pixelSize: Theme.bodyLargeSize
        color: root.tvFocused ? Qt.rgba(0, 0, 0, 0.87) : Theme.textPrimary
        selectionColor: Theme.accent
        selectedTextColor: "white"
        selectByMouse: true
        onTextChanged: if (activeFocus) root.edited()
        // TV: the remote arrives on the text as on any control, its arrows
        // moving on; Enter (or typing) starts editing, where they move the
        // caret, and Escape ends it.
        property bool editing: false
        // What the remote's user adds goes after the text, not before it.
        function startEditing() {
            editing = true
            cursorPosition = length
        }
        onActiveFocusChanged: {
            if (!activeFocus)
                return
            editing = false
            TvFocus.focusGained(area)
        }

        FontMetrics { id: fontMetrics; font: area.font }

        background: Rectangle {
            radius: 10 * root.unit
            color: root.tvFocused ? "white" : "#1F1F1F"
            border.width: area.activeFocus && !TvFocus.enabled ? 1.5 : 1
            border.color: area.activeFocus && !TvFocus.enabled ? Theme.accent : Qt.rgba(1, 1, 1, 0.08)
        }

        AppIcon {
            x: 14 * root.unit
            y: 14 * root.unit
            name: root.iconName
            size: 20 * root.unit
            color: root.tvFocused ? Qt.rgba(0, 0, 0, 0.87)
                 : area.activeFocus ? Theme.accent : Qt.rgba(1, 1, 1, 0.55)
        }

        // In TV mode, while editing, Up on the first line and Down on the
        // last leave the text too. Tab leaves it in every form: it types no
        // tab into an overview.
        Keys.onPressed: (event) => {
            if (!TvFocus.enabled) {
                if (event.key === Qt.Key_Tab || event.key === Qt.Key_Backtab)
                    event.accepted = KeyboardFocus.handleKey(area, event.key, event.modifiers)
                return
            }
            const arrow = event.key === Qt.Key_Up || event.key === Qt.Key_Down
                          || event.key === Qt.Key_Left || event.key === Qt.Key_Right
            if (!area.editing) {
                if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Select) {
                    TvFocus.selected()
                    area.startEditing()
                    event.accepted = true
                    return
                } else if (arrow) {
                    TvFocus.handleKey(area, event.key, event.modifiers)
                    event.accepted = true
                    return
                } else if (TvFocus.editsText(event.key, event.text, event.modifiers)) {
                    area.startEditing()
                }
            } else if (event.key === Qt.Key_Escape || event.key === Qt.Key_Back) {
                area.editing = false
                event.accepted = true
                return
            }
            if (TvFocus.leavesTextEdit(area, event.key)
                    || event.key === Qt.Key_Tab || event.key === Qt.Key_Backtab)
                event.accepted = TvFocus.handleKey(area, event.key, event.modifiers)
        }
    }
}
