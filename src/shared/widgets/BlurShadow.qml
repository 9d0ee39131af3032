import QtQuick

// A soft shadow of `source` (its coverage, blurred and painted in `color`),
// drawn where this item stands: fill the source with it and move it by
// `offsetX`/`offsetY`. The blur reaches `blur` pixels beyond the source, at
// most 32. Drawn by a shader compiled with the program: nothing is compiled or
// written to a cache folder while the program runs (a full disk once left empty
// compiled shader files there that later runs trusted, and subtitles lost
// their outline).
Item {
    id: root

    property Item source
    property color color: "black"
    property real blur: 0
    property real offsetX: 0
    property real offsetY: 0

    readonly property int reach: Math.max(0, Math.min(32, Math.ceil(root.blur)))
    // As a Gaussian blur of this radius is usually drawn: the curve fades out
    // at its reach.
    readonly property real deviation: (root.blur + 1) / 3.3333

    // The source with room around it for the blur to spread into.
    ShaderEffectSource {
        id: input
        visible: false
        sourceItem: root.source
        hideSource: false
        sourceRect: root.source ? Qt.rect(-root.reach, -root.reach, root.source.width + 2 * root.reach,
                                          root.source.height + 2 * root.reach)
                                : Qt.rect(0, 0, 0, 0)
    }

    ShaderEffect {
        id: across
        width: input.sourceRect.width
        height: input.sourceRect.height
        property var source: input
        property color color: "white"
        property vector2d texelStep: Qt.vector2d(1 / Math.max(1, width), 0)
        property real deviation: root.deviation
        property real reach: root.reach
        fragmentShader: "qrc:/qt/qml/Noxa/shaders/blur_shadow.frag.qsb"
    }

    ShaderEffectSource {
        id: acrossTexture
        visible: false
        sourceItem: across
        hideSource: true
    }

    // Kept as a texture: drawn again only when the text or the style changes,
    // not with every video frame under it.
    ShaderEffect {
        x: root.offsetX - root.reach
        y: root.offsetY - root.reach
        width: across.width
        height: across.height
        layer.enabled: true
        property var source: acrossTexture
        property color color: root.color
        property vector2d texelStep: Qt.vector2d(0, 1 / Math.max(1, height))
        property real deviation: root.deviation
        property real reach: root.reach
        fragmentShader: "qrc:/qt/qml/Noxa/shaders/blur_shadow.frag.qsb"
    }
}
