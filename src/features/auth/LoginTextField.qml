import QtQuick
import QtQuick.Templates as T
import Noxa

// A filled input with its label above, an icon before the text and an
// optional field message below. In TV mode the field is a focus target of
// its own: it turns white while focused, arrows up and down leave it, and
// Enter on a filled field submits. The field is the templates' own, with its
// size, alignment and placeholder set here: the style's would load the whole
// style before the login page's first frame.
Column {
    id: root

    property alias text: field.text
    property alias field: field
    property string label
    property string hint
    property string iconName
    property bool password: false
    property string errorText
    // Where TV focus lands when the page shows this field's step.
    property bool autofocus: false
    readonly property real unit: TvFocus.enabled ? 1.5 : 1
    readonly property bool tvFocused: TvFocus.enabled && field.activeFocus

    signal edited(string text)
    signal submitted()

    spacing: 6 * unit

    AppText {
        text: root.label
        color: field.activeFocus && !TvFocus.enabled ? Theme.accent : Theme.textSecondary
        font.family: Theme.fontFamily
        font.pixelSize: Theme.labelMediumSize
        font.weight: Font.Medium
    }

    T.TextField {
        id: field

        readonly property bool tvFocusTarget: TvFocus.enabled && root.visible
        readonly property bool tvAutofocus: root.autofocus
        width: root.width
        implicitWidth: Math.max(contentWidth, placeholder.implicitWidth) + leftPadding + rightPadding
        implicitHeight: Math.max(contentHeight, placeholder.implicitHeight) + topPadding + bottomPadding
        verticalAlignment: TextInput.AlignVCenter
        leftPadding: 44 * root.unit
        rightPadding: 14 * root.unit
        topPadding: 14 * root.unit
        bottomPadding: 14 * root.unit
        font.family: Theme.fontFamily
        font.pixelSize: Theme.bodyLargeSize
        color: root.tvFocused ? Qt.rgba(0, 0, 0, 0.87) : Theme.textPrimary
        placeholderText: root.hint
        placeholderTextColor: root.tvFocused ? Qt.rgba(0, 0, 0, 0.45) : Qt.rgba(1, 1, 1, 0.32)
        selectionColor: Theme.accent
        selectedTextColor: "white"
        selectByMouse: true
        echoMode: root.password ? TextInput.Password : TextInput.Normal
        passwordCharacter: "\u2022"
        inputMethodHints: root.password ? Qt.ImhSensitiveData | Qt.ImhNoPredictiveText : Qt.ImhNoAutoUppercase
        onTextEdited: root.edited(text)
        onActiveFocusChanged: if (activeFocus) TvFocus.focusGained(field)

        AppText {
            id: placeholder
            x: field.leftPadding
            y: field.topPadding
            width: field.width - field.leftPadding - field.rightPadding
            height: field.height - field.topPadding - field.bottomPadding
            text: field.placeholderText
            font: field.font
            color: field.placeholderTextColor
            verticalAlignment: field.verticalAlignment
            // The address hint names two examples: it reads whole in a
            // smaller size rather than lose the second one.
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: Math.round(field.font.pixelSize * 0.7)
            elide: Text.ElideRight
            visible: !field.length && !field.preeditText
                     && (!field.activeFocus || field.horizontalAlignment !== Qt.AlignHCenter)
        }

        background: Rectangle {
            radius: 10 * root.unit
            color: root.tvFocused ? "white" : "#1F1F1F"
            border.width: root.errorText !== "" || (field.activeFocus && !TvFocus.enabled) ? 1.5 : 1
            border.color: root.errorText !== "" ? "#E53935"
                        : field.activeFocus && !TvFocus.enabled ? Theme.accent : Qt.rgba(1, 1, 1, 0.08)
            Behavior on color { ColorAnimation { duration: 200; easing.type: Easing.OutCubic } }
        }

        AppIcon {
            x: 14 * root.unit
            anchors.verticalCenter: parent.verticalCenter
            name: root.iconName
            size: 20 * root.unit
            color: root.tvFocused ? Qt.rgba(0, 0, 0, 0.87)
                 : field.activeFocus ? Theme.accent : Qt.rgba(1, 1, 1, 0.55)
        }

        Keys.onPressed: (event) => {
            if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Select) {
                if (TvFocus.enabled) {
                    // Selecting an empty field does nothing in TV mode.
                    if (field.text !== "") {
                        TvFocus.selected()
                        root.submitted()
                    }
                } else {
                    root.submitted()
                }
                event.accepted = true
                return
            }
            if (TvFocus.enabled && (event.key === Qt.Key_Up || event.key === Qt.Key_Down
                                    || event.key === Qt.Key_Tab || event.key === Qt.Key_Backtab))
                event.accepted = TvFocus.handleKey(field, event.key, event.modifiers)
        }
    }

    AppText {
        visible: root.errorText !== ""
        width: root.width
        leftPadding: 12 * root.unit
        text: root.errorText
        color: "#EF5350"
        wrapMode: Text.Wrap
        font.family: Theme.fontFamily
        font.pixelSize: Theme.bodySmallSize
    }
}
