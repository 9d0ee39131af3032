import QtQuick
import QtQuick.Controls
import Noxa

// The full search page, opened with Control+F, the header's search button
// and the drawer. The field does not take focus on opening; Control+F moves
// it there with its query chosen whole, as a page opened anew has it (and is
// not passed on, so no second page opens).
FocusScope {
    id: page
    objectName: "searchPage"

    Rectangle { anchors.fill: parent; color: Theme.pageBackground }

    // Opened from the drawer, the page's own first focus comes while the
    // drawer still holds the remote; the keeper gives it the field once the
    // way here has ended, and gives the remote back after a page above.
    TvPageFocusReturn { page: page }
    // The rotating background under the frame.
    BackdropScaffold {
        anchors.fill: parent
        itemTypes: ["Movie", "Series"]
    }

    AppLayout {
        id: frame
        anchors.fill: parent
        focus: true
        currentRoute: "search"
        headerMode: "title"
        title: qsTr("Search")
        showSearch: false
        content: Component {
            SearchView {
                id: searchView
                focus: true
                Connections {
                    target: page
                    function onFocusFieldRequested() { searchView.takeField() }
                }
            }
        }
    }

    signal focusFieldRequested()

    Keys.onPressed: event => {
        if (!AppScope.tvMode && event.key === Qt.Key_F && (event.modifiers & Qt.ControlModifier)) {
            page.focusFieldRequested()
            event.accepted = true
        }
    }
}
