import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Noxa

// The fifteen rebindable actions with their keys, the capture dialog, the
// conflict question, resets, and the seek and volume steps. Every change is
// stored at once and the shortcut manager reloads, so an open player follows.
Item {
    id: page
    objectName: "shortcutSettingsPage"

    readonly property real unit: TvFocus.enabled ? 1.5 : 1
    property int pendingRow: -1

    width: parent ? parent.width : 600
    implicitHeight: pageModel.loading ? 120 : column.implicitHeight

    ShortcutSettingsModel { id: pageModel }
    ShortcutKeyCapture { id: capture }
    Component.onCompleted: pageModel.load()

    function startCapture(row) {
        page.pendingRow = row
        pageModel.editingRow = row
        capture.clear()
        captureDialog.captureTitle = pageModel.titleAt(row)
        captureDialog.ask()
    }
    function captured(confirmed) {
        pageModel.editingRow = -1
        if (!confirmed || !capture.hasKey)
            return
        const other = pageModel.conflictName(page.pendingRow, capture)
        if (other !== "") {
            conflictDialog.text = qsTr("Shortcut Conflict") + ": " + other
            conflictDialog.ask()
            return
        }
        pageModel.save(page.pendingRow, capture)
    }

    Spinner {
        anchors.centerIn: parent
        visible: pageModel.loading
        running: visible
        color: Theme.accent
    }

    SettingsConfirmDialog {
        id: conflictDialog
        objectName: "shortcutConflictDialog"
        title: qsTr("Shortcut Conflict")
        confirmText: qsTr("Overwrite")
        onAnswered: (yes) => { if (yes) pageModel.save(page.pendingRow, capture) }
    }
    SettingsConfirmDialog {
        id: resetAllDialog
        objectName: "shortcutResetAllDialog"
        title: qsTr("Reset Shortcuts")
        text: qsTr("Are you sure you want to reset all shortcuts to default?")
        // Every binding the user set is lost.
        destructive: true
        onAnswered: (yes) => {
            if (!yes)
                return
            pageModel.resetAll()
            EmbyToast.showSuccessToast(qsTr("Shortcuts have been reset to default"))
        }
    }
    ShortcutCaptureDialog {
        id: captureDialog
        capture: capture
        onAnswered: (confirmed) => page.captured(confirmed)
    }

    Column {
        id: column
        width: parent.width
        visible: !pageModel.loading
        spacing: 0

        Item {
            width: parent.width
            height: Math.max(headerTitle.implicitHeight, resetAll.implicitHeight)
            AppText {
                id: headerTitle
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("Keyboard Shortcuts")
                color: Theme.textPrimary
                font.family: Theme.fontFamily
                font.pixelSize: Theme.titleLargeSize
                font.weight: Font.Medium
            }
            PillButton {
                id: resetAll
                objectName: "shortcutResetAll"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("Reset")
                iconName: "refresh"
                onClicked: resetAllDialog.ask()
            }
        }
        AppText {
            text: qsTr("Keyboard Shortcuts")
            bottomPadding: 24
            color: Theme.textSecondary
            font.family: Theme.fontFamily
            font.pixelSize: Theme.bodySmallSize
        }

        SettingsSectionTitle { text: qsTr("Basic Settings") }
        SettingSlider {
            objectName: "seekDurationRow"
            title: qsTr("Seek Duration")
            description: qsTr("Seek Duration")
            from: 1; to: 30; stepSize: 1
            value: pageModel.seekDuration
            valueText: pageModel.seekDuration + " s"
            onMoved: (x) => pageModel.setSeekDuration(x)
        }
        Item { width: 1; height: 12 }
        SettingSlider {
            objectName: "volumeStepRow"
            title: qsTr("Volume Step")
            description: qsTr("Volume Step")
            from: 1; to: 20; stepSize: 1
            value: pageModel.volumeStep
            valueText: pageModel.volumeStep + " %"
            onMoved: (x) => pageModel.setVolumeStep(x)
        }
        Item { width: 1; height: 24 }

        Repeater {
            model: pageModel
            delegate: Column {
                id: entry
                required property int index
                required property string action
                required property string title
                required property string description
                required property string keyLabel
                required property string section
                required property bool editing
                width: column.width
                // A section title above the first row of each section.
                SettingsSectionTitle {
                    visible: entry.index === 0 || entry.index === 10
                    topPadding: entry.index === 10 ? 16 : 0
                    text: entry.section === "playback" ? qsTr("Playback Settings") : qsTr("Settings")
                }
                TvFocusHighlight {
                    id: tile
                    objectName: "shortcutRow_" + entry.action
                    width: parent.width
                    height: 64 * page.unit
                    radius: 10
                    desktopKeys: true
                    activeFocusOnTab: !TvFocus.enabled
                    onSelected: page.startCapture(entry.index)
                    Rectangle {
                        anchors.fill: parent
                        radius: 10
                        color: tile.tvFocused ? "transparent" : (tileAreaPointer.hovered ? "#2A2A2A" : "#222222")
                        border.width: entry.editing ? 2 : 0
                        border.color: Theme.accent
                    }
                    MouseArea {
                        id: tileArea
                        // Read from the pointer's place at every move (see TvScaleFocus).
                        HoverHandler { id: tileAreaPointer }
                        anchors.fill: parent
                        hoverEnabled: true
                        cursorShape: Qt.PointingHandCursor
                        onClicked: page.startCapture(entry.index)
                    }
                    Column {
                        anchors.left: parent.left
                        anchors.leftMargin: 16
                        anchors.right: badge.left
                        anchors.rightMargin: 12
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 2
                        AppText {
                            width: parent.width
                            text: entry.title
                            elide: Text.ElideRight
                            color: tile.tvFocused ? Qt.rgba(0, 0, 0, 0.87) : Theme.textPrimary
                            font.family: Theme.fontFamily
                            font.pixelSize: Theme.bodyLargeSize
                        }
                        AppText {
                            width: parent.width
                            text: entry.description
                            elide: Text.ElideRight
                            color: tile.tvFocused ? Qt.rgba(0, 0, 0, 0.6) : Theme.textSecondary
                            font.family: Theme.fontFamily
                            font.pixelSize: Theme.bodySmallSize
                        }
                    }
                    Rectangle {
                        id: badge
                        objectName: "shortcutBadge"
                        anchors.right: resetOne.left
                        anchors.rightMargin: 8
                        anchors.verticalCenter: parent.verticalCenter
                        width: badgeText.implicitWidth + 20
                        height: 30 * page.unit
                        radius: 6
                        color: "#333333"
                        border.width: 1
                        border.color: "#4A4A4A"
                        AppText {
                            id: badgeText
                            anchors.centerIn: parent
                            text: entry.keyLabel
                            color: "white"
                            font.family: "monospace"
                            font.pixelSize: Theme.bodyMediumSize
                            font.weight: Font.Medium
                        }
                    }
                    HeaderIconButton {
                        id: resetOne
                        objectName: "shortcutReset_" + entry.action
                        anchors.right: parent.right
                        anchors.rightMargin: 4
                        anchors.verticalCenter: parent.verticalCenter
                        iconName: "refresh"
                        iconSize: 20 * page.unit
                        iconColor: tile.tvFocused ? Qt.rgba(0, 0, 0, 0.87) : Theme.textPrimary
                        tooltip: qsTr("Reset")
                        onClicked: pageModel.resetRow(entry.index)
                    }
                }
                Item { width: 1; height: 8 }
            }
        }

        Item { width: 1; height: 16 }
        Rectangle {
            width: parent.width
            height: tip.implicitHeight + 24
            radius: 10
            color: Qt.rgba(0.32, 0.71, 0.29, 0.1)
            border.width: 1
            border.color: Qt.rgba(0.32, 0.71, 0.29, 0.3)
            Column {
                id: tip
                x: 12
                y: 12
                width: parent.width - 24
                spacing: 6
                Row {
                    spacing: 8
                    AppIcon { name: "info"; size: 20; color: Theme.accent }
                    AppText {
                        text: qsTr("Tip")
                        color: Theme.accent
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.bodyMediumSize
                        font.weight: Font.Medium
                    }
                }
                AppText {
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: qsTr("Media keys (play/pause, next, previous) are automatically supported and do not need to be configured.")
                    color: Theme.textSecondary
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.bodySmallSize
                }
            }
        }
        Item { width: 1; height: 16 }
    }
}
