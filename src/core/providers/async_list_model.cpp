/*
 * Loads server lists and serves them to views as models. A reload raises the generation, issues a
 * new token and calls the subclass's fetch(), which passes its request to deliver(); that awaits
 * the reply, hands the list to the subclass's setter and ends in succeed() or fail(). Both compare
 * generations first, so the loading, value and error states belong to the newest load. The two
 * concrete models differ in row type and roles, and build picture addresses through an EmbyApi
 * they only watch with a QPointer.
 */
#include "core/providers/async_list_model.h"

#include "core/api/emby_api.h"
#include "core/l10n/app_localizations.h"
#include "core/providers/media_item_display.h"
#include "core/utils/failure_message.h"

namespace noxa {

// ---- AsyncListModel ----

AsyncListModel::~AsyncListModel() { m_token.cancel(); }

void AsyncListModel::reload() {
    m_token.cancel();
    m_token = CancelToken::create();
    const quint64 gen = ++m_generation;
    m_started = true;
    // A refresh keeps showing the last list until the new one arrives.
    setLoading(true);
    // The new generation, the new token and the loading flag must all be in place before this
    // call: a model without a request succeeds inside it and switches loading off again.
    fetch(gen, m_token);
}

void AsyncListModel::discard() {
    m_token.cancel();
    m_token = CancelToken::create();
    // A late answer of the forgotten load is of an older generation.
    ++m_generation;
    // With this cleared, the next ensureStarted() loads again instead of taking the list as
    // already shared.
    m_started = false;
    clearRows();
    setError({});
    setHasValue(false);
    setLoading(false);
}

// Walks roleNames() and asks data() for each role, so a role without a name there is missing here
// too. One call works out every role of the row, the picture addresses included.
QVariantMap AsyncListModel::get(int row) const {
    QVariantMap map;
    if (row < 0 || row >= rowCount())
        return map;
    const QHash<int, QByteArray> names = roleNames();
    for (auto it = names.begin(); it != names.end(); ++it)
        map.insert(QString::fromLatin1(it.value()), data(index(row), it.key()));
    return map;
}

// The body lives in this source file and is instantiated by the two fetch() overrides below; a
// call from another source file would not link without an explicit instantiation. The request is
// taken by value, so it lives in the coroutine frame across the await.
template <typename T>
QCoro::Task<> AsyncListModel::deliver(quint64 gen, std::function<QCoro::Task<QList<T>>(CancelToken)> request,
                                      CancelToken token, std::function<void(QList<T>)> apply) {
    // The model can be destroyed while the request is awaited; this pointer then turns null, and
    // it is tested before any member is touched.
    QPointer<AsyncListModel> self(this);
    // A derived list ends its load at once and counts as having a value, with whatever rows it was
    // given.
    if (!request) {
        succeed(gen);
        co_return;
    }
    QString failure;
    try {
        QList<T> list = co_await request(token);
        // Tested before apply, which captures a bare this. If a reload during load 3 makes the
        // generation 4, the reply to 3 stops here and its rows are dropped.
        if (!self || !self->isCurrent(gen))
            co_return;
        apply(std::move(list));
        self->succeed(gen);
        co_return;
    } catch (const EmbyException &e) {
        // Whoever cancelled has already set the states: reload() has loading on for its own
        // request, discard() has cleared them all. So a cancellation is not reported as an error.
        if (e.isCancellation())
            co_return;
        failure = e.message();
    } catch (const std::exception &e) {
        failure = failureMessage(e);
    }
    if (self)
        self->fail(gen, failure);
}

void AsyncListModel::succeed(quint64 gen) {
    if (!isCurrent(gen))
        return;
    setError({});
    setHasValue(true);
    setLoading(false);
    // Sent last, so a listener finds the error empty, the value set and loading off.
    emit loaded();
}

void AsyncListModel::fail(quint64 gen, const QString &message) {
    if (!isCurrent(gen))
        return;
    // The rows of an earlier load are not removed here; the flag tells a view that they are no
    // longer the current value.
    setHasValue(false);
    // An empty error string stands for no failure, so a failure without a message needs some text
    // to be noticed.
    setError(message.isEmpty() ? tr("Unknown error") : message);
    setLoading(false);
}

void AsyncListModel::setLoading(bool on) {
    // The new value is stored before the signal goes out, so a slot that reads loading() sees it,
    // and setting the same value again emits nothing. The two setters below work the same way.
    if (std::exchange(m_loading, on) != on)
        emit loadingChanged();
}

void AsyncListModel::setHasValue(bool on) {
    if (std::exchange(m_hasValue, on) != on)
        emit hasValueChanged();
}

void AsyncListModel::setError(const QString &error) {
    if (std::exchange(m_error, error) != error)
        emit errorChanged();
}


// ---- MediaItemListModel ----

MediaItemListModel::MediaItemListModel(EmbyApi *api, Fetch fetch, QObject *parent)
    : AsyncListModel(parent), m_api(api), m_fetch(std::move(fetch)) {
    // The episode lines and the kinds are worded here: a page left open over
    // a language change says them again.
    connect(&TextTables::instance(), &TextTables::swapped, this, [this] {
        // An empty list would give row -1 as the end of the range.
        if (!m_items.isEmpty())
            emit dataChanged(index(0), index(int(m_items.size()) - 1),
                             {ResumeSubtitleRole, FavoriteEpisodeSubtitleRole, HeroMetaRole, MobileMetaRole, TypeLabelRole});
    });
}

MediaItemListModel::~MediaItemListModel() = default;

int MediaItemListModel::rowCount(const QModelIndex &parent) const {
    // The list is flat: a valid parent is one of its own rows, and those have no children.
    return parent.isValid() ? 0 : int(m_items.size());
}

std::optional<MediaItem> MediaItemListModel::itemAt(int row) const {
    // QList::at() needs an index inside the list, so rows outside it, negative ones included, give
    // no item.
    if (row < 0 || row >= m_items.size())
        return std::nullopt;
    return m_items.at(row);
}

QVariant MediaItemListModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= m_items.size())
        return {};
    const MediaItem &item = m_items.at(index.row());
    // A picture without a tag, or an api that has been destroyed, yields an empty string instead
    // of an address.
    const auto url = [this](const display::ImageRef &ref) -> QString {
        if (!ref.tag || !m_api)
            return {};
        return m_api->getOptimizedImageUrl(ref.ownerId, ref.tag, ref.type);
    };
    switch (role) {
    case IdRole: return item.id;
    case NameRole: return item.name;
    case TypeRole: return item.type;
    case SeriesIdRole: return item.seriesId.value_or(QString());
    case YearTextRole: return item.productionYear ? QString::number(*item.productionYear) : QString();
    case OverviewRole: return item.overview.value_or(QString());
    case PosterUrlRole: return url({QStringLiteral("Primary"), item.id, item.primaryImageTag});
    case ResumeImageUrlRole: return url(display::resumeImage(item));
    case BackdropUrlRole: return url({QStringLiteral("Backdrop"), item.id, display::heroBackdropTag(item)});
    case EpisodeImageUrlRole: return url(display::episodeCardImage(item));
    case BandImageUrlRole: return url(display::bandImage(item));
    case ResumeTitleRole: return display::resumeTitles(item).title;
    case ResumeSubtitleRole: return display::resumeTitles(item).subtitle.value_or(QString());
    case FavoriteEpisodeSubtitleRole: return display::favoriteEpisodeTitles(item).subtitle.value_or(QString());
    case HeroTitleRole: return display::heroTitle(item);
    case HeroMetaRole: return display::heroMeta(item);
    case MobileMetaRole: return display::mobileMeta(item);
    case TypeLabelRole: return display::typeLabel(item.type);
    case ProgressRole: return item.userData.playedPercentage.value_or(0.0);
    case PositionProgressRole: return display::positionProgress(item);
    case IsFavoriteRole: return item.userData.isFavorite.value_or(false);
    case IsPlayedRole: return item.userData.played.value_or(false);
    case UnplayedCountRole: return int(item.userData.unplayedItemCount.value_or(0));
    // Ticks go out as double because a JavaScript number is one. At 10,000,000 ticks a second, two
    // hours are 72,000,000,000 ticks: too large for a 32 bit int, but exact in a double.
    case PlaybackPositionTicksRole: return double(item.userData.playbackPositionTicks.value_or(0));
    case PlayedPercentageRole: return item.userData.playedPercentage.value_or(0.0);
    case RunTimeTicksRole: return double(item.runTimeTicks.value_or(0));
    case MenuItemRole: return display::menuItem(item);
    default: return {};
    }
}

