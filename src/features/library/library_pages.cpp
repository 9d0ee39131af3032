/*
 * Decides which library pages to ask for again and which to let go as the view scrolls, working on
 * plain numbers only. libraryRowsInArea() turns a scroll position into a range of rows;
 * planLibraryPages() turns the present and the previous range into spans of pages and weighs each
 * page's state against its distance from the shown span. The page lookup is a binary search and
 * needs the first rows in ascending order.
 */
#include "features/library/library_pages.h"

#include <algorithm>
#include <cmath>

namespace noxa {

int libraryPageOfRow(const std::vector<int> &pageFirstRows, int rowCount, int row) {
    if (row < 0 || row >= rowCount || pageFirstRows.empty())
        return -1;
    // Finds the first page that starts after the row; the one before it holds the row. With first
    // rows 0, 20 and 40, row 20 leads to the third entry and so to page 1.
    const auto it = std::upper_bound(pageFirstRows.begin(), pageFirstRows.end(), row);
    return it == pageFirstRows.begin() ? -1 : int(it - pageFirstRows.begin()) - 1;
}

LibraryShownRows libraryRowsInArea(double top, double height, double rowHeight, int perRow) {
    // The negated comparisons also turn away NaN, which a plain `<= 0` would let through.
    if (!(rowHeight > 0) || perRow < 1 || !(height > 0) || !std::isfinite(top))
        return {};
    const double bottom = top + height;
    if (bottom <= 0)
        return {};
    const int firstLine = int(std::floor(std::max(0.0, top) / rowHeight));
    const int lastLine = int(std::floor(bottom / rowHeight));
    return {firstLine * perRow, (lastLine + 1) * perRow - 1};
}

namespace {

struct PageSpan {
    int first = -1;
    int last = -1;
    bool valid() const { return first >= 0; }
    bool contains(int page) const { return valid() && page >= first && page <= last; }
};

PageSpan spanOf(const std::vector<int> &firstRows, int rowCount, LibraryShownRows rows) {
    if (rows.first < 0 || rowCount <= 0)
        return {};
    const int first = std::clamp(rows.first, 0, rowCount - 1);
    const int last = std::clamp(std::max(rows.last, rows.first), 0, rowCount - 1);
    return {libraryPageOfRow(firstRows, rowCount, first), libraryPageOfRow(firstRows, rowCount, last)};
}

} // namespace

LibraryPagePlan planLibraryPages(const std::vector<LibraryPageState> &pages, const std::vector<int> &pageFirstRows,
                                 int rowCount, LibraryShownRows now, LibraryShownRows before,
                                 LibraryPageWindow window) {
    LibraryPagePlan plan;
    const int count = int(pages.size());
    // Page numbers index both vectors, so differing sizes give an empty plan.
    if (count == 0 || pageFirstRows.size() != pages.size())
        return plan;
    const PageSpan shown = spanOf(pageFirstRows, rowCount, now);
    if (!shown.valid())
        return plan;
    const PageSpan seenBefore = spanOf(pageFirstRows, rowCount, before);
    const int nearFirst = std::max(0, shown.first - window.nearPages);
    const int nearLast = std::min(count - 1, shown.last + window.nearPages);
    // The far margin is never smaller than the near one, or the same page could be dropped and
    // fetched by turns.
    const int far = std::max(window.farPages, window.nearPages);

    // Shown pages first, then by distance from them.
    std::vector<int> order;
    for (int p = nearFirst; p <= nearLast; ++p)
        order.push_back(p);
    const auto distance = [&](int p) { return p < shown.first ? shown.first - p : (p > shown.last ? p - shown.last : 0); };
    // Being stable, the sort puts the earlier page first at equal distance: with 4 and 5 shown and
    // a margin of 2 the order is 4, 5, 3, 6, 2, 7.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return distance(a) < distance(b); });
    for (int p : order) {
        const LibraryPageState state = pages[size_t(p)];
        if (state == LibraryPageState::Dropped
            || (state == LibraryPageState::Failed && shown.contains(p) && !seenBefore.contains(p)))
            plan.fetch.append(p);
    }
    // With page 10 shown and a far margin of 8, pages 2 to 18 stay and page 1 goes.
    for (int p = 0; p < count; ++p)
        if (pages[size_t(p)] == LibraryPageState::Loaded && (p < shown.first - far || p > shown.last + far))
            plan.drop.append(p);
    return plan;
}

} // namespace noxa
