import QtQuick

// A bone shaped like an episode card of `cardWidth`. It carries no gleam;
// wrap it in ShimmerLoading.
Item {
    id: root
    property real cardWidth: 240
    width: cardWidth + 12
    height: column.implicitHeight
    Column {
        id: column
        x: 6
        Bone { width: root.cardWidth; height: root.cardWidth * 9 / 16 }
        Item { width: 1; height: 8 }
        Bone { width: root.cardWidth * 0.7; height: 14 }
        Item { width: 1; height: 4 }
        Bone { width: root.cardWidth * 0.4; height: 11 }
        Item { width: 1; height: 4 }
        Bone { width: root.cardWidth * 0.9; height: 11 }
        Item { width: 1; height: 2 }
        Bone { width: root.cardWidth * 0.6; height: 11 }
    }
}
