import QtQuick
import Noxa

// A switch row: the box, its title and an optional description. It shows
// the value it is given and reports a change through `toggled`; the page
// stores the value and gives it back. In TV mode the whole row is one focus
// target whose Enter reports the opposite of `value`.
TvFocusHighlight {
    id: row

    property string title
    property string description
    property bool value: false

    signal toggled(bool checked)

    readonly property color titleColor: tvFocused ? Qt.rgba(0, 0, 0, 0.87) : Theme.textPrimary
    readonly property color descriptionColor: tvFocused ? Qt.rgba(0, 0, 0, 0.6) : Theme.textSecondary

    width: parent ? parent.width : 400
    implicitHeight: body.implicitHeight + 16
    radius: 8
    padding: TvFocus.enabled ? 8 : 0
    desktopKeys: true
    onSelected: row.toggled(!row.value)

    Column {
        id: body
        width: parent.width
        spacing: 4

        Row {
            spacing: 8
            width: parent.width

            // The box is the click target; the texts are not.
            Item {
                width: 40
                height: 40
                Rectangle {
                    objectName: "settingCheckboxBox"
                    anchors.centerIn: parent
                    width: 18 * (TvFocus.enabled ? 1.5 : 1)
                    height: width
                    radius: 3
                    color: row.value ? Theme.accent : "#757575"
                    AppIcon {
                        anchors.centerIn: parent
                        visible: row.value
                        name: "check"
                        size: parent.width - 2
                        color: "white"
                    }
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: row.toggled(!row.value)
                }
            }
            AppText {
                width: parent.width - 48
                topPadding: 10
                text: row.title
                wrapMode: Text.Wrap
                color: row.titleColor
                font.family: Theme.fontFamily
                font.pixelSize: Theme.labelLargeSize
            }
        }
        AppText {
            visible: row.description !== ""
            x: 48
            width: parent.width - 48
            text: row.description
            wrapMode: Text.Wrap
            color: row.descriptionColor
            font.family: Theme.fontFamily
            font.pixelSize: Theme.labelMediumSize
        }
    }
}
