import QtQuick
import Noxa

// One picture a remote provider offers: the picture at its type's shape,
// the provider, its size and language, its rating. Tapping it (Select in TV
// mode) downloads it.
TvFocusHighlight {
    id: card

    property string url
    property string provider
    property string sizeLanguage
    property string ratingLine
    property real aspect: 16 / 9
    property real bottomSpace: 0

    signal chosen()

    radius: 4
    implicitHeight: column.implicitHeight + bottomSpace
    desktopKeys: true
    onSelected: card.chosen()

    Column {
        id: column
        width: card.width
        Rectangle {
            width: parent.width
            height: width / Math.max(0.1, card.aspect)
            radius: 4
            color: "#333333"
            clip: true
            Image {
                anchors.fill: parent
                source: card.url
                sourceSize.width: width * 2
                fillMode: Image.PreserveAspectFit
                asynchronous: true
                smooth: true
            }
        }
        Item { width: 1; height: 6 }
        AppText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: card.provider
            elide: Text.ElideRight
            color: card.tvFocused ? card.contentColor : Theme.textPrimary
            font.family: Theme.fontFamily
            font.pixelSize: 13
            font.weight: Font.Medium
        }
        AppText {
            visible: card.sizeLanguage !== ""
            width: parent.width
            topPadding: 2
            horizontalAlignment: Text.AlignHCenter
            text: card.sizeLanguage
            elide: Text.ElideRight
            color: card.tvFocused ? card.contentColor : "#9E9E9E"
            font.family: Theme.fontFamily
            font.pixelSize: 11
        }
        AppText {
            visible: card.ratingLine !== ""
            width: parent.width
            topPadding: 1
            horizontalAlignment: Text.AlignHCenter
            text: card.ratingLine
            elide: Text.ElideRight
            color: card.tvFocused ? card.contentColor : "#9E9E9E"
            font.family: Theme.fontFamily
            font.pixelSize: 11
        }
    }
    MouseArea {
        anchors.fill: parent
        enabled: !TvFocus.enabled
        cursorShape: Qt.PointingHandCursor
        onClicked: card.chosen()
    }
}
