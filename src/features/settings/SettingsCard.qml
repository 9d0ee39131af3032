import QtQuick
import Noxa

// A dark card around a column of detail rows.
Rectangle {
    id: card
    default property alias rows: inner.data
    width: parent ? parent.width : 400
    height: inner.implicitHeight + 16
    radius: 12
    color: "#222222"
    Column {
        id: inner
        x: 16
        y: 8
        width: card.width - 32
    }
}
