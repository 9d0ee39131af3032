import QtQuick
import QtMultimedia

// Whether the machine has a camera (Qt Multimedia's device list, kept up to
// date as cameras come and go). A file of its own so that Qt Multimedia is
// loaded only by the page that asks.
QtObject {
    readonly property bool present: devices.videoInputs.length > 0
    property MediaDevices devices: MediaDevices {}
}
