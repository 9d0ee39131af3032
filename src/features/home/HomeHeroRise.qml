import QtQuick

// One element of the hero's entrance: hidden until `startMs`, then fading in
// while it rises 150 px, ending 1.5 s after the item changed. A `held`
// element stays where it is, whole: the control holding the keys must not
// vanish under them while the next item comes in.
SequentialAnimation {
    id: rise
    property Item target: null
    property int startMs: 0
    property bool held: false
    property real shown: 1
    property real lift: 0

    PropertyAction { target: rise; property: "shown"; value: 0 }
    PauseAnimation { duration: rise.startMs }
    ParallelAnimation {
        NumberAnimation {
            target: rise; property: "shown"; from: 0; to: 1
            duration: 1500 - rise.startMs; easing.type: Easing.OutQuart
        }
        NumberAnimation {
            target: rise; property: "lift"; from: 150; to: 0
            duration: 1500 - rise.startMs; easing.type: Easing.OutQuart
        }
    }
    property Translate shift: Translate { y: rise.held ? 0 : rise.lift }
    onTargetChanged: if (target) {
        target.transform = [shift]
        target.opacity = Qt.binding(() => rise.held ? 1 : rise.shown)
    }
}
