import QtQuick
import Noxa

// Stands in for a missing poster: the item's kind as a dim glyph.
AppIcon {
    property string type
    name: type === "Movie" ? "movie" : type === "Series" ? "tv" : type === "Episode" ? "play_circle_outline"
                                                                               : "video_library"
    color: Qt.rgba(1, 1, 1, 0.24)
}
