import QtQuick
import Noxa

// One sample line drawn with a subtitle appearance record, by the player's
// own subtitle view: base size 16 where the player uses 24, no font family,
// and the bottom distance taken from this box's height without a limit.
Rectangle {
    id: preview
    objectName: "subtitlePreview"

    // The nine fields of the appearance record.
    property var settings: ({})

    width: parent ? parent.width : 400
    height: 160
    radius: 12
    color: "black"
    clip: true

    PlayerSubtitleView {
        anchors.fill: parent
        text: qsTr("This is subtitle preview")
        bottomMargin: preview.height * (preview.settings.positionBottom === undefined ? 5 : preview.settings.positionBottom) / 100
        subtitleStyle: ({
            visible: true,
            color: SettingsLogic.colorOr(preview.settings.textColor || "", "white"),
            background: SettingsLogic.subtitleBackground(preview.settings.textBackground || "transparent",
                                                         preview.settings.textBackgroundOpacity === undefined
                                                         ? 1 : preview.settings.textBackgroundOpacity),
            pixelSize: 16 * SettingsLogic.subtitleSizeFactor(preview.settings.textSize || "medium"),
            lineHeight: 1.4,
            fontFamily: "",
            shadows: SettingsLogic.subtitleShadows(preview.settings.borderColor || "",
                                                   preview.settings.borderSize === undefined ? 0.4 : preview.settings.borderSize,
                                                   preview.settings.dropShadow || "none")
        })
    }
}
