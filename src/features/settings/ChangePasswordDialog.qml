import QtQuick
import QtQuick.Layouts
import Noxa

// Current, new and confirmed password, each hidden until its eye is pressed.
// The texts are checked as typed; the dialog stays open on a refusal or a
// failure and closes after the server accepted the change.
TvDialog {
    id: dialog
    objectName: "changePasswordDialog"

    property UserSettingsController controller

    function ask() { result = undefined; open() }

    Connections {
        target: dialog.controller
        function onPasswordChanged(ok) { if (ok && dialog.visible) dialog.done(true) }
    }

    contentComponent: Component {
        Rectangle {
            id: box
            readonly property real unit: TvFocus.enabled ? 1.5 : 1
            readonly property bool busy: dialog.controller ? dialog.controller.changingPassword : false
            implicitWidth: 350 * unit + 40
            implicitHeight: column.implicitHeight + 40
            radius: 12
            color: "#1E1E1E"
            border.width: 1
            border.color: "#3A3A3A"

            component SecretField: Item {
                id: holder
                property string hint
                property bool hidden: true
                property alias text: field.text
                Layout.fillWidth: true
                implicitHeight: 48 * box.unit
                SettingsTextField {
                    id: field
                    objectName: holder.objectName + "Input"
                    anchors.left: parent.left
                    anchors.right: eye.left
                    anchors.rightMargin: 4
                    anchors.verticalCenter: parent.verticalCenter
                    placeholderText: holder.hint
                    echoMode: holder.hidden ? TextInput.Password : TextInput.Normal
                    passwordCharacter: "•"
                }
                TvFocusableButton {
                    id: eye
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    radius: 20
                    onTapped: holder.hidden = !holder.hidden
                    Item {
                        width: 40
                        height: 40
                        AppIcon {
                            anchors.centerIn: parent
                            name: holder.hidden ? "visibility_off" : "visibility"
                            size: 20
                            color: eye.tvFocused ? Qt.rgba(0, 0, 0, 0.87) : Theme.textSecondary
                        }
                    }
                }
            }

            ColumnLayout {
                id: column
                anchors.fill: parent
                anchors.margins: 20
                spacing: 12
                AppText {
                    text: qsTr("Change Password")
                    color: "white"
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.titleLargeSize
                    font.weight: Font.DemiBold
                }
                SecretField { id: current; objectName: "currentPassword"; hint: qsTr("Current Password") }
                SecretField { id: next; objectName: "newPassword"; hint: qsTr("New Password") }
                SecretField { id: confirm; objectName: "confirmPassword"; hint: qsTr("Confirm New Password") }
                RowLayout {
                    Layout.alignment: Qt.AlignRight
                    spacing: 8
                    PillButton {
                        objectName: "passwordCancel"
                        text: qsTr("Cancel")
                        enabled: !box.busy
                        foreground: Theme.textSecondary
                        onClicked: dialog.done(false)
                    }
                    PillButton {
                        objectName: "passwordConfirm"
                        text: box.busy ? "" : qsTr("Confirm")
                        busy: box.busy
                        fill: Theme.accent
                        foreground: "white"
                        onClicked: if (dialog.controller) dialog.controller.changePassword(current.text, next.text, confirm.text)
                    }
                }
            }
        }
    }
}
