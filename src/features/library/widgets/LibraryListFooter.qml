import QtQuick
import Noxa

// Below the library's cells: a spinner while the next page loads, the failure
// and a Retry when it failed (no further page is asked for until then).
Item {
    id: footer

    property LibraryController controller: null
    readonly property bool hasItems: controller !== null && controller.items.count > 0
    readonly property bool loadingMore: hasItems && controller.loading
    readonly property bool failed: hasItems && !controller.loading && controller.error !== ""

    height: loadingMore ? 72 : failed ? retryRow.height + 48 : 24

    Spinner {
        anchors.centerIn: parent
        visible: footer.loadingMore
        running: visible
        size: 24
    }

    Row {
        id: retryRow
        objectName: "libraryMoreFailed"
        anchors.centerIn: parent
        visible: footer.failed
        spacing: 12
        AppText {
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, footer.width - moreRetry.width - 36)
            elide: Text.ElideRight
            text: footer.controller ? footer.controller.error : ""
            font.family: Theme.fontFamily
            font.pixelSize: Theme.bodyMediumSize
            color: Theme.error
        }
        PillButton {
            id: moreRetry
            objectName: "libraryMoreRetry"
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("Retry")
            outline: true
            onClicked: footer.controller.retry()
        }
    }
}
