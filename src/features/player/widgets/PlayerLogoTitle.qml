import QtQuick
import Noxa

// The title of the playing item: its logo when one is given, else the text.
// While the logo loads the box stays empty; a logo that fails shows the text.
Item {
    id: root
    property string text: ""
    property url logoUrl: ""
    property real logoHeight: 40
    property real pixelSize: 18
    property int fontWeight: Font.Medium
    property int maximumLineCount: 1

    readonly property bool showsLogo: logoUrl.toString() !== "" && logo.status !== Image.Error

    implicitWidth: showsLogo ? Math.min(logo.implicitWidth, 400) : label.implicitWidth
    implicitHeight: showsLogo ? logoHeight : label.implicitHeight

    Image {
        id: logo
        objectName: "titleLogo"
        visible: root.showsLogo && status === Image.Ready
        source: root.logoUrl
        height: root.logoHeight
        width: Math.min(parent.width, root.logoHeight * 8)
        sourceSize.height: root.logoHeight * 2
        fillMode: Image.PreserveAspectFit
        horizontalAlignment: Image.AlignLeft
        asynchronous: true
        smooth: true
    }
    AppText {
        id: label
        objectName: "titleText"
        visible: !root.showsLogo
        width: parent.width
        text: root.text
        textFormat: Text.PlainText
        color: "white"
        font.pixelSize: root.pixelSize
        font.weight: root.fontWeight
        maximumLineCount: root.maximumLineCount
        wrapMode: root.maximumLineCount > 1 ? Text.Wrap : Text.NoWrap
        elide: Text.ElideRight
    }
}
