import QtQuick
import Noxa

// One category's page under a header with a back control and its title
// (the narrow page, the TV form's detail and the narrow home's tab).
FocusScope {
    id: detail

    property string categoryId
    property string title
    property real margin: 16
    property bool mobileContent: false
    readonly property real unit: TvFocus.enabled ? 1.5 : 1
    // Whether the back control asks for the initial focus in TV mode.
    property bool autofocusBack: true

    signal backRequested()

    TvFocusGroup {
        anchors.fill: parent
        focus: true
        Column {
            anchors.fill: parent
            Item {
                width: parent.width
                height: 56 * detail.unit
                TvFocusableButton {
                    id: back
                    objectName: "settingsDetailBack"
                    anchors.left: parent.left
                    anchors.leftMargin: 4
                    anchors.verticalCenter: parent.verticalCenter
                    radius: 24
                    autofocus: detail.autofocusBack
                    onTapped: detail.backRequested()
                    Row {
                        spacing: 8
                        padding: 8
                        AppIcon {
                            name: "arrow_back"
                            color: back.contentColor
                            anchors.verticalCenter: parent.verticalCenter
                        }
                        AppText {
                            visible: TvFocus.enabled
                            anchors.verticalCenter: parent.verticalCenter
                            text: detail.title
                            color: back.contentColor
                            font.family: Theme.fontFamily
                            font.pixelSize: Theme.titleLargeSize
                            font.weight: Font.Medium
                        }
                    }
                }
                AppText {
                    visible: !TvFocus.enabled
                    anchors.left: back.right
                    anchors.leftMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    text: detail.title
                    color: Theme.textPrimary
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.titleLargeSize
                    font.weight: Font.Medium
                }
            }
            Rectangle { width: parent.width; height: 1; color: Theme.dividerColor }
            SettingsScrollArea {
                width: parent.width
                height: parent.height - 56 * detail.unit - 1
                margin: detail.margin
                categoryId: detail.categoryId
                mobileContent: detail.mobileContent
            }
        }
    }
}
