import QtQuick
import Noxa

// "My Media": one card per library, shown even when the list is empty.
Column {
    id: row
    objectName: "homeMyMediaRow"

    property LibraryListModel model: null
    property bool buttonStyle: false
    property bool mobile: ResponsiveUtils.isMobile(Window.width)
    property real scale: mobile ? 1 : ResponsiveUtils.desktopScaleFactor(Window.width)

    signal openLibrary(int index)

    width: parent ? parent.width : 800

    SectionTitle {
        width: row.width
        title: qsTr("My Media")
        showArrow: true
    }

    HorizontalScrollableSection {
        width: row.width
        rowHeight: row.buttonStyle ? (row.mobile ? 80 : 100 * row.scale)
                                   : (row.mobile ? 140 : (AppScope.tvMode ? 194 : 170) * row.scale)
        scrollAmount: 705
        arrowCenterY: row.mobile ? 52 : 66 * row.scale
        model: row.model
        delegate: MediaCard {
            required property int index
            required property var model
            objectName: "myMediaCard_" + model.libraryId

            cardType: MediaCard.Backdrop
            cardWidth: row.mobile ? 180 : 235 * row.scale
            imageUrl: model.imageUrl
            title: model.name
            itemId: model.libraryId
            isLibraryCard: true
            onTapped: row.openLibrary(index)
        }
    }

    Item { width: 1; height: 24 }
}
