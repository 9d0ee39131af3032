import QtQuick
import Noxa

// The placeholder of one row: a title bone and five card bones.
ShimmerLoading {
    id: root
    property real itemWidth: 150
    property real itemHeight: 225

    width: parent ? parent.width : 900
    height: 16 + 20 + 12 + itemHeight + 40

    Bone { x: 16; y: 16; width: 120; height: 20 }
    Row {
        x: 16
        y: 48
        Repeater {
            model: 5
            CardShimmer { itemWidth: root.itemWidth - 12; itemHeight: root.itemHeight }
        }
    }
}