QHash<int, QByteArray> MediaItemListModel::roleNames() const {
    // QML delegates and the map from get() use these names, so renaming one breaks its users
    // without a compile error here.
    return {{IdRole, "itemId"},
            {NameRole, "name"},
            {TypeRole, "itemType"},
            {SeriesIdRole, "seriesId"},
            {YearTextRole, "yearText"},
            {OverviewRole, "overview"},
            {PosterUrlRole, "posterUrl"},
            {ResumeImageUrlRole, "resumeImageUrl"},
            {BackdropUrlRole, "backdropUrl"},
            {EpisodeImageUrlRole, "episodeImageUrl"},
            {BandImageUrlRole, "bandImageUrl"},
            {ResumeTitleRole, "resumeTitle"},
            {ResumeSubtitleRole, "resumeSubtitle"},
            {FavoriteEpisodeSubtitleRole, "favoriteEpisodeSubtitle"},
            {HeroTitleRole, "heroTitle"},
            {HeroMetaRole, "heroMeta"},
            {MobileMetaRole, "mobileMeta"},
            {TypeLabelRole, "typeLabel"},
            {ProgressRole, "progress"},
            {PositionProgressRole, "positionProgress"},
            {IsFavoriteRole, "isFavorite"},
            {IsPlayedRole, "isPlayed"},
            {UnplayedCountRole, "unplayedCount"},
            {PlaybackPositionTicksRole, "playbackPositionTicks"},
            {PlayedPercentageRole, "playedPercentage"},
            {RunTimeTicksRole, "runTimeTicks"},
            {MenuItemRole, "menuItem"}};
}

