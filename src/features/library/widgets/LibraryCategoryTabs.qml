import QtQuick
import QtQuick.Controls
import Noxa

// The library's category tabs: a scrolling row of chips on narrow windows,
// one centred pill group elsewhere. The page owns the selection.
Item {
    id: strip
    objectName: "libraryCategoryTabs"

    property var tabs: []
    property string selectedTab
    property bool mobile: false
    property bool transparent: false

    signal tabSelected(string key)

    implicitHeight: mobile ? 44 : 48

    Rectangle {
        anchors.fill: parent
        color: strip.transparent ? "transparent" : Theme.pageBackground
    }

    // Brings a tab wholly into the strip: the chosen one, or one the keys reach.
    function reveal(tab) {
        if (!tab)
            return
        const x = tab.mapToItem(flick.contentItem, 0, 0).x
        if (x < flick.contentX)
            flick.contentX = Math.max(0, x - 12)
        else if (x + tab.width > flick.contentX + flick.width)
            flick.contentX = Math.min(flick.contentWidth - flick.width, x + tab.width - flick.width + 12)
    }

    Flickable {
        id: flick
        objectName: "libraryTabsFlick"
        anchors.fill: parent
        anchors.leftMargin: strip.mobile ? 12 : 24
        anchors.rightMargin: strip.mobile ? 12 : 24
        contentWidth: group.width
        contentHeight: height
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        // A mouse wheel turns the strip sideways: tabs past the edge are
        // reached without a drag.
        WheelHandler {
            acceptedDevices: PointerDevice.Mouse | PointerDevice.TouchPad
            enabled: flick.contentWidth > flick.width
            onWheel: (event) => {
                const delta = Math.abs(event.angleDelta.x) > Math.abs(event.angleDelta.y) ? event.angleDelta.x
                                                                                           : event.angleDelta.y
                flick.contentX = Math.max(0, Math.min(flick.contentWidth - flick.width, flick.contentX - delta))
            }
        }

        Rectangle {
            id: group
            x: strip.mobile ? 0 : Math.max(0, (parent.parent.width - width) / 2)
            anchors.verticalCenter: parent.verticalCenter
            width: row.width + (strip.mobile ? 0 : 8)
            height: row.height + (strip.mobile ? 0 : 8)
            radius: height / 2
            color: strip.mobile ? "transparent" : Theme.pillColor

            Row {
                id: row
                anchors.centerIn: parent
                spacing: strip.mobile ? 8 : 0

                Repeater {
                    model: strip.tabs
                    delegate: TvFocusHighlight {
                        id: tab
                        required property var modelData
                        required property int index
                        readonly property bool isSelected: modelData.key === strip.selectedTab
                        objectName: "libraryTab_" + modelData.key
                        radius: 20
                        desktopKeys: true
                        implicitWidth: label.implicitWidth + (strip.mobile ? 32 : 40)
                        implicitHeight: label.implicitHeight + (strip.mobile ? 16 : 20)
                        onSelected: strip.tabSelected(modelData.key)
                        onActiveFocusChanged: if (activeFocus) strip.reveal(tab)
                        onIsSelectedChanged: if (isSelected) Qt.callLater(strip.reveal, tab)
                        Component.onCompleted: if (isSelected) Qt.callLater(strip.reveal, tab)

                        Rectangle {
                            anchors.fill: parent
                            radius: 20
                            visible: !tab.tvFocused
                            color: tab.isSelected ? Theme.selectedPillColor
                                   : (mousePointer.hovered ? Theme.hoverColor : "transparent")
                        }
                        AppText {
                            id: label
                            anchors.centerIn: parent
                            text: tab.modelData.label
                            font.family: Theme.fontFamily
                            font.pixelSize: 13 * (TvFocus.enabled ? 1.5 : 1)
                            font.weight: tab.isSelected ? Font.Medium : Font.Normal
                            color: tab.tvFocused ? Qt.rgba(0, 0, 0, 0.87)
                                   : tab.isSelected ? "white" : Qt.rgba(1, 1, 1, 0.54)
                        }
                        MouseArea {
                            id: mouse
                            // Read from the pointer's place at every move (see TvScaleFocus).
                            HoverHandler { id: mousePointer }
                            anchors.fill: parent
                            hoverEnabled: true
                            cursorShape: Qt.PointingHandCursor
                            onClicked: strip.tabSelected(tab.modelData.key)
                        }
                    }
                }
            }
        }
    }

    // Fades at an edge with tabs beyond it: the strip scrolls.
    Rectangle {
        objectName: "libraryTabsMoreRight"
        visible: flick.contentX + flick.width < flick.contentWidth - 1
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: 32
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: "transparent" }
            GradientStop { position: 1; color: strip.transparent ? Qt.rgba(0, 0, 0, 0.6) : Theme.pageBackground }
        }
    }
    Rectangle {
        visible: flick.contentX > 1
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: 32
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: strip.transparent ? Qt.rgba(0, 0, 0, 0.6) : Theme.pageBackground }
            GradientStop { position: 1; color: "transparent" }
        }
    }
}
