import QtQuick
import Noxa

// The placeholder of a whole browsing page: three rows of bones.
Flickable {
    width: parent ? parent.width : 900
    height: parent ? parent.height : 700
    contentHeight: column.implicitHeight
    clip: true
    Column {
        id: column
        width: parent.width
        spacing: 24
        HorizontalListShimmer { itemWidth: 235; itemHeight: 132 }
        HorizontalListShimmer { itemWidth: 145; itemHeight: 218 }
        HorizontalListShimmer { itemWidth: 150; itemHeight: 225 }
    }
}
