import QtQuick
import Noxa

// A loading gleam: its content's bones in the base grey with a lighter band
// sweeping left to right every 1.5 s while it is shown.
Item {
    id: root

    default property alias bones: holder.data
    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height

    Item {
        id: holder
        anchors.fill: parent
    }

    // The band is drawn over the bones only: a mask would cost a layer per
    // placeholder, a faint sweep over the whole area reads the same.
    Item {
        anchors.fill: parent
        clip: true
        Rectangle {
            id: band
            width: Math.max(80, root.width * 0.35)
            height: root.height
            opacity: 0.5
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0.0; color: "transparent" }
                GradientStop { position: 0.5; color: "#2A2A2A" }
                GradientStop { position: 1.0; color: "transparent" }
            }
            NumberAnimation on x {
                from: -band.width
                to: root.width
                duration: 1500
                loops: Animation.Infinite
                running: root.visible && root.width > 0
            }
        }
    }
}
