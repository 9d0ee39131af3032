import QtQuick
import Noxa

// One row of the manual match results: a source group's header, a show, or
// an episode with its "Select" action.
Item {
    id: root
    property int rowIndex: -1
    property int kind: 0
    property string title: ""
    property string subtitle: ""
    property string iconName: ""
    property color badgeColor: "#999999"
    property url coverUrl
    property string numberText: ""
    property bool expanded: false
    property var panel: null
    property real s: 1

    implicitHeight: kind === 0 ? group.height + 4 * s : kind === 1 ? show.height + 8 * s : episode.height + 6 * s

    // Group header.
    DanmakuPanelFocusBox {
        id: group
        objectName: "danmakuResultGroup"
        visible: root.kind === 0
        focusable: visible
        y: 4 * root.s
        width: root.width
        height: 60 * root.s
        onActivated: root.panel.results.toggle(root.rowIndex)
        Rectangle { anchors.fill: parent; radius: 4; visible: !group.tvFocused; color: "#1E1E1E" }
        Rectangle {
            id: badge
            x: 12 * root.s
            anchors.verticalCenter: parent.verticalCenter
            width: 36 * root.s; height: 36 * root.s; radius: 4
            color: Qt.rgba(root.badgeColor.r, root.badgeColor.g, root.badgeColor.b, 0.18)
            DanmakuPanelIcon { anchors.centerIn: parent; name: root.iconName; size: 20 * root.s; color: root.badgeColor }
        }
        Column {
            anchors { left: badge.right; leftMargin: 12 * root.s; right: groupArrow.left; rightMargin: 8; verticalCenter: parent.verticalCenter }
            AppText {
                width: parent.width
                elide: Text.ElideRight
                text: root.title
                color: group.tvFocused ? Qt.rgba(0, 0, 0, 0.87) : "white"
                font.pixelSize: TvFocus.enabled ? Theme.titleMediumSize : 15
                font.weight: Font.DemiBold
            }
            AppText {
                text: root.subtitle
                color: group.tvFocused ? Qt.rgba(0, 0, 0, 0.6) : "#999999"
                font.pixelSize: TvFocus.enabled ? Theme.bodyMediumSize : 13
            }
        }
        DanmakuPanelIcon {
            id: groupArrow
            anchors { right: parent.right; rightMargin: 12 * root.s; verticalCenter: parent.verticalCenter }
            name: "expand_more"
            rotation: root.expanded ? 180 : 0
            size: 22 * root.s
            color: group.tvFocused ? Qt.rgba(0, 0, 0, 0.87) : "#999999"
        }
    }

    // Show.
    DanmakuPanelFocusBox {
        id: show
        objectName: "danmakuResultShow"
        visible: root.kind === 1
        focusable: visible
        x: 16 * root.s
        y: 4 * root.s
        width: root.width - 32 * root.s
        height: 72 * root.s
        onActivated: root.panel.results.toggle(root.rowIndex)
        Rectangle { anchors.fill: parent; radius: 4; visible: !show.tvFocused; color: "#2A2A2A" }
        Rectangle {
            id: cover
            x: 8 * root.s
            anchors.verticalCenter: parent.verticalCenter
            width: 40 * root.s; height: 56 * root.s; radius: 4
            color: "#424242"
            clip: true
            DanmakuPanelIcon {
                anchors.centerIn: parent
                visible: image.status !== Image.Ready
                name: "movie"
                size: 20 * root.s
                color: "#9E9E9E"
            }
            Image {
                id: image
                anchors.fill: parent
                // Third-party covers: http(s) only, through the artwork cache,
                // and never with the media server's sign-in.
                source: root.kind === 1 ? root.coverUrl : ""
                sourceSize.width: width * Screen.devicePixelRatio
                sourceSize.height: height * Screen.devicePixelRatio
                fillMode: Image.PreserveAspectCrop
                asynchronous: true
                cache: true
                visible: status === Image.Ready
            }
        }
        Column {
            anchors { left: cover.right; leftMargin: 12 * root.s; right: showArrow.left; rightMargin: 8; verticalCenter: parent.verticalCenter }
            spacing: 2
            AppText {
                width: parent.width
                elide: Text.ElideRight
                maximumLineCount: 1
                text: root.title
                color: show.tvFocused ? Qt.rgba(0, 0, 0, 0.87) : "white"
                font.pixelSize: TvFocus.enabled ? Theme.bodyLargeSize : 14
            }
            AppText {
                width: parent.width
                elide: Text.ElideRight
                maximumLineCount: 1
                text: root.subtitle
                color: show.tvFocused ? Qt.rgba(0, 0, 0, 0.6) : "#999999"
                font.pixelSize: TvFocus.enabled ? Theme.labelMediumSize : 12
            }
        }
        DanmakuPanelIcon {
            id: showArrow
            anchors { right: parent.right; rightMargin: 8 * root.s; verticalCenter: parent.verticalCenter }
            name: "expand_more"
            rotation: root.expanded ? 180 : 0
            size: 20 * root.s
            color: show.tvFocused ? Qt.rgba(0, 0, 0, 0.87) : "#999999"
        }
    }

    // Episode: outside TV mode only "Select" acts; in TV mode the whole row.
    DanmakuPanelFocusBox {
        id: episode
        objectName: "danmakuResultEpisode"
        visible: root.kind === 2
        focusable: visible
        clickable: TvFocus.enabled
        x: 28 * root.s
        y: 3 * root.s
        width: root.width - 44 * root.s
        height: 40 * root.s
        onActivated: root.panel.selectEpisode(root.rowIndex)
        Rectangle {
            id: number
            x: 4 * root.s
            anchors.verticalCenter: parent.verticalCenter
            width: 26 * root.s; height: 26 * root.s; radius: 4
            color: Qt.rgba(0x52 / 255, 0xB5 / 255, 0x4B / 255, 0.18)
            AppText {
                anchors.centerIn: parent
                text: root.numberText
                color: episode.tvFocused ? Qt.rgba(0, 0, 0, 0.87) : "#52B54B"
                font.pixelSize: TvFocus.enabled ? Theme.labelMediumSize : 12
                font.weight: Font.DemiBold
            }
        }
        AppText {
            anchors { left: number.right; leftMargin: 10 * root.s; right: select.left; rightMargin: 8; verticalCenter: parent.verticalCenter }
            elide: Text.ElideRight
            maximumLineCount: 1
            text: root.title
            color: episode.tvFocused ? Qt.rgba(0, 0, 0, 0.87) : "white"
            font.pixelSize: TvFocus.enabled ? Theme.bodyMediumSize : 13
        }
        DanmakuPanelFocusBox {
            id: select
            objectName: "danmakuSelectEpisode"
            anchors { right: parent.right; verticalCenter: parent.verticalCenter }
            focusable: false
            clickable: !TvFocus.enabled
            width: Math.max(50 * root.s, selectText.implicitWidth + 16)
            height: 32 * root.s
            onActivated: root.panel.selectEpisode(root.rowIndex)
            Rectangle { anchors.fill: parent; radius: 4; color: "white"; opacity: select.hovered && !TvFocus.enabled ? 0.08 : 0 }
            AppText {
                id: selectText
                anchors.centerIn: parent
                text: qsTr("Select")
                color: episode.tvFocused ? Qt.rgba(0, 0, 0, 0.87) : "#52B54B"
                font.pixelSize: TvFocus.enabled ? Theme.bodyMediumSize : 13
                font.weight: Font.Medium
            }
        }
    }
}
