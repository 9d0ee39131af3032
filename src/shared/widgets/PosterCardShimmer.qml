import QtQuick

// A bone shaped like a poster card of `cardWidth`: image, title, subtitle.
// It carries no gleam; wrap it in ShimmerLoading.
Item {
    id: root
    property real cardWidth: 150
    width: cardWidth + 12
    height: column.implicitHeight
    Column {
        id: column
        x: 6
        Bone { width: root.cardWidth; height: root.cardWidth * 1.5 }
        Item { width: 1; height: 6 }
        Bone { width: root.cardWidth * 0.7; height: 13 }
        Item { width: 1; height: 2 }
        Bone { width: root.cardWidth * 0.4; height: 11 }
    }
}
