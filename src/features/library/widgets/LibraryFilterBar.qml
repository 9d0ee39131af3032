import QtQuick
import QtQuick.Controls
import Noxa

// The toolbar over the items: total, play, shuffle, sort, filter and the
// grid/list switch. It holds no state of its own.
Item {
    id: bar
    objectName: "libraryFilterBar"

    property int totalCount: 0
    // No total is shown until the server has told it.
    property bool totalKnown: true
    property bool filterActive: false
    property string sortLabel
    property bool gridView: true
    property bool mobile: false
    property bool transparent: false

    signal playAll()
    signal shuffle()
    signal sortRequested(Item anchor)
    signal filterRequested()
    signal toggleView()

    implicitHeight: (mobile ? 48 : 56) * (TvFocus.enabled ? 1.3 : 1)

    Rectangle {
        anchors.fill: parent
        color: bar.transparent ? "transparent" : Theme.pageBackground
    }

    // Desktop and TV: the total on the left, labelled pills after it.
    Row {
        visible: !bar.mobile
        anchors.left: parent.left
        anchors.leftMargin: 24
        anchors.verticalCenter: parent.verticalCenter
        spacing: 12

        AppText {
            objectName: "libraryTotal"
            anchors.verticalCenter: parent.verticalCenter
            rightPadding: 4
            visible: bar.totalKnown
            text: qsTr("Total %n item(s)", "", bar.totalCount)
            font.family: Theme.fontFamily
            font.pixelSize: Theme.bodyMediumSize
            color: Theme.textPrimary
        }
        LibraryFilterButton { iconName: "play_arrow"; label: qsTr("Play"); onTapped: bar.playAll(); objectName: "libraryPlayAll" }
        LibraryFilterButton { iconName: "shuffle"; label: qsTr("Shuffle"); onTapped: bar.shuffle(); objectName: "libraryShuffle" }
        LibraryFilterButton {
            id: sortButton
            objectName: "librarySort"
            iconName: "sort"
            label: bar.sortLabel
            onTapped: bar.sortRequested(sortButton)
        }
        LibraryFilterButton {
            objectName: "libraryFilter"
            iconName: "filter_list"
            label: qsTr("Filter")
            active: bar.filterActive
            onTapped: bar.filterRequested()
        }
        LibraryFilterButton {
            id: viewSwitch
            objectName: "libraryViewSwitch"
            iconName: bar.gridView ? "list" : "grid_view"
            onTapped: {
                bar.toggleView()
                // The view that appears takes its scope's focus; on TV the
                // remote stays on the switch the user just pressed.
                if (TvFocus.enabled)
                    Qt.callLater(viewSwitch.forceActiveFocus)
            }
        }
    }

    // Narrow: five icon buttons, centred, scrolling sideways when too narrow.
    Flickable {
        visible: bar.mobile
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        contentWidth: Math.max(width, mobileRow.width)
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        Row {
            id: mobileRow
            anchors.centerIn: parent
            spacing: 24
            LibraryFilterButton { iconOnly: true; iconName: "play_arrow"; onTapped: bar.playAll(); objectName: "libraryPlayAllNarrow" }
            LibraryFilterButton { iconOnly: true; iconName: "shuffle"; onTapped: bar.shuffle(); objectName: "libraryShuffleNarrow" }
            LibraryFilterButton { id: mobileSort; iconOnly: true; iconName: "sort"; onTapped: bar.sortRequested(mobileSort); objectName: "librarySortNarrow" }
            LibraryFilterButton {
                objectName: "libraryFilterNarrow"
                iconOnly: true
                iconName: "filter_list"
                active: bar.filterActive
                onTapped: bar.filterRequested()
            }
            LibraryFilterButton { iconOnly: true; iconName: bar.gridView ? "list" : "grid_view"; onTapped: bar.toggleView(); objectName: "libraryViewSwitchNarrow" }
        }
    }
}
