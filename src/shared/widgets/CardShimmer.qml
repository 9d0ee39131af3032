import QtQuick

// A plain card-sized bone with the row's 12 px gap to its right.
Item {
    property real itemWidth: 150
    property real itemHeight: 225
    width: itemWidth + 12
    height: itemHeight
    Bone {
        width: parent.itemWidth
        height: parent.itemHeight
    }
}
