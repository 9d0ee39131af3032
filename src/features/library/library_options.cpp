/*
 * Turns the choices made on the library page into option lists, labels and server requests. The
 * functions keep no state, so an answer follows from the arguments and, for labels, from the
 * translation in force. Keys for sorting, tabs and filters stay untranslated and travel between
 * the page and libraryRequestFor(), while labels go through text(). In the request the tab decides
 * first, and several tabs return before the filters are looked at.
 */
#include "features/library/library_options.h"

#include <QCoreApplication>

#include <algorithm>

namespace noxa {

namespace {
// The texts are marked with their context where they stand, so the string
// extractor files them under the context they are looked up by.
QString text(const char *source) { return QCoreApplication::translate("Library", source); }
} // namespace

// Built anew on each call, so the labels follow the language in force at that moment. The keys are
// compared and sent as they stand and must not be translated.
QList<SortOption> getSortOptions() {
    return {
        {QStringLiteral("SortName"), text(QT_TRANSLATE_NOOP("Library", "Name"))},
        {QStringLiteral("DateCreated"), text(QT_TRANSLATE_NOOP("Library", "Date Added"))},
        {QStringLiteral("PremiereDate"), text(QT_TRANSLATE_NOOP("Library", "Release Date"))},
        {QStringLiteral("CommunityRating"), text(QT_TRANSLATE_NOOP("Library", "Rating"))},
        {QStringLiteral("ProductionYear"), text(QT_TRANSLATE_NOOP("Library", "Year"))},
        {QStringLiteral("Runtime"), text(QT_TRANSLATE_NOOP("Library", "Runtime"))},
        {QStringLiteral("CriticRating"), text(QT_TRANSLATE_NOOP("Library", "Critic Rating"))},
        {QStringLiteral("DatePlayed"), text(QT_TRANSLATE_NOOP("Library", "Date Played"))},
        {QStringLiteral("PlayCount"), text(QT_TRANSLATE_NOOP("Library", "Play Count"))},
        {QStringLiteral("Random"), text(QT_TRANSLATE_NOOP("Library", "Random"))},
        {QStringLiteral("DateLastContentAdded"), text(QT_TRANSLATE_NOOP("Library", "Last Content Added"))},
        {QStringLiteral("LastContentPremiereDate"), text(QT_TRANSLATE_NOOP("Library", "Last Content Premiere"))},
    };
}

// The match is exact, case included, so "sortname" comes back unchanged instead of as "Name".
QString getSortOptionLabel(const QString &sortBy) {
    for (const auto &o : getSortOptions())
        if (o.key == sortBy)
            return o.label;
    return sortBy;
}

SortChoice sortChoiceAfterTap(const QString &tappedKey, const QString &sortBy, const QString &sortOrder) {
    // An order other than "Ascending" turns into "Ascending", an empty one too. From "DateCreated"
    // ascending, a tap on "DateCreated" gives descending, and so does a tap on "Runtime".
    if (tappedKey == sortBy)
        return {tappedKey, sortOrder == QLatin1String("Ascending") ? QStringLiteral("Descending")
                                                                    : QStringLiteral("Ascending")};
    return {tappedKey, QStringLiteral("Descending")};
}

// A missing collection type is treated like an unknown one and gets the general list at the end.
// libraryRequestFor() tests for these keys, so both must change together; "programs", "genres" and
// "networks" have no branch of their own there and get the ordinary item request.
QList<CategoryTab> getCategoryTabsForLibrary(const std::optional<QString> &collectionType) {
    const QString type = collectionType.value_or(QString());
    if (type == QLatin1String("movies"))
        return {{QStringLiteral("programs"), text(QT_TRANSLATE_NOOP("Library", "Movies"))},
                {QStringLiteral("suggestions"), text(QT_TRANSLATE_NOOP("Library", "Suggestions"))},
                {QStringLiteral("trailers"), text(QT_TRANSLATE_NOOP("Library", "Trailers"))},
                {QStringLiteral("genres"), text(QT_TRANSLATE_NOOP("Library", "Genres"))},
                {QStringLiteral("favorites"), text(QT_TRANSLATE_NOOP("Library", "Favorites"))},
                {QStringLiteral("folders"), text(QT_TRANSLATE_NOOP("Library", "Folders"))}};
    if (type == QLatin1String("tvshows"))
        return {{QStringLiteral("programs"), text(QT_TRANSLATE_NOOP("Library", "Shows"))},
                {QStringLiteral("upcoming"), text(QT_TRANSLATE_NOOP("Library", "Upcoming"))},
                {QStringLiteral("favorites"), text(QT_TRANSLATE_NOOP("Library", "Favorites"))},
                {QStringLiteral("genres"), text(QT_TRANSLATE_NOOP("Library", "Genres"))},
                {QStringLiteral("networks"), text(QT_TRANSLATE_NOOP("Library", "Networks"))},
                {QStringLiteral("episodes"), text(QT_TRANSLATE_NOOP("Library", "Episodes"))},
                {QStringLiteral("folders"), text(QT_TRANSLATE_NOOP("Library", "Folders"))}};
    return {{QStringLiteral("programs"), text(QT_TRANSLATE_NOOP("Library", "Shows"))},
            {QStringLiteral("favorites"), text(QT_TRANSLATE_NOOP("Library", "Favorites"))},
            {QStringLiteral("genres"), text(QT_TRANSLATE_NOOP("Library", "Genres"))},
            {QStringLiteral("folders"), text(QT_TRANSLATE_NOOP("Library", "Folders"))}};
}

// The two text filters count as unset only at exactly "any"; an empty string would make the filter
// active.
bool LibraryFilterState::isActive() const {
    return favoritesOnly || !genres.isEmpty() || !studios.isEmpty() || playStatus != QLatin1String("any")
           || year != QLatin1String("any");
}

QList<FilterChoice> playStatusChoices() {
    return {{QStringLiteral("any"), text(QT_TRANSLATE_NOOP("Library", "Any"))},
            {QStringLiteral("unplayed"), text(QT_TRANSLATE_NOOP("Library", "Unplayed"))},
            {QStringLiteral("played"), text(QT_TRANSLATE_NOOP("Library", "Played"))}};
}

QList<FilterChoice> yearChoices(int currentYear) {
    QList<FilterChoice> out{{QStringLiteral("any"), text(QT_TRANSLATE_NOOP("Library", "Any"))}};
    // Both ends count, so 2024 gives eleven entries, 2024 down to 2014. The values here and in the
    // decades below are in the two forms yearsForFilter() reads.
    for (int y = currentYear; y >= currentYear - 10; --y)
        out.append({QString::number(y), QString::number(y)});
    for (const char *decade : {"2010-2019", "2000-2009", "1990-1999", "1980-1989"})
        out.append({QString::fromLatin1(decade), QString::fromLatin1(decade)});
    return out;
}

QList<int> yearsForFilter(const QString &year) {
    if (year == QLatin1String("any"))
        return {};
    // Without a dash the text is one year; text that is no number gives a list holding 0, not an
    // empty list.
    if (!year.contains(QLatin1Char('-')))
        return {year.toInt()};
    // "2010-2019" gives ten years, both ends included. A range that ends before it starts gives an
    // empty list, and the request then carries no year filter.
    const QStringList parts = year.split(QLatin1Char('-'));
    const int from = parts.value(0).toInt(); // unreadable parts count as 0
    const int to = parts.value(1).toInt();
    QList<int> years;
    // A range is a handful of years; a mistyped one must not build millions.
    for (int y = from; y <= to && years.size() < 1000; ++y)
        years.append(y);
    return years;
}

// The list is taken by value, so the caller's own stays untouched. Removal takes out duplicates of
// the name as well.
QStringList toggledName(QStringList selected, const QString &name) {
    if (selected.contains(name))
        selected.removeAll(name);
    else
        selected.append(name);
    return selected;
}

// The first 20 in the order given; a shorter list comes back whole.
QStringList offeredStudios(const QStringList &studios) { return studios.mid(0, 20); }

// Works from the tab down to the details, and a tab that needs no more returns early. An option
// the state does not call for is left at its default.
LibraryRequest libraryRequestFor(const LibraryQueryState &state, int page) {
    LibraryRequest r;
    const QString &tab = state.tab;
    // This kind and the next return before an option is set, so sorting, filters, letter and page
    // number have no effect on them.
    if (tab == QLatin1String("suggestions")) {
        r.kind = LibraryRequest::Kind::Recommendations;
        r.paged = false;
        return r;
    }
    if (tab == QLatin1String("upcoming")) {
        r.kind = LibraryRequest::Kind::Upcoming;
        r.paged = false;
        return r;
    }
    auto &o = r.options;
    o.parentId = state.libraryId;
    // Pages count from 0, so page 2 starts at item 40. The step has to match the number of rows in
    // an answer, or items would be skipped or repeated.
    o.startIndex = page * kLibraryPageSize;
    std::optional<QStringList> byCollection;
    // Other collection types leave byCollection unset, and the request then names no item type.
    const QString type = state.collectionType.value_or(QString());
    if (type == QLatin1String("movies"))
        byCollection = QStringList{QStringLiteral("Movie")};
    else if (type == QLatin1String("tvshows"))
        byCollection = QStringList{QStringLiteral("Series")};

    // Folders come in a fixed order and without recursion; the chosen sorting, the filters and the
    // letter are passed over.
    if (tab == QLatin1String("folders")) {
        r.sortBy = QStringLiteral("SortName");
        o.sortOrder = QStringLiteral("Ascending");
        o.includeItemTypes = QStringList{QStringLiteral("Folder")};
        o.recursive = false;
        return r;
    }
    r.sortBy = state.sortBy;
    o.sortOrder = state.sortOrder;
    o.recursive = true;
    // Trailers replace the collection's own item type and take only the sorting from the state.
    if (tab == QLatin1String("trailers")) {
        o.includeItemTypes = QStringList{QStringLiteral("Trailer")};
        return r;
    }
    // The episodes tab lists the library's episodes, not its series again.
    o.includeItemTypes = tab == QLatin1String("episodes") ? std::optional(QStringList{QStringLiteral("Episode")})
                                                         : byCollection;
    // Returns before the filters and the letter, so neither narrows this tab, while the chosen
    // sorting still applies.
    if (tab == QLatin1String("favorites")) {
        o.isFavorite = true;
        return r;
    }
    const auto &f = state.filters;
    // From here the filters add up, each setting its option only when chosen. Played and unplayed
    // are separate options, and at most one of them is set.
    if (f.favoritesOnly)
        o.isFavorite = true;
    if (f.playStatus == QLatin1String("played"))
        o.isPlayed = true;
    else if (f.playStatus == QLatin1String("unplayed"))
        o.isUnplayed = true;
    if (!f.genres.isEmpty())
        o.genres = f.genres;
    if (!f.studios.isEmpty())
        o.studios = f.studios;
    if (const auto years = yearsForFilter(f.year); !years.isEmpty())
        o.years = years;
    // The letter is a lower bound and not a match: "M" also lets through names that start with
    // later letters.
    if (state.letter)
        o.nameStartsWithOrGreater = state.letter;
    return r;
}

// 45 gives "45 min", 90 gives "1h 30m" and 60 gives "1h 0m". The pieces are translated one by one,
// and the blanks in " min" and "h " belong to them, so a translation has to keep them.
QString libraryRuntimeText(qint64 minutes) {
    const qint64 hours = minutes / 60;
    const qint64 rest = minutes % 60;
    if (hours == 0)
        return QString::number(minutes) + text(QT_TRANSLATE_NOOP("Library", " min"));
    return QString::number(hours) + text(QT_TRANSLATE_NOOP("Library", "h ")) + QString::number(rest)
           + text(QT_TRANSLATE_NOOP("Library", "m"));
}

// At millisecond 437 with 10 items the index is 7. The millisecond must not be negative, as the
// remainder would be too; an empty list gives -1, which is no usable row.
int shuffleIndex(int millisecond, int count) { return count <= 0 ? -1 : millisecond % count; }

// Shares the height among 26 letters, then bounds the cell and, from the bounded cell, the font.
// With `mobile` false a height of 520 gives cells of 20 and a font of 11; a height of 800 would
// give about 30.8, which is cut to 22, and the font to 12. At the lower bound the 26 cells
// together can be taller than the height given.
LetterMetrics letterMetrics(double availableHeight, bool mobile) {
    const double cell = std::clamp(availableHeight / 26.0, mobile ? 12.0 : 14.0, mobile ? 18.0 : 22.0);
    const double font = std::clamp(cell * 0.55, mobile ? 8.0 : 9.0, mobile ? 10.0 : 12.0);
    return {cell, font};
}

} // namespace noxa

