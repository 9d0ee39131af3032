import QtQuick

// One element of the hero's entrance: hidden until `startMs`, then fading in
// while it rises 150 px, ending 1.5 s after the item changed.
SequentialAnimation {
    id: rise
    property Item target: null
    property int startMs: 0

    PropertyAction { target: rise.target; property: "opacity"; value: 0 }
    PauseAnimation { duration: rise.startMs }
    ParallelAnimation {
        NumberAnimation {
            target: rise.target; property: "opacity"; from: 0; to: 1
            duration: 1500 - rise.startMs; easing.type: Easing.OutQuart
        }
        NumberAnimation {
            target: shift; property: "y"; from: 150; to: 0
            duration: 1500 - rise.startMs; easing.type: Easing.OutQuart
        }
    }
    property Translate shift: Translate {}
    onTargetChanged: if (target) target.transform = [shift]
}
