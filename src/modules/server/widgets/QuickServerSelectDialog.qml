import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Noxa

// The stored-server picker: pick, edit, delete (after a confirmation) and add.
// Picking and adding are handed to the caller through the signals; edits
// and deletions go to the store and report themselves in a toast.
Rectangle {
    id: root

    property string currentServerId
    readonly property bool tv: TvFocus.enabled
    readonly property real unit: tv ? 1.5 : 1
    readonly property bool mobile: ResponsiveUtils.isMobile(Window.window ? Window.window.width : 1000)
    readonly property ServerPickerController pickerController: controller

    signal serverSelected(string serverId)
    signal addServer()
    signal closeRequested()

    implicitWidth: 380 * unit
    implicitHeight: Math.min((mobile ? 400 : 500) * unit, header.height + body.implicitHeight + footer.height + 2)
    radius: 12
    color: "#1E1E1E"
    border.width: 1
    border.color: "#3A3A3A"
    clip: true

    ServerPickerController {
        id: controller
        currentServerId: root.currentServerId
    }

    function focusRowNear(index) {
        if (list.count === 0) {
            addButton.forceActiveFocus()
            return
        }
        const at = Math.min(index, list.count - 1)
        list.positionViewAtIndex(at, ListView.Contain)
        const item = list.itemAtIndex(at)
        if (item)
            item.forceActiveFocus()
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 1
        spacing: 0

        // ---- Header ----
        Item {
            id: header
            Layout.fillWidth: true
            implicitHeight: 60 * root.unit
            height: implicitHeight
            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 18 * root.unit
                anchors.rightMargin: 8 * root.unit
                spacing: 10 * root.unit
                AppIcon { name: "dns"; size: 22 * root.unit; color: Theme.accent }
                AppText {
                    Layout.fillWidth: true
                    text: qsTr("Select Server")
                    color: "white"
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.titleMediumSize
                    font.weight: Font.DemiBold
                }
                TvFocusableButton {
                    id: closeButton
                    objectName: "pickerClose"
                    radius: 20 * root.unit
                    desktopKeys: true
                    implicitWidth: 40 * root.unit
                    implicitHeight: 40 * root.unit
                    onTapped: root.closeRequested()
                    AppIcon {
                        anchors.centerIn: parent
                        name: "close"
                        size: 20 * root.unit
                        color: closeButton.tvFocused ? Qt.rgba(0, 0, 0, 0.87) : Theme.textSecondary
                    }
                }
            }
        }
        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: "#333333" }

        // ---- Body ----
        Item {
            id: body
            Layout.fillWidth: true
            Layout.fillHeight: true
            implicitHeight: controller.isEmpty ? emptyState.implicitHeight + 48 * root.unit
                                               : list.count * (list.rowHeight + list.spacing) - list.spacing
                                                 + list.topMargin + list.bottomMargin

            Column {
                id: emptyState
                objectName: "pickerEmpty"
                visible: controller.isEmpty
                anchors.centerIn: parent
                width: parent.width - 48 * root.unit
                spacing: 10 * root.unit
                AppIcon {
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: "dns"
                    size: 56 * root.unit
                    color: "#555555"
                }
                AppText {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: qsTr("No servers added yet")
                    color: Theme.textSecondary
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.bodyLargeSize
                }
                AppText {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: qsTr("Tap \"Add Server\" button to add your first Emby server")
                    color: Theme.textTertiary
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.bodySmallSize
                }
            }

            ListView {
                id: list
                objectName: "pickerList"
                // The remote moves between the cells; the view takes no arrows of its own.
                keyNavigationEnabled: !TvFocus.enabled
                readonly property real rowHeight: 64 * root.unit
                // TV: the remote's white box is a whole rounded box inside the
                // frame, not a band cut off square by its border and dividers.
                readonly property real inset: root.tv ? 6 * root.unit : 0
                anchors.fill: parent
                topMargin: inset
                bottomMargin: inset
                spacing: root.tv ? 2 * root.unit : 0
                visible: !controller.isEmpty
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                model: controller.servers
                ScrollIndicator.vertical: ScrollIndicator {}

                delegate: TvFocusHighlight {
                    id: row
                    required property int index
                    required property string serverId
                    required property string name
                    required property string url
                    required property string shownName
                    required property bool isCurrent
                    readonly property bool current: isCurrent
                    readonly property var entry: ({ id: serverId, name: name, url: url, shownName: shownName })
                    objectName: "serverRow" + index
                    x: list.inset
                    width: ListView.view.width - 2 * list.inset
                    height: list.rowHeight
                    radius: root.tv ? 8 * root.unit : 0
                    desktopKeys: true
                    // TV focus starts on the current row, else on the first.
                    autofocus: current || (index === 0 && !controller.hasCurrent)
                    onSelected: root.serverSelected(row.serverId)
                    // A deleted row takes the remote with it: hand it to the
                    // row that moves into its place (the one above when it was
                    // the last), or to "Add New Server" when none is left. The
                    // view has already set `index` to -1 when it says so.
                    property int place: -1
                    onIndexChanged: if (index >= 0) place = index
                    Component.onCompleted: place = index
                    ListView.onRemove: {
                        if (row.activeFocus || editButton.activeFocus || deleteButton.activeFocus)
                            Qt.callLater(root.focusRowNear, row.place)
                    }

                    Rectangle {
                        anchors.fill: parent
                        radius: row.radius
                        color: row.tvFocused ? "transparent"
                             : rowAreaPointer.hovered ? Qt.rgba(1, 1, 1, 0.05)
                             : row.current ? Qt.rgba(0.32, 0.71, 0.29, 0.08) : "transparent"
                        Rectangle {
                            visible: row.current
                            width: 3
                            anchors.verticalCenter: parent.verticalCenter
                            height: parent.height - 2 * row.radius
                            radius: row.radius > 0 ? 1.5 : 0
                            color: Theme.accent
                        }
                    }
                    MouseArea {
                        id: rowArea
                        // Read from the pointer's place at every move (see TvScaleFocus).
                        HoverHandler { id: rowAreaPointer }
                        anchors.fill: parent
                        hoverEnabled: true
                        cursorShape: Qt.PointingHandCursor
                        onClicked: root.serverSelected(row.serverId)
                    }
                    RowLayout {
                        anchors.fill: parent
                        anchors.leftMargin: 16 * root.unit
                        anchors.rightMargin: 8 * root.unit
                        spacing: 12 * root.unit
                        Rectangle {
                            implicitWidth: 20 * root.unit
                            implicitHeight: 20 * root.unit
                            radius: width / 2
                            color: row.current ? Theme.accent : "transparent"
                            border.width: row.current ? 0 : 1.5
                            border.color: row.tvFocused ? Qt.rgba(0, 0, 0, 0.5) : "#757575"
                            AppIcon {
                                anchors.centerIn: parent
                                visible: row.current
                                name: "check"
                                size: 14 * root.unit
                                color: "white"
                            }
                        }
                        Rectangle {
                            implicitWidth: 36 * root.unit
                            implicitHeight: 36 * root.unit
                            radius: 8 * root.unit
                            color: row.current ? Qt.rgba(0.32, 0.71, 0.29, 0.18) : "#2A2A2A"
                            AppIcon {
                                anchors.centerIn: parent
                                name: "dns"
                                size: 20 * root.unit
                                // Dark on the row's white focus fill.
                                color: row.current ? (row.tvFocused ? "#1B5E20" : Theme.accent) : "#9E9E9E"
                            }
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            AppText {
                                Layout.fillWidth: true
                                text: row.shownName
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                color: row.tvFocused ? row.contentColor : row.current ? Theme.accent : "white"
                                font.family: Theme.fontFamily
                                font.pixelSize: Theme.bodyLargeSize
                                font.weight: row.current ? Font.DemiBold : Font.Normal
                            }
                            AppText {
                                Layout.fillWidth: true
                                text: row.url
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                color: row.tvFocused ? Qt.rgba(0, 0, 0, 0.6) : Theme.textSecondary
                                font.family: Theme.fontFamily
                                font.pixelSize: Theme.bodySmallSize
                            }
                        }
                        TvFocusableButton {
                            id: editButton
                            objectName: "editServer" + row.index
                            radius: 16 * root.unit
                            minWidth: 32
                            minHeight: 32
                            desktopKeys: true
                            implicitWidth: 36 * root.unit
                            implicitHeight: 36 * root.unit
                            onTapped: editDialog.openFor(row.entry)
                            AppIcon {
                                anchors.centerIn: parent
                                name: "edit"
                                size: 18 * root.unit
                                // Dark on its own focus fill and on its row's.
                                color: editButton.tvFocused || row.tvFocused ? Qt.rgba(0, 0, 0, 0.87) : "#BDBDBD"
                            }
                        }
                        TvFocusableButton {
                            id: deleteButton
                            objectName: "deleteServer" + row.index
                            radius: 16 * root.unit
                            minWidth: 32
                            minHeight: 32
                            desktopKeys: true
                            implicitWidth: 36 * root.unit
                            implicitHeight: 36 * root.unit
                            onTapped: deleteDialog.openFor(row.entry)
                            AppIcon {
                                anchors.centerIn: parent
                                name: "delete"
                                size: 18 * root.unit
                                color: deleteButton.tvFocused ? Qt.rgba(0, 0, 0, 0.87)
                                     : row.tvFocused ? "#C62828" : "#EF9A9A"
                            }
                        }
                    }
                }
            }
        }
        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: "#333333" }

        // ---- Footer ----
        Item {
            id: footer
            Layout.fillWidth: true
            implicitHeight: addButton.implicitHeight + 24 * root.unit
            height: implicitHeight
            PillButton {
                id: addButton
                objectName: "addNewServer"
                anchors.fill: parent
                anchors.margins: 12 * root.unit
                outline: true
                iconName: "add"
                text: qsTr("Add New Server")
                onClicked: root.addServer()
            }
        }
    }

    // ---- Edit: a tap outside leaves it open; Cancel, Escape or Back close it
    // unchanged, and a successful Save closes it ----
    Popup {
        id: editDialog
        objectName: "editDialog"
        property var entry: ({})
        property string error
        function openFor(e) {
            entry = e
            error = ""
            editField.text = e.url
            open()
        }
        parent: Overlay.overlay
        modal: true
        focus: true
        closePolicy: Popup.CloseOnEscape
        x: Math.round((parent.width - width) / 2)
        y: Math.round((parent.height - height) / 2)
        width: Math.min(408 * root.unit, parent.width - 48)
        padding: 24 * root.unit
        Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.6) }
        background: Rectangle { color: "#242424"; radius: 16; border.width: 1; border.color: "#3A3A3A" }
        onOpened: {
            if (root.tv)
                TvFocus.focusFirst(editGroup)
            else
                editField.field.forceActiveFocus()
        }
        TvFocusReturn { target: editDialog }
        function save() {
            error = controller.validateAddress(editField.text)
            if (error !== "") {
                // Back to the field that needs correcting.
                editField.field.forceActiveFocus()
                return
            }
            controller.saveEdit(entry.id, editField.text)
            close()
        }

        contentItem: TvFocusGroup {
            id: editGroup
            implicitHeight: editColumn.implicitHeight
            ColumnLayout {
                id: editColumn
                anchors.fill: parent
                spacing: 18 * root.unit
                AppText {
                    Layout.fillWidth: true
                    text: qsTr("Edit") + " - " + (editDialog.entry.shownName || "")
                    elide: Text.ElideRight
                    color: "white"
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.titleLargeSize
                    font.weight: Font.DemiBold
                }
                LoginTextField {
                    id: editField
                    objectName: "editAddressField"
                    Layout.fillWidth: true
                    label: qsTr("Server Address")
                    iconName: "dns"
                    hint: qsTr("e.g. %1 %2 %3").arg("192.168.1.100:8096").arg(qsTr("or")).arg("emby.example.com")
                    errorText: editDialog.error
                    onEdited: editDialog.error = ""
                    onSubmitted: editDialog.save()
                }
                Row {
                    Layout.alignment: Qt.AlignRight
                    spacing: 8 * root.unit
                    PillButton {
                        objectName: "editCancel"
                        text: qsTr("Cancel")
                        foreground: Theme.textSecondary
                        onClicked: editDialog.close()
                    }
                    PillButton {
                        objectName: "editSave"
                        text: qsTr("Save")
                        fill: Theme.accent
                        foreground: "white"
                        onClicked: editDialog.save()
                    }
                }
            }
        }
    }

    // ---- Delete confirmation: a tap outside counts as no ----
    Popup {
        id: deleteDialog
        objectName: "deleteDialog"
        property var entry: ({})
        function openFor(e) {
            entry = e
            open()
        }
        parent: Overlay.overlay
        modal: true
        focus: true
        closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
        x: Math.round((parent.width - width) / 2)
        y: Math.round((parent.height - height) / 2)
        width: Math.min(400 * root.unit, parent.width - 48)
        padding: 24 * root.unit
        Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.6) }
        background: Rectangle { color: "#242424"; radius: 16; border.width: 1; border.color: "#3A3A3A" }
        onOpened: if (root.tv) TvFocus.focusFirst(deleteGroup); else deleteCancel.forceActiveFocus()
        TvFocusReturn { target: deleteDialog }

        contentItem: TvFocusGroup {
            id: deleteGroup
            implicitHeight: deleteColumn.implicitHeight
            ColumnLayout {
                id: deleteColumn
                anchors.fill: parent
                spacing: 14 * root.unit
                AppText {
                    text: qsTr("Confirm Delete")
                    color: "white"
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.titleLargeSize
                    font.weight: Font.DemiBold
                }
                AppText {
                    Layout.fillWidth: true
                    wrapMode: Text.Wrap
                    text: qsTr("Are you sure you want to delete server \"%1\"?").arg(deleteDialog.entry.name || "")
                          + "\n" + qsTr("This action cannot be undone.")
                    color: Theme.textSecondary
                    lineHeight: 1.2
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.bodyMediumSize
                }
                Row {
                    Layout.alignment: Qt.AlignRight
                    Layout.topMargin: 6 * root.unit
                    spacing: 8 * root.unit
                    PillButton {
                        id: deleteCancel
                        objectName: "deleteCancel"
                        text: qsTr("Cancel")
                        // The delete cannot be undone: a stray Enter answers no.
                        autofocus: true
                        foreground: Theme.textSecondary
                        onClicked: deleteDialog.close()
                    }
                    PillButton {
                        objectName: "deleteConfirm"
                        text: qsTr("Delete")
                        fill: "#E53935"
                        foreground: "white"
                        onClicked: {
                            const id = deleteDialog.entry.id
                            deleteDialog.close()
                            controller.confirmDelete(id)
                        }
                    }
                }
            }
        }
    }
}
