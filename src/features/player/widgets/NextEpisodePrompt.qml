import QtQuick
import QtQuick.Layouts
import Noxa

// The card that announces the next episode with a 15-second countdown bar.
// What the countdown and the presses do belongs to the next-episode controller.
Rectangle {
    id: root
    property string episodeName: ""
    property int episodeNumber: 0
    // 0 when shown, 1 when the 15 s are over.
    property real progress: 0
    property bool mobile: false
    // The remote's arrows stay within the card while it holds the focus. The
    // keyboard's Tab passes through it as through the bars: it shows by
    // itself, and takes the keys from no one.
    readonly property bool tvFocusGroup: true
    signal cancel()
    signal skipToNext()

    // The widest the window leaves it (the page sets it).
    property real maxWidth: Infinity
    // Where it stands above the page's bottom edge: its usual place, or
    // above the bottom controls (the title over the seek bar, the times, the
    // buttons) while they show, as far as the top bar (its title) lets it.
    // The page hands over what its bars take; a hidden bar takes 0.
    property real bottomBarHeight: 0
    property real topBarHeight: 0
    property real areaHeight: 0
    readonly property real usualMargin: mobile ? 80 : 100
    readonly property real barGap: mobile ? 8 : 12
    property real bottomMargin: Math.max(usualMargin, bottomBarHeight > 0 ? bottomBarHeight + barGap : 0)
    readonly property real placedMargin: topBarHeight > 0
                                         ? Math.max(0, Math.min(bottomMargin, areaHeight - topBarHeight - barGap - height))
                                         : bottomMargin
    // It moves with the controls' fade rather than jumping under them.
    Behavior on bottomMargin {
        enabled: root.visible
        NumberAnimation { id: move; duration: 300; easing.type: Easing.InOutQuad }
    }
    readonly property bool moving: move.running
    // As wide as its heading and buttons need, at least the usual 280 or 320:
    // the TV theme's larger texts, and longer languages, cut a fixed card's
    // heading ("Playing next ep…").
    width: Math.min(maxWidth, Math.max(mobile ? 280 : 320,
                                       heading.implicitWidth + column.anchors.margins * 2,
                                       buttons.implicitWidth + column.anchors.margins * 2))
    height: column.implicitHeight + 28
    radius: 12
    color: Qt.rgba(0, 0, 0, 0.9)
    border.width: 1
    border.color: Qt.rgba(0x52 / 255, 0xB5 / 255, 0x4B / 255, 0.6)

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 14
        spacing: 8
        RowLayout {
            id: heading
            Layout.fillWidth: true
            spacing: 8
            PlayerIcon { Layout.preferredWidth: 20; Layout.preferredHeight: 20; name: "next"; color: "#52B54B" }
            AppText {
                objectName: "nextEpisodeHeading"
                Layout.fillWidth: true
                text: qsTr("Playing next episode")
                color: "white"
                font.pixelSize: Theme.labelLargeSize
                font.weight: Font.Medium
                elide: Text.ElideRight
            }
            Rectangle {
                implicitWidth: badge.implicitWidth + 12
                implicitHeight: badge.implicitHeight + 4
                radius: 4
                color: Qt.rgba(0x52 / 255, 0xB5 / 255, 0x4B / 255, 0.2)
                AppText {
                    id: badge
                    objectName: "nextEpisodeBadge"
                    anchors.centerIn: parent
                    text: qsTr("Episode %1").arg(root.episodeNumber)
                    color: "#52B54B"
                    font.pixelSize: root.mobile ? 11 : 12
                }
            }
        }
        AppText {
            visible: root.episodeName.length > 0
            Layout.fillWidth: true
            text: root.episodeName
            textFormat: Text.PlainText
            color: Qt.rgba(1, 1, 1, 0.7)
            font.pixelSize: root.mobile ? 12 : 13
            elide: Text.ElideRight
        }
        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 3
            radius: 1.5
            color: Qt.rgba(1, 1, 1, 0.24)
            Rectangle {
                height: parent.height
                radius: parent.radius
                width: parent.width * Math.max(0, Math.min(1, 1 - root.progress))
                color: "#52B54B"
            }
        }
        RowLayout {
            id: buttons
            Layout.alignment: Qt.AlignRight
            spacing: 8
            PlayerTextButton {
                objectName: "promptCancel"
                text: qsTr("Cancel")
                mobile: root.mobile
                onTapped: root.cancel()
            }
            PlayerTextButton {
                objectName: "promptSkip"
                text: qsTr("Skip to Next")
                mobile: root.mobile
                emphasis: true
                autofocus: true
                onTapped: root.skipToNext()
            }
        }
    }
}
