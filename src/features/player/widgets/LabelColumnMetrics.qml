import QtQuick

// The width of a column of labels beside their controls or values: as wide as
// the longest word of any label (a whole label where the language writes no
// spaces) plus `spacing`, never below `minimum`, never above `maximum` (a word
// longer than that still breaks). A label wider than the column wraps between
// its words. A column of fixed width broke "Background" or a Japanese label
// inside in the TV theme's sizes.
FontMetrics {
    id: root
    property var labels: []
    property real minimum: 110
    property real maximum: Infinity
    // Kept after the longest word, where nothing else parts the label from
    // what follows it.
    property real spacing: 0

    readonly property real columnWidth: {
        // Read here so that a new font (the TV theme's sizes) measures again.
        const font = root.font
        let widest = 0
        for (const label of labels)
            widest = Math.max(widest, widestWord(label))
        return Math.min(Math.max(minimum, widest + spacing), Math.max(minimum, maximum))
    }
    // The widest word of one label: more than the column less `spacing`
    // means it breaks inside there.
    function widestWord(label) {
        let widest = 0
        for (const word of String(label).split(/\s+/))
            widest = Math.max(widest, Math.ceil(root.advanceWidth(word)))
        return widest
    }
}
