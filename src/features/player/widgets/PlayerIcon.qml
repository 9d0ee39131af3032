import QtQuick

// Small line icons of the player, drawn so that no icon font is needed.
Canvas {
    id: icon
    property string name: "play"
    property color color: "white"
    implicitWidth: 24
    implicitHeight: 24
    onNameChanged: requestPaint()
    onColorChanged: requestPaint()

    onPaint: {
        const c = getContext("2d")
        const w = width, h = height, s = Math.min(w, h)
        c.reset()
        c.fillStyle = icon.color
        c.strokeStyle = icon.color
        c.lineWidth = Math.max(1.5, s / 12)
        c.lineJoin = "round"
        c.lineCap = "round"
        const x0 = (w - s) / 2, y0 = (h - s) / 2
        const P = (fx, fy) => [x0 + fx * s, y0 + fy * s]
        const poly = (pts, fill) => {
            c.beginPath()
            c.moveTo(...P(pts[0][0], pts[0][1]))
            for (let i = 1; i < pts.length; ++i) c.lineTo(...P(pts[i][0], pts[i][1]))
            c.closePath()
            fill ? c.fill() : c.stroke()
        }
        const line = (a, b) => { c.beginPath(); c.moveTo(...P(a[0], a[1])); c.lineTo(...P(b[0], b[1])); c.stroke() }
        switch (name) {
        case "play":
            poly([[0.25, 0.15], [0.85, 0.5], [0.25, 0.85]], true); break
        case "pause":
            c.fillRect(...P(0.22, 0.15), s * 0.18, s * 0.7)
            c.fillRect(...P(0.6, 0.15), s * 0.18, s * 0.7); break
        case "next":
            poly([[0.15, 0.15], [0.65, 0.5], [0.15, 0.85]], true)
            c.fillRect(...P(0.7, 0.15), s * 0.14, s * 0.7); break
        case "fullscreen":
            line([0.15, 0.4], [0.15, 0.15]); line([0.15, 0.15], [0.4, 0.15])
            line([0.6, 0.15], [0.85, 0.15]); line([0.85, 0.15], [0.85, 0.4])
            line([0.85, 0.6], [0.85, 0.85]); line([0.85, 0.85], [0.6, 0.85])
            line([0.4, 0.85], [0.15, 0.85]); line([0.15, 0.85], [0.15, 0.6]); break
        case "volumeUp": case "volumeDown": case "volumeOff":
            poly([[0.1, 0.38], [0.3, 0.38], [0.52, 0.18], [0.52, 0.82], [0.3, 0.62], [0.1, 0.62]], true)
            if (name === "volumeOff") { line([0.65, 0.35], [0.9, 0.65]); line([0.9, 0.35], [0.65, 0.65]) }
            else {
                c.beginPath(); c.arc(...P(0.52, 0.5), s * 0.18, -0.8, 0.8); c.stroke()
                if (name === "volumeUp") { c.beginPath(); c.arc(...P(0.52, 0.5), s * 0.34, -0.8, 0.8); c.stroke() }
            }
            break
        case "camera":
            c.beginPath(); c.rect(...P(0.1, 0.3), s * 0.8, s * 0.52); c.stroke()
            c.fillRect(...P(0.35, 0.18), s * 0.3, s * 0.12)
            c.beginPath(); c.arc(...P(0.5, 0.56), s * 0.15, 0, 2 * Math.PI); c.stroke(); break
        case "info":
            c.beginPath(); c.arc(...P(0.5, 0.5), s * 0.4, 0, 2 * Math.PI); c.stroke()
            line([0.5, 0.45], [0.5, 0.72]); c.fillRect(...P(0.46, 0.27), s * 0.08, s * 0.08); break
        case "settings":
            c.beginPath(); c.arc(...P(0.5, 0.5), s * 0.16, 0, 2 * Math.PI); c.stroke()
            for (let i = 0; i < 8; ++i) {
                const a = i * Math.PI / 4
                line([0.5 + Math.cos(a) * 0.26, 0.5 + Math.sin(a) * 0.26], [0.5 + Math.cos(a) * 0.4, 0.5 + Math.sin(a) * 0.4])
            }
            break
        case "back":
            line([0.2, 0.5], [0.85, 0.5]); line([0.2, 0.5], [0.45, 0.25]); line([0.2, 0.5], [0.45, 0.75]); break
        case "sync":
            c.beginPath(); c.arc(...P(0.5, 0.5), s * 0.3, 0.3, 2 * Math.PI - 0.6); c.stroke()
            poly([[0.8, 0.3], [0.8, 0.55], [0.58, 0.45]], true); break
        case "noSignal":
            c.beginPath(); c.arc(...P(0.5, 0.85), s * 0.6, -2.4, -0.74); c.stroke()
            c.beginPath(); c.arc(...P(0.5, 0.85), s * 0.36, -2.4, -0.74); c.stroke()
            line([0.15, 0.15], [0.85, 0.85]); break
        case "film":
            c.beginPath(); c.rect(...P(0.15, 0.1), s * 0.7, s * 0.8); c.stroke()
            line([0.32, 0.1], [0.32, 0.9]); line([0.68, 0.1], [0.68, 0.9]); break
        case "fullscreenExit":
            line([0.4, 0.15], [0.4, 0.4]); line([0.4, 0.4], [0.15, 0.4])
            line([0.6, 0.15], [0.6, 0.4]); line([0.6, 0.4], [0.85, 0.4])
            line([0.6, 0.85], [0.6, 0.6]); line([0.6, 0.6], [0.85, 0.6])
            line([0.4, 0.85], [0.4, 0.6]); line([0.4, 0.6], [0.15, 0.6]); break
        case "subtitle":
            c.beginPath(); c.roundedRect(...P(0.08, 0.2), s * 0.84, s * 0.6, s * 0.1, s * 0.1); c.stroke()
            line([0.22, 0.45], [0.4, 0.45]); line([0.48, 0.45], [0.78, 0.45])
            line([0.22, 0.6], [0.55, 0.6]); line([0.62, 0.6], [0.78, 0.6]); break
        case "audio":
            line([0.12, 0.42], [0.12, 0.58]); line([0.3, 0.3], [0.3, 0.7]); line([0.48, 0.16], [0.48, 0.84])
            line([0.66, 0.3], [0.66, 0.7]); line([0.84, 0.42], [0.84, 0.58]); break
        case "playlist":
            line([0.12, 0.25], [0.68, 0.25]); line([0.12, 0.45], [0.68, 0.45]); line([0.12, 0.65], [0.45, 0.65])
            poly([[0.6, 0.58], [0.9, 0.74], [0.6, 0.9]], true); break
        case "speed":
            c.beginPath(); c.arc(...P(0.5, 0.6), s * 0.38, Math.PI * 1.05, Math.PI * 1.95); c.stroke()
            line([0.5, 0.6], [0.7, 0.38]); c.beginPath(); c.arc(...P(0.5, 0.6), s * 0.06, 0, 2 * Math.PI); c.fill(); break
        case "dots":
            for (const fy of [0.22, 0.5, 0.78]) { c.beginPath(); c.arc(...P(0.5, fy), s * 0.07, 0, 2 * Math.PI); c.fill() }
            break
        case "cast":
            c.beginPath(); c.moveTo(...P(0.1, 0.3)); c.lineTo(...P(0.1, 0.2)); c.lineTo(...P(0.9, 0.2))
            c.lineTo(...P(0.9, 0.8)); c.lineTo(...P(0.6, 0.8)); c.stroke()
            c.beginPath(); c.arc(...P(0.1, 0.85), s * 0.45, -Math.PI / 2, 0); c.stroke()
            c.beginPath(); c.arc(...P(0.1, 0.85), s * 0.27, -Math.PI / 2, 0); c.stroke()
            c.beginPath(); c.arc(...P(0.1, 0.85), s * 0.1, 0, 2 * Math.PI); c.fill(); break
        case "close":
            line([0.22, 0.22], [0.78, 0.78]); line([0.78, 0.22], [0.22, 0.78]); break
        case "check":
            line([0.2, 0.52], [0.42, 0.74]); line([0.42, 0.74], [0.82, 0.3]); break
        case "checkCircle":
            c.beginPath(); c.arc(...P(0.5, 0.5), s * 0.45, 0, 2 * Math.PI); c.fill()
            c.strokeStyle = "black"; c.globalCompositeOperation = "destination-out"
            line([0.28, 0.52], [0.44, 0.68]); line([0.44, 0.68], [0.74, 0.36])
            c.globalCompositeOperation = "source-over"; break
        case "heart":
            c.beginPath(); c.moveTo(...P(0.5, 0.86))
            c.bezierCurveTo(...P(0.05, 0.55), ...P(0.1, 0.12), ...P(0.5, 0.3))
            c.bezierCurveTo(...P(0.9, 0.12), ...P(0.95, 0.55), ...P(0.5, 0.86)); c.fill(); break
        case "radioOn":
            c.beginPath(); c.arc(...P(0.5, 0.5), s * 0.4, 0, 2 * Math.PI); c.stroke()
            c.beginPath(); c.arc(...P(0.5, 0.5), s * 0.2, 0, 2 * Math.PI); c.fill(); break
        case "radioOff":
            c.beginPath(); c.arc(...P(0.5, 0.5), s * 0.4, 0, 2 * Math.PI); c.stroke(); break
        case "copy":
            c.beginPath(); c.rect(...P(0.32, 0.3), s * 0.5, s * 0.58); c.stroke()
            c.beginPath(); c.moveTo(...P(0.18, 0.7)); c.lineTo(...P(0.18, 0.12)); c.lineTo(...P(0.62, 0.12)); c.stroke(); break
        case "save":
            c.beginPath(); c.moveTo(...P(0.15, 0.15)); c.lineTo(...P(0.7, 0.15)); c.lineTo(...P(0.85, 0.3))
            c.lineTo(...P(0.85, 0.85)); c.lineTo(...P(0.15, 0.85)); c.closePath(); c.stroke()
            c.beginPath(); c.rect(...P(0.3, 0.55), s * 0.4, s * 0.3); c.stroke()
            line([0.3, 0.15], [0.3, 0.35]); line([0.3, 0.35], [0.6, 0.35]); line([0.6, 0.35], [0.6, 0.15]); break
        case "danmakuOn": case "danmakuOff": case "danmakuSettings":
            c.beginPath(); c.roundedRect(...P(0.08, 0.14), s * 0.76, s * 0.56, s * 0.12, s * 0.12); c.stroke()
            poly([[0.22, 0.7], [0.22, 0.86], [0.4, 0.7]], true)
            line([0.2, 0.34], [0.6, 0.34]); line([0.2, 0.5], [0.48, 0.5])
            if (name === "danmakuOff") { line([0.12, 0.08], [0.92, 0.9]) }
            if (name === "danmakuSettings") {
                c.beginPath(); c.arc(...P(0.76, 0.74), s * 0.12, 0, 2 * Math.PI); c.stroke()
                for (let i = 0; i < 6; ++i) {
                    const a = i * Math.PI / 3
                    line([0.76 + Math.cos(a) * 0.14, 0.74 + Math.sin(a) * 0.14], [0.76 + Math.cos(a) * 0.21, 0.74 + Math.sin(a) * 0.21])
                }
            }
            if (name === "danmakuOn") { c.beginPath(); c.arc(...P(0.78, 0.76), s * 0.16, 0, 2 * Math.PI); c.fill() }
            break
        default: // error
            c.beginPath(); c.arc(...P(0.5, 0.5), s * 0.4, 0, 2 * Math.PI); c.stroke()
            line([0.5, 0.28], [0.5, 0.56]); c.fillRect(...P(0.46, 0.66), s * 0.08, s * 0.08); break
        }
    }
}
