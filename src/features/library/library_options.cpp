#include "features/library/library_options.h"

#include <QCoreApplication>

#include <algorithm>

namespace noxa {

namespace {
QString tr(const char *text) { return QCoreApplication::translate("Library", text); }
} // namespace

QList<SortOption> getSortOptions() {
    return {
        {QStringLiteral("SortName"), tr("Name")},
        {QStringLiteral("DateCreated"), tr("Date Added")},
        {QStringLiteral("PremiereDate"), tr("Release Date")},
        {QStringLiteral("CommunityRating"), tr("Rating")},
        {QStringLiteral("ProductionYear"), tr("Year")},
        {QStringLiteral("Runtime"), tr("Runtime")},
        {QStringLiteral("CriticRating"), tr("Critic Rating")},
        {QStringLiteral("DatePlayed"), tr("Date Played")},
        {QStringLiteral("PlayCount"), tr("Play Count")},
        {QStringLiteral("Random"), tr("Random")},
        {QStringLiteral("DateLastContentAdded"), tr("Last Content Added")},
        {QStringLiteral("LastContentPremiereDate"), tr("Last Content Premiere")},
    };
}

QString getSortOptionLabel(const QString &sortBy) {
    for (const auto &o : getSortOptions())
        if (o.key == sortBy)
            return o.label;
    return sortBy;
}

SortChoice sortChoiceAfterTap(const QString &tappedKey, const QString &sortBy, const QString &sortOrder) {
    if (tappedKey == sortBy)
        return {tappedKey, sortOrder == QLatin1String("Ascending") ? QStringLiteral("Descending")
                                                                    : QStringLiteral("Ascending")};
    return {tappedKey, QStringLiteral("Descending")};
}

QList<CategoryTab> getCategoryTabsForLibrary(const std::optional<QString> &collectionType) {
    const QString type = collectionType.value_or(QString());
    if (type == QLatin1String("movies"))
        return {{QStringLiteral("programs"), tr("Movies")},   {QStringLiteral("suggestions"), tr("Suggestions")},
                {QStringLiteral("trailers"), tr("Trailers")}, {QStringLiteral("genres"), tr("Genres")},
                {QStringLiteral("favorites"), tr("Favorites")}, {QStringLiteral("folders"), tr("Folders")}};
    if (type == QLatin1String("tvshows"))
        return {{QStringLiteral("programs"), tr("Shows")},       {QStringLiteral("upcoming"), tr("Upcoming")},
                {QStringLiteral("favorites"), tr("Favorites")}, {QStringLiteral("genres"), tr("Genres")},
                {QStringLiteral("networks"), tr("Networks")},   {QStringLiteral("episodes"), tr("Episodes")},
                {QStringLiteral("folders"), tr("Folders")}};
    return {{QStringLiteral("programs"), tr("Shows")}, {QStringLiteral("favorites"), tr("Favorites")},
            {QStringLiteral("genres"), tr("Genres")}, {QStringLiteral("folders"), tr("Folders")}};
}

bool LibraryFilterState::isActive() const {
    return favoritesOnly || !genres.isEmpty() || !studios.isEmpty() || playStatus != QLatin1String("any")
           || year != QLatin1String("any");
}

QList<FilterChoice> playStatusChoices() {
    return {{QStringLiteral("any"), tr("Any")},
            {QStringLiteral("unplayed"), tr("Unplayed")},
            {QStringLiteral("played"), tr("Played")}};
}

QList<FilterChoice> yearChoices(int currentYear) {
    QList<FilterChoice> out{{QStringLiteral("any"), tr("Any")}};
    for (int y = currentYear; y >= currentYear - 10; --y)
        out.append({QString::number(y), QString::number(y)});
    for (const char *decade : {"2010-2019", "2000-2009", "1990-1999", "1980-1989"})
        out.append({QString::fromLatin1(decade), QString::fromLatin1(decade)});
    return out;
}

QList<int> yearsForFilter(const QString &year) {
    if (year == QLatin1String("any"))
        return {};
    if (!year.contains(QLatin1Char('-')))
        return {year.toInt()};
    const QStringList parts = year.split(QLatin1Char('-'));
    const int from = parts.value(0).toInt(); // unreadable parts count as 0
    const int to = parts.value(1).toInt();
    QList<int> years;
    // A range is a handful of years; a mistyped one must not build millions.
    for (int y = from; y <= to && years.size() < 1000; ++y)
        years.append(y);
    return years;
}

QStringList toggledName(QStringList selected, const QString &name) {
    if (selected.contains(name))
        selected.removeAll(name);
    else
        selected.append(name);
    return selected;
}

QStringList offeredStudios(const QStringList &studios) { return studios.mid(0, 20); }

LibraryRequest libraryRequestFor(const LibraryQueryState &state, int page) {
    LibraryRequest r;
    const QString &tab = state.tab;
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
    o.startIndex = page * kLibraryPageSize;
    std::optional<QStringList> byCollection;
    const QString type = state.collectionType.value_or(QString());
    if (type == QLatin1String("movies"))
        byCollection = QStringList{QStringLiteral("Movie")};
    else if (type == QLatin1String("tvshows"))
        byCollection = QStringList{QStringLiteral("Series")};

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
    if (tab == QLatin1String("trailers")) {
        o.includeItemTypes = QStringList{QStringLiteral("Trailer")};
        return r;
    }
    o.includeItemTypes = byCollection;
    if (tab == QLatin1String("favorites")) {
        o.isFavorite = true;
        return r;
    }
    const auto &f = state.filters;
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
    if (state.letter)
        o.nameStartsWithOrGreater = state.letter;
    return r;
}

QString libraryRuntimeText(qint64 minutes) {
    const qint64 hours = minutes / 60;
    const qint64 rest = minutes % 60;
    if (hours == 0)
        return QString::number(minutes) + tr(" min");
    return QString::number(hours) + tr("h ") + QString::number(rest) + tr("m");
}

int shuffleIndex(int millisecond, int count) { return count <= 0 ? -1 : millisecond % count; }

LetterMetrics letterMetrics(double availableHeight, bool mobile) {
    const double cell = std::clamp(availableHeight / 26.0, mobile ? 12.0 : 14.0, mobile ? 18.0 : 22.0);
    const double font = std::clamp(cell * 0.55, mobile ? 8.0 : 9.0, mobile ? 10.0 : 12.0);
    return {cell, font};
}

} // namespace noxa

