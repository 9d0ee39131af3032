import QtQuick
import Noxa

// The hero's backdrop pager: one full-size picture per hero item, moving to
// the carousel's item (1.5 s) and telling it the page the user swipes to.
ListView {
    id: pager
    objectName: "homeHeroBackdrop"

    property HeroCarouselNotifier carousel: null
    // No screen yet (not in a window): nothing to decode for.
    readonly property real decodeWidth: Math.min(1920, Screen.width * Screen.devicePixelRatio)

    width: 900
    height: 500
    clip: true
    interactive: false
    orientation: ListView.Horizontal
    snapMode: ListView.SnapOneItem
    highlightRangeMode: ListView.StrictlyEnforceRange
    highlightMoveDuration: 1500
    boundsBehavior: Flickable.StopAtBounds
    model: carousel ? carousel.items : null
    currentIndex: carousel ? carousel.currentIndex : 0

    delegate: Rectangle {
        required property var model
        width: pager.width
        height: pager.height
        color: "black"
        Image {
            anchors.fill: parent
            // Only a shown pager asks (the home keeps a second one for the
            // other layout), and at a width that does not follow the window:
            // every new size while the window settles would ask again.
            source: pager.visible && pager.decodeWidth > 0 ? parent.model.backdropUrl : ""
            sourceSize.width: pager.decodeWidth
            fillMode: Image.PreserveAspectCrop
            asynchronous: true
            cache: true
            opacity: status === Image.Ready ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: 300 } }
        }
    }
}
