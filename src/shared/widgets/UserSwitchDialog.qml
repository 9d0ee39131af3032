import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Noxa

// The content of the user-switch dialog: the server's public users (the
// current one marked and not pickable), then a password form for a user who
// has one.
Rectangle {
    id: root
    objectName: "userSwitchContent"

    readonly property real unit: TvFocus.enabled ? 1.5 : 1
    readonly property UserSwitchController controller: ctl

    signal closeRequested()
    signal switched()

    implicitWidth: 400 * unit
    implicitHeight: Math.min(500 * unit, header.height + 1 + body.implicitHeight + 24)
    radius: 12
    color: "#1E1E1E"
    border.width: 1
    border.color: "#3A3A3A"
    clip: true

    UserSwitchController {
        id: ctl
        onSwitched: root.switched()
    }
    Component.onCompleted: ctl.fetch()

    Item {
        id: header
        width: parent.width
        height: 60 * root.unit
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 18 * root.unit
            anchors.rightMargin: 8 * root.unit
            spacing: 10 * root.unit
            AppIcon { name: "switch_account"; size: 22 * root.unit; color: Theme.accent }
            AppText {
                Layout.fillWidth: true
                text: qsTr("Switch User")
                color: "white"
                font.family: Theme.fontFamily
                font.pixelSize: Theme.titleMediumSize
                font.weight: Font.DemiBold
            }
            HeaderIconButton {
                objectName: "userSwitchClose"
                iconName: "close"
                onClicked: root.closeRequested()
            }
        }
    }
    Rectangle { id: divider; anchors.top: header.bottom; width: parent.width; height: 1; color: "#333333" }

    Item {
        id: body
        anchors.top: divider.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 12
        implicitHeight: ctl.loading ? 80
                      : ctl.hasSelection ? passwordForm.implicitHeight
                      : ctl.users.length === 0 ? 100
                      : Math.min(list.contentHeight, 380 * root.unit)

        Spinner {
            anchors.centerIn: parent
            visible: ctl.loading
            running: visible
            color: Theme.accent
        }

        Column {
            anchors.centerIn: parent
            spacing: 8
            visible: !ctl.loading && !ctl.hasSelection && ctl.users.length === 0
            AppIcon {
                anchors.horizontalCenter: parent.horizontalCenter
                name: ctl.error !== "" ? "error_outline" : "people"
                size: 36
                color: ctl.error !== "" ? "#E53935" : Theme.textTertiary
            }
            AppText {
                objectName: "userSwitchEmpty"
                anchors.horizontalCenter: parent.horizontalCenter
                text: ctl.error !== "" ? ctl.error : qsTr("No public users available")
                textFormat: Text.PlainText
                color: Theme.textSecondary
                font.family: Theme.fontFamily
                font.pixelSize: Theme.bodyMediumSize
            }
        }

        ListView {
            id: list
            objectName: "userSwitchList"
            // The remote moves between the cells; the view takes no arrows of its own.
            keyNavigationEnabled: !TvFocus.enabled
            anchors.fill: parent
            visible: !ctl.loading && !ctl.hasSelection && ctl.users.length > 0
            clip: true
            spacing: 4
            model: ctl.users
            // The view gives the focus to its current row as it fills: that is
            // the row the keys start on, never the current user's.
            currentIndex: ctl.startRow
            delegate: TvFocusHighlight {
                id: row
                required property int index
                required property var modelData
                readonly property bool current: modelData.isCurrent
                objectName: "userRow" + index
                width: ListView.view.width
                implicitHeight: 56 * root.unit
                radius: 8
                focusable: !current
                // The dialog opens on the list, not on its close button:
                // picking a user is what it is for.
                autofocus: index === ctl.startRow
                desktopKeys: !current
                activeFocusOnTab: !TvFocus.enabled && !current
                onSelected: ctl.select(index)
                content: [
                    Rectangle {
                        anchors.fill: parent
                        radius: 8
                        color: row.tvFocused ? "transparent"
                             : row.current ? Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.15)
                             : (areaPointer.hovered ? Theme.hoverColor : "transparent")
                        Rectangle {
                            visible: row.current
                            width: 3
                            height: parent.height - 12
                            anchors.verticalCenter: parent.verticalCenter
                            radius: 2
                            color: Theme.accent
                        }
                    },
                    RowLayout {
                        anchors.fill: parent
                        anchors.leftMargin: 14
                        anchors.rightMargin: 14
                        spacing: 12
                        UserAvatar {
                            size: 36 * root.unit
                            name: row.modelData.name
                            imageUrl: row.modelData.imageUrl
                        }
                        Column {
                            Layout.fillWidth: true
                            AppText {
                                width: parent.width
                                text: row.modelData.name
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                color: row.tvFocused ? Qt.rgba(0, 0, 0, 0.87) : row.current ? Theme.accent : Theme.textPrimary
                                font.family: Theme.fontFamily
                                font.pixelSize: Theme.bodyLargeSize
                                font.weight: row.current ? Font.DemiBold : Font.Normal
                            }
                            AppText {
                                visible: row.current
                                text: qsTr("Current User")
                                color: Theme.textSecondary
                                font.family: Theme.fontFamily
                                font.pixelSize: Theme.bodySmallSize
                            }
                        }
                        AppIcon {
                            visible: !row.modelData.hasPassword
                            name: "lock_open"
                            size: 18
                            color: row.tvFocused ? Qt.rgba(0, 0, 0, 0.87) : Theme.textTertiary
                        }
                    },
                    MouseArea {
                        id: area
                        // Read from the pointer's place at every move (see TvScaleFocus).
                        HoverHandler { id: areaPointer }
                        anchors.fill: parent
                        hoverEnabled: true
                        enabled: !row.current
                        cursorShape: Qt.PointingHandCursor
                        onClicked: ctl.select(row.index)
                    }
                ]
            }
            Spinner {
                anchors.centerIn: parent
                visible: ctl.loggingIn && !ctl.hasSelection
                running: visible
                color: Theme.accent
            }
        }

        Column {
            id: passwordForm
            width: parent.width
            visible: !ctl.loading && ctl.hasSelection
            spacing: 12

            RowLayout {
                width: parent.width
                spacing: 8
                HeaderIconButton {
                    objectName: "userSwitchBack"
                    iconName: "arrow_back"
                    onClicked: {
                        password.text = ""
                        ctl.clearSelection()
                    }
                }
                AppText {
                    Layout.fillWidth: true
                    text: ctl.selectedUserName
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: Theme.textPrimary
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.titleMediumSize
                    font.weight: Font.DemiBold
                }
            }
            AppTextField {
                id: password
                objectName: "userSwitchPassword"
                width: parent.width
                echoMode: TextInput.Password
                passwordCharacter: "\u2022"
                placeholderText: qsTr("Password")
                focus: ctl.hasSelection
                onAccepted: ctl.submitPassword(text)
            }
            Rectangle {
                visible: ctl.error !== ""
                width: parent.width
                height: errorText.implicitHeight + 16
                radius: 8
                color: Qt.rgba(0.9, 0.22, 0.21, 0.15)
                border.color: Qt.rgba(0.9, 0.22, 0.21, 0.5)
                Row {
                    anchors.fill: parent
                    anchors.margins: 8
                    spacing: 8
                    AppIcon { name: "error_outline"; size: 18; color: "#E53935" }
                    AppText {
                        id: errorText
                        objectName: "userSwitchError"
                        width: parent.width - 26
                        text: ctl.error
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        color: "#EF9A9A"
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.bodySmallSize
                    }
                }
            }
            PillButton {
                objectName: "userSwitchSignIn"
                width: parent.width
                text: qsTr("Sign In")
                fill: Theme.accent
                foreground: "white"
                busy: ctl.loggingIn
                onClicked: ctl.submitPassword(password.text)
            }
        }
    }

    onVisibleChanged: if (visible && ctl.hasSelection) password.forceActiveFocus()
    Connections {
        target: ctl
        function onStateChanged() {
            if (ctl.hasSelection && !ctl.loggingIn)
                password.forceActiveFocus()
        }
    }
}
