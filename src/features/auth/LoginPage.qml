import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Noxa

// The sign-in page shown until a user is signed in.
FocusScope {
    id: page
    objectName: "loginPage"

    property string status: ""

    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0.0; color: "#1B2A1B" }
            GradientStop { position: 0.45; color: Theme.pageBackground }
            GradientStop { position: 1.0; color: Theme.background }
        }
    }

    Rectangle {
        id: card
        anchors.centerIn: parent
        width: Math.min(page.width - 48, 440 * ResponsiveUtils.tvScale)
        height: form.implicitHeight + 80
        radius: 12
        color: Theme.cardColor
        border.color: Theme.dividerColor

        ColumnLayout {
            id: form
            anchors.fill: parent
            anchors.margins: 40
            spacing: 14

            NoxaLogo {
                Layout.alignment: Qt.AlignHCenter
                Layout.bottomMargin: 12
                size: 44
            }

            Text {
                Layout.fillWidth: true
                text: qsTr("Welcome")
                horizontalAlignment: Text.AlignHCenter
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontSize(Theme.HeadlineSmall)
                font.weight: Font.DemiBold
                color: Theme.textPrimary
            }

            Text {
                Layout.fillWidth: true
                Layout.bottomMargin: 10
                text: qsTr("Sign in to your Emby server to start watching.")
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontSize(Theme.BodyMedium)
                color: Theme.textSecondary
            }

            AppTextField {
                id: server
                objectName: "serverField"
                Layout.fillWidth: true
                focus: true
                placeholderText: qsTr("Server address")
                inputMethodHints: Qt.ImhUrlCharactersOnly
                onAccepted: username.forceActiveFocus()
            }

            AppTextField {
                id: username
                Layout.fillWidth: true
                placeholderText: qsTr("Username")
                onAccepted: password.forceActiveFocus()
            }

            AppTextField {
                id: password
                Layout.fillWidth: true
                placeholderText: qsTr("Password")
                echoMode: TextInput.Password
                onAccepted: signIn.clicked()
            }

            AppButton {
                id: signIn
                Layout.fillWidth: true
                Layout.topMargin: 8
                text: qsTr("Sign in")
                enabled: server.text.trim().length > 0 && username.text.trim().length > 0
                onClicked: page.status = qsTr("Signing in is not available in this version yet.")
            }

            Text {
                Layout.fillWidth: true
                visible: page.status.length > 0
                text: page.status
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontSize(Theme.BodySmall)
                color: Theme.error
            }
        }
    }

    Text {
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 24
        text: qsTr("Version %1").arg(Qt.application.version)
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontSize(Theme.LabelSmall)
        color: Theme.textTertiary
    }
}
