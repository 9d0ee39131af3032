import QtQuick
import Noxa

// A large background picture that melts into the page colour towards the
// bottom. A new address cross-fades from the previous picture over 800 ms;
// the same address again does nothing. Empty: plain page colour. It follows
// the rotating background (AppScope.backdrop) unless given an address.
Item {
    id: root
    objectName: "backdrop"

    property string imageUrl: AppScope.backdrop ? AppScope.backdrop.currentImageUrl : ""
    // The last address that started a fade, and which layer shows it.
    property string shownUrl
    property bool frontIsA: true
    // Decoded at the screen's width (at most 1920), not the window's: every
    // new window size while it settles would ask again. No screen yet (not in
    // a window): nothing to decode for.
    readonly property real decodeWidth: Math.min(1920, Screen.width * Screen.devicePixelRatio)

    function show(url) {
        if (url === shownUrl)
            return
        shownUrl = url
        const incoming = frontIsA ? layerB : layerA
        const outgoing = frontIsA ? layerA : layerB
        incoming.url = url
        incoming.z = 1
        outgoing.z = 0
        fadeIn.target = incoming
        fadeOut.target = outgoing
        fade.restart()
        frontIsA = !frontIsA
    }

    onImageUrlChanged: show(imageUrl)
    Component.onCompleted: show(imageUrl)

    component Layer: Item {
        id: layer
        property string url
        anchors.fill: parent
        opacity: 0
        // Drawn once into a texture of the window's size while it shows: a
        // page scrolling above then costs one plain copy a frame, not a
        // scaled picture under a blended gradient over the whole window.
        layer.enabled: opacity > 0
        layer.smooth: false
        // A layer's texture counts as translucent, so the renderer would
        // blend the whole window at every frame and draw everything under it
        // too. Once the fade is over the picture is opaque: drawn without
        // blending, it goes in the opaque pass and the cards above hide it.
        layer.effect: ShaderEffect {
            blending: opacity < 1
        }
        Rectangle {
            anchors.fill: parent
            color: "#151515"
        }
        Image {
            anchors.fill: parent
            source: root.decodeWidth > 0 ? layer.url : ""
            visible: status === Image.Ready
            fillMode: Image.PreserveAspectCrop
            asynchronous: true
            smooth: true
            sourceSize.width: root.decodeWidth
        }
        // The fade to the page colour and the even 20 % veil over it, as one
        // layer: every layer over the whole window is blended again at every
        // frame of a scroll above it. Alpha a under the veil gives 1 - (1 - a) * 0.8.
        Rectangle {
            anchors.fill: parent
            gradient: Gradient {
                GradientStop { position: 0.0; color: Qt.rgba(0.082, 0.082, 0.082, 0.36) }
                GradientStop { position: 0.4; color: Qt.rgba(0.082, 0.082, 0.082, 0.52) }
                GradientStop { position: 0.8; color: Qt.rgba(0.082, 0.082, 0.082, 0.76) }
                GradientStop { position: 1.0; color: "#151515" }
            }
        }
    }

    visible: shownUrl !== "" || fade.running
    Layer { id: layerA }
    Layer { id: layerB }

    ParallelAnimation {
        id: fade
        NumberAnimation { id: fadeIn; property: "opacity"; to: 1; duration: 800; easing.type: Easing.OutQuad }
        NumberAnimation { id: fadeOut; property: "opacity"; to: 0; duration: 800; easing.type: Easing.InQuad }
    }
}
