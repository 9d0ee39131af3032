import QtQuick
import Noxa

// The open failed: icon and title by kind, the message, Back, and Retry for
// network and source failures (never for an item the server does not have). On TV the two buttons are the remote's stops
// (a group of their own, so no arrow reaches the page under the player).
// The overlay takes the keys as it shows, in every form: Retry, the accent
// button, when offered, else Back. With the keys on the page behind it,
// Enter did nothing until a Tab found a button; on Back, a stray Enter left
// a player that a retry would have saved.
Rectangle {
    id: root
    // 0 none, 1 network, 2 source, 3 unknown, 4 missing
    property int errorType: 3
    property string message: ""
    readonly property bool canRetry: errorType === 1 || errorType === 2
    readonly property real s: TvFocus.enabled ? 1.5 : 1
    signal back()
    signal retry()

    color: "black"

    readonly property string title: errorType === 1 ? qsTr("Network Error")
                                   : errorType === 2 ? qsTr("Source Error")
                                   : errorType === 4 ? qsTr("Item Not Found")
                                   : qsTr("Loading failed")

    // The player is the top page: its overlay takes the remote even from a
    // control of the page below, which still held it while the open failed.
    function takeKeys() {
        if (!root.visible || TvFocus.popupHoldsTheRemoteOver(root))
            return
        const start = root.canRetry ? retryButton : backButton
        if (!TvFocus.enabled)
            start.forceActiveFocus(Qt.TabFocusReason)
        else
            start.forceActiveFocus()
    }
    Component.onCompleted: Qt.callLater(root.takeKeys)
    onVisibleChanged: if (visible) Qt.callLater(root.takeKeys)

    component OverlayButton: TvFocusableButton {
        id: button
        property string text: ""
        property bool filled: false
        // An inline component sees none of the file's ids.
        readonly property real s: TvFocus.enabled ? 1.5 : 1
        radius: 20 * button.s
        desktopKeys: true
        minHeight: 40 * button.s
        implicitWidth: label.implicitWidth + 48 * button.s
        implicitHeight: Math.max(minHeight, label.implicitHeight + 20 * button.s)
        Rectangle {
            anchors.fill: parent
            radius: button.radius
            visible: !button.tvFocused
            color: button.filled ? "#52B54B" : Qt.rgba(1, 1, 1, button.hovered ? 0.2 : 0.12)
        }
        AppText {
            id: label
            anchors.centerIn: parent
            text: button.text
            color: button.tvFocused ? Qt.rgba(0, 0, 0, 0.87) : "white"
            font.pixelSize: 14 * button.s
            font.weight: Font.Medium
        }
    }

    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 560 * root.s)
        spacing: 16 * root.s
        PlayerIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            implicitWidth: 48 * root.s
            implicitHeight: 48 * root.s
            name: root.errorType === 1 ? "noSignal" : root.errorType === 2 ? "film" : "error"
        }
        AppText {
            objectName: "errorText"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: root.title + ": " + root.message
            color: "white"
            font.pixelSize: 16 * root.s
        }
        TvFocusGroup {
            anchors.horizontalCenter: parent.horizontalCenter
            width: buttons.implicitWidth
            height: buttons.implicitHeight
            Row {
                id: buttons
                spacing: 12 * root.s
                OverlayButton {
                    id: backButton
                    objectName: "errorBack"
                    text: qsTr("Back")
                    onTapped: root.back()
                }
                OverlayButton {
                    id: retryButton
                    objectName: "errorRetry"
                    visible: root.canRetry
                    filled: true
                    text: qsTr("Retry")
                    onTapped: root.retry()
                }
            }
        }
    }
}
