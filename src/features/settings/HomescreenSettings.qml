import QtQuick
import Noxa

// The seven home sections, the library order and the "hide watched" switch
// of the signed-in user, as the server keeps them. A configuration that
// failed to load is said once and shown read-only with a way to retry:
// its stand-in defaults are never written over the user's real one.
Item {
    id: page
    objectName: "homescreenSettings"

    readonly property string ui: AppScope.locale.language
    readonly property var config: AppScope.homescreenConfig
    readonly property bool failed: config.error !== ""
    readonly property var libraries: AppScope.shell.libraries
    property bool failureShown: false

    width: parent ? parent.width : 600
    implicitHeight: config.loading && !config.hasValue ? 120 : column.implicitHeight

    Component.onCompleted: { config.ensureLoaded(); sayFailure() }
    onFailedChanged: sayFailure()
    function sayFailure() {
        if (!page.failed) {
            page.failureShown = false
            return
        }
        if (page.failureShown)
            return
        page.failureShown = true
        EmbyToast.show(qsTr("Load Failed") + ": " + qsTr("Home Screen"), {})
    }

    Spinner {
        anchors.centerIn: parent
        visible: page.config.loading && !page.config.hasValue
        running: visible
        color: Theme.accent
    }

    Column {
        id: column
        width: parent.width
        visible: !(page.config.loading && !page.config.hasValue)

        // The failure, said on the page as well, with a retry.
        Rectangle {
            objectName: "homescreenLoadFailed"
            visible: page.failed
            width: parent.width
            height: visible ? failedRow.implicitHeight + 24 : 0
            radius: 8
            color: Qt.rgba(0.9, 0.3, 0.3, 0.12)
            Row {
                id: failedRow
                anchors.verticalCenter: parent.verticalCenter
                x: 12
                width: parent.width - 24
                spacing: 12
                AppIcon { name: "error_outline"; color: Theme.error; anchors.verticalCenter: parent.verticalCenter }
                AppText {
                    width: parent.width - 48 - retry.width
                    anchors.verticalCenter: parent.verticalCenter
                    wrapMode: Text.Wrap
                    text: qsTr("The home screen settings could not be loaded, so they cannot be changed now.")
                    color: Theme.textPrimary
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.bodyMediumSize
                }
                PillButton {
                    id: retry
                    objectName: "homescreenRetry"
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("Retry")
                    onClicked: page.config.retry()
                }
            }
        }
        Item { width: 1; height: page.failed ? 16 : 0 }

        Repeater {
            model: 7
            delegate: Column {
                id: slot
                required property int index
                width: column.width
                enabled: !page.failed
                opacity: enabled ? 1 : 0.5
                SettingDropdown {
                    objectName: "homeSectionRow" + slot.index
                    title: qsTr("Home Screen Module ") + (slot.index + 1)
                    value: slot.index < page.config.sections.length ? page.config.sections[slot.index] : "none"
                    options: SettingsLogic.options("homeSection", page.ui)
                    onChosen: (v) => page.config.setSection(slot.index, v)
                }
                Item { width: 1; height: 16 }
            }
        }
        Item { width: 1; height: 24 }

        // ---- library order ----
        Column {
            objectName: "libraryOrderSection"
            width: parent.width
            // Kept while the libraries are read again (a new order sent
            // invalidates them): hidden for that moment the page would
            // shrink and throw its scroll back to the top.
            visible: page.libraries.error === "" && (page.libraries.count > 0 || !page.libraries.loading)
            enabled: !page.failed
            spacing: 0
            SettingsSectionTitle { text: qsTr("Library Order"); bottomPadding: 4 }
            AppText {
                width: parent.width
                wrapMode: Text.Wrap
                text: qsTr("Drag and drop to reorganize the order of your libraries. This setting only applies to the current user.")
                color: Theme.textSecondary
                font.family: Theme.fontFamily
                font.pixelSize: Theme.bodyMediumSize
            }
            Item { width: 1; height: 16 }
            LibraryOrderModel {
                id: order
                libraries: page.libraries
                orderedViews: page.config.orderedViews
            }
            Item {
                id: orderList
                objectName: "libraryOrderList"
                width: parent.width
                readonly property real rowHeight: 48 * (TvFocus.enabled ? 1.5 : 1)
                readonly property real pitch: rowHeight + 8
                property int dragFrom: -1
                property real dragDy: 0
                property int keysMoving: -1
                height: order.count * pitch
                function drop(from, to) {
                    const ids = order.move(from, to)
                    if (ids.length > 0)
                        page.config.reorderViews(ids)
                }
                Repeater {
                    model: order
                    delegate: TvFocusHighlight {
                        id: libRow
                        required property int index
                        required property string libraryId
                        required property string name
                        readonly property bool dragging: orderList.dragFrom === index
                        objectName: "libraryOrderRow_" + libraryId
                        width: orderList.width
                        height: orderList.rowHeight
                        y: index * orderList.pitch + (dragging ? orderList.dragDy : 0)
                        z: dragging ? 2 : 1
                        radius: 8
                        // The keys reorder as the remote does, in every layout:
                        // Enter picks the row up, Up and Down carry it, Enter
                        // puts it down (so does leaving it).
                        desktopKeys: true
                        onSelected: orderList.keysMoving = orderList.keysMoving === index ? -1 : index
                        onActiveFocusChanged: if (!activeFocus && orderList.keysMoving === index) orderList.keysMoving = -1
                        Keys.forwardTo: [moveKeys]
                        // Ahead of the row's own keys, which would move the
                        // focus to the next row instead.
                        Item {
                            id: moveKeys
                            Keys.onPressed: (event) => {
                                if (orderList.keysMoving !== libRow.index || (event.modifiers & ~Qt.KeypadModifier)
                                        || (event.key !== Qt.Key_Up && event.key !== Qt.Key_Down))
                                    return
                                const to = libRow.index + (event.key === Qt.Key_Down ? 1 : -1)
                                if (to >= 0 && to < order.count) {
                                    orderList.drop(libRow.index, to)
                                    orderList.keysMoving = to
                                    // The row carried past the page's edge comes into sight.
                                    Qt.callLater(TvFocus.scrollToVisible, libRow)
                                }
                                event.accepted = true
                            }
                        }
                        Rectangle {
                            anchors.fill: parent
                            radius: 8
                            // Picked up: lighter under the keys' ring.
                            color: libRow.tvFocused ? "transparent"
                                 : orderList.keysMoving === libRow.index && !TvFocus.enabled ? "#3A3A3A" : "#272727"
                            border.width: libRow.dragging || orderList.keysMoving === libRow.index ? 2 : 0
                            border.color: Theme.accent
                        }
                        AppIcon {
                            id: handle
                            anchors.left: parent.left
                            anchors.leftMargin: 12
                            anchors.verticalCenter: parent.verticalCenter
                            name: "drag_handle"
                            color: libRow.tvFocused ? Qt.rgba(0, 0, 0, 0.6) : Theme.textSecondary
                        }
                        AppText {
                            anchors.left: handle.right
                            anchors.leftMargin: 12
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            text: libRow.name
                            elide: Text.ElideRight
                            color: libRow.tvFocused ? Qt.rgba(0, 0, 0, 0.87) : Theme.textPrimary
                            font.family: Theme.fontFamily
                            font.pixelSize: Theme.bodyLargeSize
                        }
                        // The whole row is the handle: a drag starts at once.
                        MouseArea {
                            anchors.fill: parent
                            cursorShape: Qt.SizeVerCursor
                            preventStealing: true
                            property real startY: 0
                            onPressed: (mouse) => {
                                startY = mapToItem(orderList, mouse.x, mouse.y).y
                                orderList.dragFrom = libRow.index
                                orderList.dragDy = 0
                            }
                            onPositionChanged: (mouse) => {
                                if (orderList.dragFrom >= 0)
                                    orderList.dragDy = mapToItem(orderList, mouse.x, mouse.y).y - startY
                            }
                            onReleased: {
                                const from = orderList.dragFrom
                                const to = Math.max(0, Math.min(order.count - 1,
                                            Math.round((from * orderList.pitch + orderList.dragDy) / orderList.pitch)))
                                orderList.dragFrom = -1
                                orderList.dragDy = 0
                                orderList.drop(from, to)
                            }
                            onCanceled: { orderList.dragFrom = -1; orderList.dragDy = 0 }
                        }
                    }
                }
            }
        }
        Item { width: 1; height: 24 }

        SettingCheckbox {
            objectName: "hidePlayedRow"
            title: qsTr("Hide watched content in Latest Media")
            value: AppScope.displaySettings.loaded ? AppScope.displaySettings.hidePlayedInLatest : false
            onToggled: (v) => AppScope.displaySettings.hidePlayedInLatest = v
        }
    }
}
