import QtQuick
import Noxa

// The small icon button of an image card and of the backdrop header: 16 px
// with 6 px around it; in TV mode a focus target whose Select acts.
TvFocusHighlight {
    id: button

    property string iconName
    property color iconColor: Qt.rgba(1, 1, 1, 0.6)

    signal clicked()

    radius: 4
    padding: 1
    implicitWidth: 28
    implicitHeight: 28
    focusable: visible
    desktopKeys: true
    onSelected: button.clicked()

    AppIcon {
        anchors.centerIn: parent
        name: button.iconName
        size: 16
        color: button.tvFocused ? button.contentColor : button.iconColor
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: button.clicked()
    }
}
