import QtQuick
import Noxa

// Title, facts, overview and the detail button of the hero's current item;
// each rises into place in turn whenever the item changes, except the button
// while it holds the keys (the carousel moves on every 8 s, also under them).
Column {
    id: info
    objectName: "homeHeroInfo"

    property var item: ({})
    property int serial: 0
    // The title may be wider than the lines under it (up to the page bars).
    property real titleWidth: width - 96

    signal open()

    leftPadding: 48
    rightPadding: 48
    spacing: 0
    width: 700

    onSerialChanged: entrance.restart()
    Component.onCompleted: entrance.restart()

    ParallelAnimation {
        id: entrance
        HomeHeroRise { target: title; startMs: 300 }
        HomeHeroRise { target: facts; startMs: 500 }
        HomeHeroRise { target: overview; startMs: 700 }
        HomeHeroRise { target: button; startMs: 900; held: button.activeFocus }
    }

    RaisedText {
        id: title
        objectName: "homeHeroTitle"
        width: info.titleWidth
        text: info.item.heroTitle || ""
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font.family: Theme.fontFamily
        font.pixelSize: 40
        font.weight: Font.Bold
        color: "white"
        shadowColor: Qt.rgba(0, 0, 0, 0.5)
    }
    Item { width: 1; height: 12 }
    AppText {
        id: facts
        objectName: "homeHeroFacts"
        width: info.width - 96
        text: info.item.heroMeta || ""
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font.family: Theme.fontFamily
        font.pixelSize: Theme.bodyLargeSize
        color: Qt.rgba(1, 1, 1, 0.85)
    }
    Item { width: 1; height: 16 }
    AppText {
        id: overview
        visible: text !== ""
        width: info.width - 96
        text: info.item.overview || ""
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        maximumLineCount: 3
        elide: Text.ElideRight
        lineHeight: 1.5
        font.family: Theme.fontFamily
        font.pixelSize: 15
        color: Qt.rgba(1, 1, 1, 0.75)
    }
    Item { width: 1; height: 24 }
    PillButton {
        id: button
        objectName: "heroDetailButton"
        // In TV mode the remote starts on the current item's button.
        autofocus: true
        text: qsTr("View Details") + "  \u2192"
        fill: Theme.accent
        foreground: "white"
        fontPixelSize: 16
        onClicked: info.open()
    }
}
