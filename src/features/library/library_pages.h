#pragma once

#include <QList>

#include <vector>

namespace noxa {

// What the library holds of each page of 20 rows it has listed so far.
enum class LibraryPageState {
    Loaded,   // its items are in memory
    Dropped,  // let go while far from the view: its rows are placeholders
    Fetching, // asked for again, the answer not in yet
    Failed,   // asked for again and the answer failed: placeholders until seen anew
};

// How far from the rows on screen pages are kept. Between the two margins a
// page stays as it is, so scrolling to and fro at one edge neither drops
// nor asks for the same page over and over.
struct LibraryPageWindow {
    int nearPages = 2; // pages this close to the shown ones are held or asked for again
    int farPages = 8;  // loaded pages further away than this are let go
};

// Shown rows, inclusive; first < 0 means nothing is on screen.
struct LibraryShownRows {
    int first = -1;
    int last = -1;
};

struct LibraryPagePlan {
    QList<int> fetch; // shown pages first, then outwards
    QList<int> drop;
};

// Which pages to ask for again and which to let go, given the state of every
// page (`pages[i]` covers rows `pageFirstRows[i]` up to the next page's
// first, the last up to `rowCount`), the rows shown now and those shown at the previous report. A failed
// page is asked for again only when it comes into view anew, never while it
// merely stays on screen (that would repeat a failing request at every
// scroll step).
LibraryPagePlan planLibraryPages(const std::vector<LibraryPageState> &pages, const std::vector<int> &pageFirstRows,
                                 int rowCount, LibraryShownRows now, LibraryShownRows before,
                                 LibraryPageWindow window = {});

// The rows in a band of a view laid out in rows of `perRow` cells of
// `rowHeight`: `top` from the first row's top edge (negative inside the
// view's top margin), `height` the view's. Nothing when it cannot tell.
LibraryShownRows libraryRowsInArea(double top, double height, double rowHeight, int perRow);

// The page holding `row`, by the pages' first rows (ascending); -1 outside.
int libraryPageOfRow(const std::vector<int> &pageFirstRows, int rowCount, int row);

} // namespace noxa
