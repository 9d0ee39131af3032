import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Noxa

// The search page, opened with Control+F or from the header.
FocusScope {
    id: page
    objectName: "searchPage"

    StackView.onActivated: query.forceActiveFocus()

    Rectangle {
        anchors.fill: parent
        color: Theme.pageBackground
    }

    RowLayout {
        id: header
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 24
        spacing: 12

        ToolButton {
            id: back
            // Embedded as a tab of the narrow home there is nothing to go back to.
            visible: page.StackView.view !== null
            Layout.preferredWidth: 44
            Layout.preferredHeight: 44
            text: "\u2190"
            font.pixelSize: 22
            palette.buttonText: Theme.textPrimary
            onClicked: if (page.StackView.view) page.StackView.view.popPage()
            ToolTip.visible: hovered
            ToolTip.delay: Theme.tooltipDelayMs
            ToolTip.text: qsTr("Back")
            background: Rectangle {
                radius: width / 2
                color: back.hovered ? Theme.hoverColor : "transparent"
            }
        }

        AppTextField {
            id: query
            objectName: "searchField"
            Layout.fillWidth: true
            focus: true
            placeholderText: qsTr("Search movies, shows and people")
        }
    }

    Column {
        anchors.centerIn: parent
        spacing: 16

        SearchIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 56
            height: 56
            color: Theme.textTertiary
        }

        AppText {
            anchors.horizontalCenter: parent.horizontalCenter
            text: query.text.length > 0 ? qsTr("No results for \"%1\"").arg(query.text)
                                        : qsTr("Type to search your libraries")
            font.family: Theme.fontFamily
            font.pixelSize: Theme.bodyLargeSize
            color: Theme.textSecondary
        }
    }
}
