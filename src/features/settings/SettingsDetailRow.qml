import QtQuick
import Noxa

// A label at the left and its value at the right, optionally bold.
Item {
    id: row
    property string label
    property string value
    property bool bold: false
    width: parent ? parent.width : 300
    height: Math.max(labelText.implicitHeight, valueText.implicitHeight) + 16
    AppText {
        id: labelText
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        text: row.label
        color: Theme.textSecondary
        font.family: Theme.fontFamily
        font.pixelSize: Theme.bodyMediumSize
        font.weight: row.bold ? Font.Bold : Font.Normal
    }
    AppText {
        id: valueText
        objectName: "detailValue"
        anchors.right: parent.right
        anchors.left: labelText.right
        anchors.leftMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        horizontalAlignment: Text.AlignRight
        elide: Text.ElideMiddle
        text: row.value
        color: Theme.textPrimary
        font.family: Theme.fontFamily
        font.pixelSize: Theme.bodyMediumSize
        font.weight: row.bold ? Font.Bold : Font.Normal
    }
}