void MediaItemListModel::setItems(QList<MediaItem> items) {
    replaceRows(m_items, std::move(items), [](const MediaItem &item) { return item.id; });
}

QCoro::Task<> MediaItemListModel::fetch(quint64 gen, CancelToken token) {
    return deliver<MediaItem>(gen, m_fetch, std::move(token),
                              [this](QList<MediaItem> items) { setItems(std::move(items)); });
}

// ---- LibraryListModel ----

LibraryListModel::LibraryListModel(EmbyApi *api, Fetch fetch, QObject *parent)
    : AsyncListModel(parent), m_api(api), m_fetch(std::move(fetch)) {}

LibraryListModel::~LibraryListModel() = default;

// Null once the api object has been destroyed, so a caller has to test it.
EmbyApi *LibraryListModel::imageApi() const { return m_api.data(); }

int LibraryListModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(m_libraries.size());
}

QVariant LibraryListModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= m_libraries.size())
        return {};
    const MediaLibrary &lib = m_libraries.at(index.row());
    switch (role) {
    case IdRole: return lib.id;
    case NameRole: return lib.name;
    case CollectionTypeRole: return lib.collectionType.value_or(QString());
    case ImageUrlRole: {
        // The primary picture's tag wins over the general one; with neither, or with the api gone,
        // the address is empty.
        const auto tag = lib.primaryImageTag ? lib.primaryImageTag : lib.imageTag;
        return tag && m_api ? m_api->getOptimizedImageUrl(lib.id, tag) : QString();
    }
    default: return {};
    }
}

QHash<int, QByteArray> LibraryListModel::roleNames() const {
    return {{IdRole, "libraryId"}, {NameRole, "name"}, {CollectionTypeRole, "collectionType"},
            {ImageUrlRole, "imageUrl"}};
}

void LibraryListModel::setLibraries(QList<MediaLibrary> libraries) {
    replaceRows(m_libraries, std::move(libraries), [](const MediaLibrary &library) { return library.id; });
}

QCoro::Task<> LibraryListModel::fetch(quint64 gen, CancelToken token) {
    return deliver<MediaLibrary>(gen, m_fetch, std::move(token),
                                 [this](QList<MediaLibrary> list) { setLibraries(std::move(list)); });
}

} // namespace noxa
