import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Noxa

// The content of the update dialog: the new tag, the release notes as plain
// selectable text, "Later" and "Download". Download opens only a page on the
// release site; anything else is refused with a message.
Rectangle {
    id: root
    objectName: "updateDialogContent"

    readonly property real unit: TvFocus.enabled ? 1.5 : 1
    readonly property var updates: AppScope.updates

    signal closeRequested()

    implicitWidth: 460 * unit
    implicitHeight: column.implicitHeight + 40
    radius: 12
    color: "#1E1E1E"
    border.width: 1
    border.color: "#3A3A3A"

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 20
        spacing: 16

        AppText {
            objectName: "updateTitle"
            Layout.fillWidth: true
            text: qsTr("New Version Available") + " " + root.updates.tagName
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: "white"
            font.family: Theme.fontFamily
            font.pixelSize: Theme.titleLargeSize
            font.weight: Font.DemiBold
        }
        ScrollView {
            visible: root.updates.hasNotes
            Layout.fillWidth: true
            Layout.preferredHeight: Math.min(notes.implicitHeight, 320 * root.unit)
            clip: true
            TextEdit {
                id: notes
                objectName: "updateNotes"
                width: column.width
                readOnly: true
                selectByMouse: true
                text: root.updates.notes
                textFormat: TextEdit.PlainText
                wrapMode: TextEdit.Wrap
                color: "#BDBDBD"
                font.family: Theme.fontFamily
                font.pixelSize: Theme.bodyMediumSize
            }
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            spacing: 8
            PillButton {
                objectName: "updateLater"
                text: qsTr("Later")
                foreground: Theme.textSecondary
                onClicked: root.closeRequested()
            }
            PillButton {
                objectName: "updateDownload"
                text: qsTr("Download")
                autofocus: true
                fill: Theme.accent
                foreground: "white"
                onClicked: {
                    const refusal = root.updates.openReleasePage()
                    if (refusal !== "")
                        EmbyToast.showErrorToast(refusal)
                    root.closeRequested()
                }
            }
        }
    }
}
