import QtQuick
import QtQuick.Controls
import Noxa

// Who is signed in and where; the display name, the password, the picture
// and signing out, against the signed-in user's server.
Column {
    id: page
    objectName: "userSettings"

    readonly property real unit: TvFocus.enabled ? 1.5 : 1
    property bool editing: false
    // Filled once, when the page is made.
    property string nameText: ""

    width: parent ? parent.width : 600
    spacing: 16

    UserSettingsController {
        id: account
        onNameSaved: page.editing = false
        onSignedOut: {
            const view = page.StackView.view
            if (view && view.depth > 1)
                view.popPage()
        }
    }
    Component.onCompleted: { nameText = account.userName; nameField.text = nameText }

    FilePicker {
        id: galleryPicker
        objectName: "galleryPicker"
        title: qsTr("Choose from Gallery")
        nameFilters: [qsTr("Images") + " (*.png *.jpg *.jpeg *.gif *.webp *.bmp)"]
        // The avatar's own wording: "Failed to upload avatar: " and why.
        showsErrors: false
        onFailed: (error) => account.reportPickerFailure(error)
        onPicked: (url) => account.uploadAvatarFile(url)
    }
    // Qt Multimedia (and the sound server's libraries it brings) loads with
    // the camera dialog, made at its first use.
    Loader {
        id: cameraDialog
        objectName: "cameraDialogLoader"
        active: false
        sourceComponent: Component {
            AvatarCameraDialog {
                onPhotoTaken: (file) => account.uploadCameraPhoto(file)
            }
        }
        function open() {
            active = true
            item.open()
        }
    }
    SettingsConfirmDialog {
        id: removeDialog
        title: qsTr("Tip")
        // Each language puts its own colon and question mark around the question.
        text: qsTr("Tip: %1?").arg(qsTr("Remove Avatar"))
        confirmText: qsTr("Remove Avatar")
        destructive: true
        onAnswered: (yes) => { if (yes) account.removeAvatar() }
    }
    SettingsConfirmDialog {
        id: signOutDialog
        title: qsTr("Tip")
        text: qsTr("Tip: %1?").arg(qsTr("Sign Out"))
        confirmText: qsTr("Sign Out")
        destructive: true
        onAnswered: (yes) => { if (yes) account.signOut() }
    }
    ChangePasswordDialog {
        id: passwordDialog
        controller: account
    }
    AvatarOptionsSheet {
        id: avatarMenu
        hasCamera: account.hasCamera
        onGallery: galleryPicker.open()
        onCamera: cameraDialog.open()
        onRemove: removeDialog.ask()
    }

    // ---- header card ----
    Rectangle {
        width: parent.width
        height: 120 * page.unit
        radius: 12
        color: "#222222"
        Row {
            anchors.left: parent.left
            anchors.leftMargin: 20
            anchors.verticalCenter: parent.verticalCenter
            spacing: 20
            TvFocusHighlight {
                id: avatarButton
                objectName: "userAvatarButton"
                width: 80 * page.unit + 8
                height: width
                radius: width / 2
                padding: 4
                desktopKeys: true
                onSelected: avatarMenu.open()
                UserAvatar {
                    anchors.centerIn: parent
                    size: 80 * page.unit
                    name: account.userName
                    imageUrl: account.avatarUrl
                }
                Rectangle {
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    width: 26 * page.unit
                    height: width
                    radius: width / 2
                    color: Theme.accent
                    border.width: 2
                    border.color: "#222222"
                    AppIcon { anchors.centerIn: parent; name: "photo_camera"; size: 14 * page.unit; color: "white" }
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: avatarMenu.open()
                }
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                spacing: 4
                AppText {
                    objectName: "userHeaderName"
                    text: account.userName
                    color: Theme.textPrimary
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.titleLargeSize
                    font.weight: Font.DemiBold
                }
                AppText {
                    text: qsTr("Logged in")
                    color: Theme.textSecondary
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.bodyMediumSize
                }
            }
        }
    }

    SettingsSectionTitle { text: qsTr("Basic Information"); bottomPadding: 0 }

    // ---- display name ----
    Item {
        width: parent.width
        height: 56 * page.unit
        SettingsTextField {
            id: nameField
            objectName: "displayNameField"
            anchors.left: parent.left
            anchors.right: nameButton.left
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            leftPadding: 44
            readOnly: !page.editing
            placeholderText: qsTr("Display Name")
            onAccepted: if (page.editing) account.saveName(text)
            AppIcon {
                anchors.left: parent.left
                anchors.leftMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                name: "person"
                size: 20
                color: Theme.textSecondary
            }
        }
        TvFocusableButton {
            id: nameButton
            objectName: "displayNameButton"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            radius: 24
            onTapped: {
                if (account.savingName)
                    return
                if (!page.editing) {
                    page.editing = true
                    nameField.forceActiveFocus()
                } else {
                    account.saveName(nameField.text)
                }
            }
            Item {
                width: 44
                height: 44
                Spinner { anchors.centerIn: parent; size: 20; visible: account.savingName; running: visible; color: Theme.accent }
                AppIcon {
                    anchors.centerIn: parent
                    visible: !account.savingName
                    name: page.editing ? "check" : "edit"
                    color: nameButton.tvFocused ? Qt.rgba(0, 0, 0, 0.87) : (page.editing ? Theme.accent : Theme.textSecondary)
                }
            }
        }
    }
    AppText {
        text: qsTr("Display Name")
        topPadding: -12
        color: Theme.textTertiary
        font.family: Theme.fontFamily
        font.pixelSize: Theme.bodySmallSize
    }

    SettingsActionRow {
        objectName: "changePasswordRow"
        iconName: "lock"
        label: qsTr("Change Password")
        onClicked: passwordDialog.ask()
    }
    SettingsActionRow {
        objectName: "changeAvatarRow"
        iconName: "photo_camera"
        label: qsTr("Change Avatar")
        busy: account.uploading
        spinnerAtEnd: true
        onClicked: avatarMenu.open()
    }

    SettingsSectionTitle { text: qsTr("Server Information"); bottomPadding: 0 }
    Rectangle {
        width: parent.width
        height: infoColumn.implicitHeight + 16
        radius: 12
        color: "#222222"
        Column {
            id: infoColumn
            x: 16
            y: 8
            width: parent.width - 32
            SettingsDetailRow { label: qsTr("Server"); value: account.serverName }
            SettingsDetailRow { label: qsTr("Server Version"); value: account.serverVersion }
            SettingsDetailRow { objectName: "userIdRow"; label: qsTr("User ID"); value: account.userId }
        }
    }

    TvFocusableButton {
        id: signOutButton
        objectName: "signOutButton"
        width: parent.width
        radius: 10
        onTapped: signOutDialog.ask()
        Rectangle {
            width: signOutButton.width
            height: 48 * page.unit
            radius: 10
            color: signOutButton.tvFocused ? "transparent" : Theme.error
            Row {
                anchors.centerIn: parent
                spacing: 8
                AppIcon { name: "logout"; size: 20 * page.unit; color: signOutButton.tvFocused ? Theme.error : "white"; anchors.verticalCenter: parent.verticalCenter }
                AppText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("Sign Out")
                    color: signOutButton.tvFocused ? Theme.error : "white"
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.bodyLargeSize
                    font.weight: Font.Medium
                }
            }
        }
    }
    Item { width: 1; height: 8 }
}
