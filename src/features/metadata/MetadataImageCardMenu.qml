import QtQuick
import QtQuick.Controls
import Noxa

// The menu of an image card: the card's icon and label, then "Remote
// Search", "Delete" and "Open in New Window" (only with an image), "Upload
// Image" and "Add from URL". Choosing closes the menu first.
ContextMenuPopup {
    id: menu

    property string icon: "image"
    property string label
    property bool hasImage: false

    signal chosen(string action)

    function choose(action) {
        close()
        chosen(action)
    }

    objectName: "metadataImageCardMenu"
    menuWidth: ResponsiveUtils.isDesktop(parent ? parent.width : 1280) ? 280 : Math.min(280, parent ? parent.width - 16 : 280)

    Row {
        leftPadding: 16
        topPadding: 6
        bottomPadding: 10
        spacing: 8
        AppIcon { name: menu.icon; size: 18; color: Qt.rgba(1, 1, 1, 0.7) }
        AppText {
            text: menu.label
            color: Theme.textPrimary
            font.family: Theme.fontFamily
            font.pixelSize: Theme.titleSmallSize
            font.weight: Font.DemiBold
        }
    }
    Rectangle { width: parent.width; height: 1; color: Qt.rgba(1, 1, 1, 0.08) }

    ContextMenuRow {
        objectName: "imageMenuSearch"
        label: qsTr("Remote Search")
        iconName: "search"
        autofocus: true
        onClicked: menu.choose("search")
    }
    ContextMenuRow {
        objectName: "imageMenuDelete"
        visible: menu.hasImage
        label: qsTr("Delete")
        iconName: "delete_outline"
        iconColor: "#EF9A9A"
        onClicked: menu.choose("delete")
    }
    ContextMenuRow {
        objectName: "imageMenuUpload"
        label: qsTr("Upload Image")
        iconName: "upload_file"
        onClicked: menu.choose("upload")
    }
    ContextMenuRow {
        objectName: "imageMenuUrl"
        label: qsTr("Add from URL")
        iconName: "link"
        onClicked: menu.choose("url")
    }
    ContextMenuRow {
        objectName: "imageMenuOpen"
        visible: menu.hasImage
        label: qsTr("Open in New Window")
        iconName: "open_in_new"
        onClicked: menu.choose("open")
    }
}
