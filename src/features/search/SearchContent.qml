import QtQuick
import Noxa

// The search tab of the narrow home: the same search as the page, without a
// frame of its own, sharing the page's state and history.
SearchView {
    objectName: "searchContent"
    panel: true
}
