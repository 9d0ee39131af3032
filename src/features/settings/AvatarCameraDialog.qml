import QtQuick
import QtQuick.Layouts
import QtMultimedia
import Noxa

// Takes one photo with the machine's camera (opened only while the dialog
// shows) and hands over the file, which the account page re-encodes.
TvDialog {
    id: dialog
    objectName: "avatarCameraDialog"

    signal photoTaken(url file)

    contentComponent: Component {
        Rectangle {
            id: box
            implicitWidth: 520
            implicitHeight: column.implicitHeight + 40
            radius: 12
            color: "#1E1E1E"

            CaptureSession {
                id: session
                camera: Camera { active: dialog.visible }
                imageCapture: ImageCapture {
                    id: capture
                    onImageSaved: (requestId, path) => {
                        dialog.photoTaken("file://" + path)
                        dialog.done(true)
                    }
                    onErrorOccurred: (requestId, error, message) => EmbyToast.showErrorToast(qsTr("Failed to upload avatar: ") + message)
                }
                videoOutput: preview
            }

            ColumnLayout {
                id: column
                anchors.fill: parent
                anchors.margins: 20
                spacing: 12
                AppText {
                    text: qsTr("Take Photo")
                    color: "white"
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.titleLargeSize
                    font.weight: Font.DemiBold
                }
                VideoOutput {
                    id: preview
                    Layout.fillWidth: true
                    Layout.preferredHeight: 300
                }
                RowLayout {
                    Layout.alignment: Qt.AlignRight
                    spacing: 8
                    PillButton {
                        text: qsTr("Cancel")
                        foreground: Theme.textSecondary
                        onClicked: dialog.done(false)
                    }
                    PillButton {
                        text: qsTr("Take Photo")
                        fill: Theme.accent
                        foreground: "white"
                        autofocus: true
                        enabled: capture.readyForCapture
                        onClicked: capture.captureToFile(SettingsLogic.cameraPhotoPath())
                    }
                }
            }
        }
    }
}
