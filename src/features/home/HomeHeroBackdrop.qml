import QtQuick
import Noxa

// The hero's backdrop pager: one full-size picture per hero item, moving to
// the carousel's item (1.5 s) and telling it the page the user swipes to.
ListView {
    id: pager
    objectName: "homeHeroBackdrop"

    property HeroCarouselNotifier carousel: null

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
            source: parent.model.backdropUrl
            sourceSize.width: Math.min(1920, pager.width * Screen.devicePixelRatio)
            fillMode: Image.PreserveAspectCrop
            asynchronous: true
            cache: true
            opacity: status === Image.Ready ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: 300 } }
        }
    }
}
