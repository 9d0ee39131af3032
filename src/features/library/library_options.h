#pragma once

#include "core/api/emby_api.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace noxa {

// The sort keys a library can be listed by, in menu order.
struct SortOption {
    QString key;
    QString label;
};
QList<SortOption> getSortOptions();
// The key itself when it is not one of the twelve.
QString getSortOptionLabel(const QString &sortBy);

struct SortChoice {
    QString sortBy;
    QString sortOrder;
    bool operator==(const SortChoice &) const = default;
};
// Tapping the current key flips the order; another key always starts descending.
SortChoice sortChoiceAfterTap(const QString &tappedKey, const QString &sortBy, const QString &sortOrder);

struct CategoryTab {
    QString key;
    QString label;
};
QList<CategoryTab> getCategoryTabsForLibrary(const std::optional<QString> &collectionType);

struct LibraryFilterState {
    QString playStatus = QStringLiteral("any"); // "any", "unplayed", "played"
    bool favoritesOnly = false;
    QStringList genres;
    QStringList studios;
    QString year = QStringLiteral("any"); // "any", "2019", "2010-2019"

    bool isActive() const;
    bool operator==(const LibraryFilterState &) const = default;
};

struct FilterChoice {
    QString value;
    QString label;
};
QList<FilterChoice> playStatusChoices();
// "Any", the given year and the ten before it, then four decades.
QList<FilterChoice> yearChoices(int currentYear);
// The years a year filter stands for, ascending; empty for "any".
QList<int> yearsForFilter(const QString &year);
// A copy with `name` removed when present, appended when not.
QStringList toggledName(QStringList selected, const QString &name);
// The studios the filter dialog offers.
QStringList offeredStudios(const QStringList &studios);

// Everything that decides what the library page asks the server for.
struct LibraryQueryState {
    QString libraryId;
    std::optional<QString> collectionType;
    QString tab = QStringLiteral("programs");
    QString sortBy = QStringLiteral("SortName");
    QString sortOrder = QStringLiteral("Ascending");
    std::optional<QString> letter;
    LibraryFilterState filters;
};

struct LibraryRequest {
    enum class Kind { Items, Recommendations, Upcoming };
    Kind kind = Kind::Items;
    std::optional<QString> sortBy; // Items only
    GetItemsOptions options;       // Items only; libraryId for the others is state.libraryId
    // Whether a further page can be asked for: recommendations and upcoming
    // episodes take no start index, so asking again would only repeat them.
    bool paged = true;
};
inline constexpr int kLibraryPageSize = 20;
LibraryRequest libraryRequestFor(const LibraryQueryState &state, int page);

// The list row's runtime text for whole minutes: "45 min", "1h 30m".
QString libraryRuntimeText(qint64 minutes);
// Which of `count` items shuffle plays at millisecond `ms` of the current second.
int shuffleIndex(int millisecond, int count);

struct LetterMetrics {
    double cellHeight;
    double fontSize;
};
LetterMetrics letterMetrics(double availableHeight, bool mobile);

} // namespace noxa

