/*
 * Builds the media lists of the home page and decides when each is read again. Free functions wrap
 * server calls as fetches, which the list models run at each load. LatestItemsFamily shares the
 * per-library latest lists through weak references, while HomeProviders creates its other lists on
 * first read and keeps them as children. Signals from the scope, shell and settings reload lists
 * already started. Changes to single items only mark a list in m_changed, and rereadChangedRows()
 * later reloads the marked ones.
 */
#include "features/home/home_provider.h"

#include "core/api/emby_api.h"
#include "core/providers/item_refresh.h"
#include "shared/scope/app_scope.h"
#include "core/providers/homescreen_config_provider.h"
#include "core/providers/media_item_display.h"
#include "core/settings/display_settings.h"
#include "modules/server/providers/server_providers.h"
#include "modules/server/providers/user_provider.h"
#include "shared/widgets/shell_services.h"

#include <QJSEngine>

#include <algorithm>

namespace noxa {
namespace home {
namespace {

// Covers three cases at once: the client is gone (the QPointer is null), no token is set, or the
// token is empty. Each coroutine asks before it dereferences api.
bool signedIn(const QPointer<EmbyApi> &api) { return api && api->accessToken && !api->accessToken->isEmpty(); }

const QStringList &heroTypes() {
    static const QStringList t{QStringLiteral("Movie"), QStringLiteral("Series")};
    return t;
}

// Plain functions build the coroutines, so no lambda capture lives across a suspension.
QCoro::Task<QList<MediaItem>> heroItems(QPointer<EmbyApi> api, QString algorithm, CancelToken token) {
    // Checked at every load rather than when the fetch is made, so a list created before sign-in
    // gets items once it is reloaded afterwards.
    if (!signedIn(api))
        co_return QList<MediaItem>{};
    // Only the exact text "random" selects the random order; any other value, the empty string
    // included, takes the descending order by year.
    const bool random = algorithm == QLatin1String("random");
    GetItemsOptions o;
    o.recursive = true;
    o.includeItemTypes = heroTypes();
    o.fields = QStringList{QStringLiteral("BackdropImageTags"), QStringLiteral("ImageTags"),
                           QStringLiteral("Overview"),          QStringLiteral("ProductionYear"),
                           QStringLiteral("CommunityRating"),   QStringLiteral("LogoImageTag")};
    o.enableImageTypes = QStringList{QStringLiteral("Backdrop"), QStringLiteral("Logo")};
    o.cancelToken = token;
    if (!random)
        o.sortOrder = QStringLiteral("Descending");
    const QString sortBy =
        random ? QStringLiteral("Random") : QString(QStringLiteral("ProductionYear,PremiereDate,SortName"));
    // Items without a backdrop are dropped after the answer arrives. The random choice asks for 50
    // to leave room for that; the other asks for just ten, so if three of them lack a backdrop the
    // hero shows seven.
    const int limit = random ? 50 : kHeroCount;
    const ItemsResult result = co_await api->getItems(limit, sortBy, std::move(o));
    // Nothing after the suspension touches api, so the client may be destroyed while the answer is
    // awaited.
    co_return pickHeroItems(result.items, random);
}

QCoro::Task<QList<MediaItem>> resumeItems(QPointer<EmbyApi> api, CancelToken token) {
    if (!signedIn(api))
        co_return QList<MediaItem>{};
    co_return co_await api->getResumeItems(12, std::nullopt, token);
}

QCoro::Task<QList<MediaItem>> resumable(QPointer<EmbyApi> api, QString type, CancelToken token) {
    if (!signedIn(api))
        co_return QList<MediaItem>{};
    QStringList types;
    types << type;
    const ItemsResult r = co_await api->getResumableItems(types, token);
    co_return r.items;
}

QCoro::Task<QList<MediaItem>> nextUp(QPointer<EmbyApi> api, CancelToken token) {
    if (!signedIn(api))
        co_return QList<MediaItem>{};
    const ItemsResult r = co_await api->getNextUp(token);
    co_return r.items;
}

QCoro::Task<QList<MediaItem>> latest(QPointer<EmbyApi> api, std::optional<QString> parentId, CancelToken token) {
    if (!signedIn(api))
        co_return QList<MediaItem>{};
    co_return co_await api->getLatestItems(parentId, token);
}

} // namespace

// Filters, then shuffles, then cuts, and the order matters: with 30 usable items out of 50,
// shuffling first lets all 30 compete for the ten places. Cutting first would shuffle only the
// same leading ten.
QList<MediaItem> pickHeroItems(QList<MediaItem> items, bool shuffle, std::mt19937 *rng) {
    QList<MediaItem> kept;
    // The list came in by value, so moving its items out leaves the caller's own copy intact.
    for (MediaItem &item : items)
        if (display::hasBackdropImage(item))
            kept.append(std::move(item));
    if (shuffle) {
        if (rng) {
            // A generator passed in makes the order repeatable for a given seed; without one, each
            // call seeds its own.
            std::shuffle(kept.begin(), kept.end(), *rng);
        } else {
            std::mt19937 fresh{std::random_device{}()};
            std::shuffle(kept.begin(), kept.end(), fresh);
        }
    }
    // The test is needed because resize() also grows a list: seven kept items would be padded with
    // three default ones.
    if (kept.size() > kHeroCount)
        kept.resize(kHeroCount);
    return kept;
}

// The algorithm is a function, called at each load, so a reload follows the setting as it is then
// and the model need not be rebuilt. An absent function counts as the empty string.
MediaItemListModel::Fetch heroItemsFetch(QPointer<EmbyApi> api, std::function<QString()> algorithm) {
    return [api, algorithm](CancelToken token) { return heroItems(api, algorithm ? algorithm() : QString(), token); };
}
MediaItemListModel::Fetch resumeItemsFetch(QPointer<EmbyApi> api) {
    return [api](CancelToken token) { return resumeItems(api, token); };
}
MediaItemListModel::Fetch resumableFetch(QPointer<EmbyApi> api, QString itemType) {
    return [api, itemType](CancelToken token) { return resumable(api, itemType, token); };
}
MediaItemListModel::Fetch nextUpFetch(QPointer<EmbyApi> api) {
    return [api](CancelToken token) { return nextUp(api, token); };
}
MediaItemListModel::Fetch latestItemsFetch(QPointer<EmbyApi> api, std::optional<QString> parentId) {
    return [api, parentId](CancelToken token) { return latest(api, parentId, token); };
}

} // namespace home

// ---- LatestItemsFamily ----

LatestItemsFamily::LatestItemsFamily(EmbyApi *api, QObject *parent)
    : QObject(parent), m_api(api), m_changeToken(CancelToken::tiedTo(this)) {
    if (api)
        connect(api, &EmbyApi::userDataChanged, this, &LatestItemsFamily::itemChangedOnServer);
}

void LatestItemsFamily::itemChangedOnServer(const QString &itemId) {
    // A mark set on another page (an episode on its series' page) shows on
    // the rows' cards in place: the item's own, and its series' unplayed count.
    // One read serves every row: the same series may stand in several.
    QList<QPointer<MediaItemListModel>> lists;
    // Collects guarded pointers instead of locking the lists, so a refresh still under way doesn't
    // keep a list alive after its last holder has let go.
    for (const auto &weak : std::as_const(m_entries))
        if (const auto model = weak.lock())
            lists << model.get();
    if (lists.isEmpty())
        return;
    // Copies the pointers, since the host's functions may be called after this method has
    // returned; lists deleted meanwhile are skipped.
    const auto holds = [lists](const std::function<bool(const MediaItem &)> &test) {
        return std::any_of(lists.begin(), lists.end(), [&test](const QPointer<MediaItemListModel> &list) {
            return list && std::any_of(list->items().begin(), list->items().end(), test);
        });
    };
    ChangedItemHost host;
    host.shows = [holds](const QString &id) { return holds([&id](const MediaItem &i) { return i.id == id; }); };
    host.showsSeries = [holds] {
        return holds([](const MediaItem &i) {
            return i.type == QLatin1String("Series") || i.type == QLatin1String("Season");
        });
    };
    // Lists that don't show the item are left alone, so they get no setItems() call. In the others
    // every entry with that id is replaced.
    host.apply = [lists](const MediaItem &fresh) {
        for (const QPointer<MediaItemListModel> &list : lists) {
            if (!list || std::none_of(list->items().begin(), list->items().end(),
                                      [&fresh](const MediaItem &i) { return i.id == fresh.id; }))
                continue;
            // The edit is made on a copy and handed back through setItems(), so the change passes
            // through the model.
            QList<MediaItem> items = list->items();
            for (MediaItem &i : items)
                if (i.id == fresh.id)
                    i = fresh;
            list->setItems(std::move(items));
        }
    };
    refreshChangedItem(m_api, itemId, m_changeToken, this, std::move(host),
                       QStringLiteral("Latest item refresh failed"));
}

// Returns the live list for a library or makes and loads a new one. A present but empty id would
// be a key of its own, which is why HomeProviders::latestItems() turns "" into no id first.
std::shared_ptr<MediaItemListModel> LatestItemsFamily::acquire(const std::optional<QString> &parentId) {
    // "\x01" keys the list across all libraries; no library id holds it.
    const QString key = parentId.value_or(QStringLiteral("\x01"));
    if (auto existing = m_entries.value(key).lock())
        return existing;
    auto *model = new MediaItemListModel(m_api, home::latestItemsFetch(m_api, parentId));
    // The model has no parent and reaches QML through an invokable method. Without this mark the
    // QML engine would take ownership and could collect it while shared pointers still hold it.
    QJSEngine::setObjectOwnership(model, QJSEngine::CppOwnership);
    // Deletion waits for the event loop, so the last holder may let go even while one of the
    // model's own signals is being handled.
    std::shared_ptr<MediaItemListModel> entry(model, [](MediaItemListModel *m) { m->deleteLater(); });
    // The hash stores a weak reference, so it never keeps a list alive. The insert also replaces
    // an expired entry under the same key.
    m_entries.insert(key, entry);
    entry->reload();
    return entry;
}

// Reloads the live lists and clears out expired entries on the way: with three keys, one of them
// expired, two lists reload and two keys remain.
void LatestItemsFamily::invalidateAll() {
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (auto model = it.value().lock()) {
            model->reload();
            ++it;
        } else {
            it = m_entries.erase(it);
        }
    }
}

// Counts without pruning, so the result can be smaller than the number of stored keys.
int LatestItemsFamily::liveCount() const {
    int n = 0;
    for (const auto &weak : m_entries)
        n += weak.expired() ? 0 : 1;
    return n;
}

void home::refreshAfterPlayback(AppScope *scope) {
    if (!scope)
        return;
    emit scope->resumeItemsInvalidated();
    if (scope->shell())
        emit scope->shell()->nextUpInvalidated();
}

// ---- HomeProviders ----

HomeProviders::HomeProviders(QObject *parent) : HomeProviders(AppScope::current(), parent) {}

// Without a scope nothing is connected and m_api stays null. The item lists can still be created,
// but they stay empty, and latestItems() returns null.
HomeProviders::HomeProviders(AppScope *scope, QObject *parent) : QObject(parent), m_scope(scope) {
    if (!scope)
        return;
    m_api = scope->embyApi();
    // The libraries are the session's list; it follows the server events itself.
    connect(scope, &AppScope::resumeItemsInvalidated, this, [this] { reloadIfStarted(m_resume); });
    connect(scope, &AppScope::heroItemsInvalidated, this, [this] { reloadIfStarted(m_hero); });
    if (scope->shell())
        connect(scope->shell(), &ShellServices::nextUpInvalidated, this, [this] { reloadIfStarted(m_nextUp); });
    // The latest lists are the root scope's family; it reloads them itself.
    // The others note a mark or play made elsewhere, for the user's return.
    if (m_api) {
        connect(m_api, &EmbyApi::userDataChanged, this, &HomeProviders::itemChanged);
        // Next up may gain an episode no list showed: read it again on return.
        connect(m_api, &EmbyApi::playedMarkRemoved, this, [this] {
            if (m_nextUp && m_nextUp->started())
                m_changed.insert(m_nextUp);
        });
    }
    // The value is remembered before connecting, so the first change signal has something to
    // compare with.
    m_heroAlgorithm = scope->displaySettings()->heroCarouselAlgorithm();
    connect(scope->displaySettings(), &DisplaySettingsNotifier::changed, this, [this] {
        // Only the algorithm shapes the hero list; other display switches keep it.
        const QString now = m_scope ? m_scope->displaySettings()->heroCarouselAlgorithm() : QString();
        // std::exchange stores the new value and returns the old one: going from "latest" to
        // "random" reloads the hero, while a later signal with "random" unchanged does nothing.
        if (std::exchange(m_heroAlgorithm, now) != now)
            reloadIfStarted(m_hero);
    });
}

HomeProviders::~HomeProviders() = default;

// A list no view has asked for is skipped; it will load fresh when first read. A reload also
// settles a pending mark, so rereadChangedRows() won't load the list a second time.
void HomeProviders::reloadIfStarted(AsyncListModel *model) {
    if (model && model->started()) {
        m_changed.remove(model);
        model->reload();
    }
}

// Only marks lists and sends no request. m_changed is a set, so many changes to one list still
// cost one reload. Its raw pointers stay valid because the lists are children of this object and
// are not replaced.
void HomeProviders::itemChanged(const QString &itemId) {
    // Which lists the change concerns is what they show now: the item itself,
    // or an episode of the series or season that was marked.
    const auto concerns = [&itemId](const MediaItem &i) {
        return i.id == itemId || i.seriesId == itemId || i.parentId == itemId;
    };
    for (MediaItemListModel *list : {m_resume, m_resumeAudio, m_resumeEpisodes, m_nextUp})
        if (list && list->started() && std::any_of(list->items().begin(), list->items().end(), concerns))
            m_changed.insert(list);
}

void HomeProviders::rereadChangedRows() {
    // The set is emptied before any reload, so marks that arrive from here on are kept for the
    // next call.
    const QSet<AsyncListModel *> changed = std::exchange(m_changed, {});
    for (MediaItemListModel *list : {m_resume, m_resumeAudio, m_resumeEpisodes, m_nextUp})
        if (changed.contains(list))
            reloadIfStarted(list);
}

// Creates and loads the list on the first call; later calls return the same pointer and drop the
// fetch they were given. The slot must therefore not be reset while views hold the list.
template <typename M, typename F> M *HomeProviders::lazy(M *&slot, F fetch) {
    if (!slot) {
        slot = new M(m_api, std::move(fetch), this);
        slot->reload();
    }
    return slot;
}

LibraryListModel *HomeProviders::libraries() {
    // The session's list is owned elsewhere, so it is looked up at each read and not stored in a
    // slot. The own list serves when there is no scope or the scope has no session list.
    if (m_scope && m_scope->sessionLibraries()) {
        LibraryListModel *list = m_scope->sessionLibraries()->list();
        list->ensureStarted();
        return list;
    }
    return lazy(m_ownLibraries, home::librariesFetch(m_api));
}

void HomeProviders::startCommonLists() {
    libraries();
    heroItems();
    resumeItems();
}

MediaItemListModel *HomeProviders::heroItems() {
    // The fetch captures a guarded copy of the scope rather than this object, and tests it at each
    // load.
    QPointer<AppScope> scope = m_scope;
    return lazy(m_hero, home::heroItemsFetch(m_api, [scope] {
                    // While the settings load the record's defaults apply ("latest").
                    return scope ? scope->displaySettings()->heroCarouselAlgorithm() : QStringLiteral("latest");
                }));
}

MediaItemListModel *HomeProviders::resumeItems() { return lazy(m_resume, home::resumeItemsFetch(m_api)); }
MediaItemListModel *HomeProviders::resumeAudio() {
    return lazy(m_resumeAudio, home::resumableFetch(m_api, QStringLiteral("Audio")));
}
MediaItemListModel *HomeProviders::resumeEpisodes() {
    return lazy(m_resumeEpisodes, home::resumableFetch(m_api, QStringLiteral("Episode")));
}
MediaItemListModel *HomeProviders::nextUp() { return lazy(m_nextUp, home::nextUpFetch(m_api)); }

MediaItemListModel *HomeProviders::latestItems(const QString &parentId) {
    // Lists already held are found before the scope is tested, so they are still returned once the
    // scope has gone.
    if (auto held = m_latest.value(parentId))
        return held.get();
    if (!m_scope)
        return nullptr;
    auto entry = m_scope->latestItems()->acquire(parentId.isEmpty() ? std::nullopt : std::optional(parentId));
    // This strong reference keeps the shared list alive until this object is destroyed, whatever
    // other holders do.
    m_latest.insert(parentId, entry);
    return entry.get();
}

// Goes through libraries() and not a slot, so unlike the calls below it may create or start the
// list.
void HomeProviders::invalidateLibraries() { reloadIfStarted(libraries()); }
void HomeProviders::invalidateHeroItems() { reloadIfStarted(m_hero); }
void HomeProviders::invalidateResumeItems() { reloadIfStarted(m_resume); }
void HomeProviders::invalidateNextUp() { reloadIfStarted(m_nextUp); }
void HomeProviders::invalidateLatestItems() {
    if (m_scope)
        m_scope->latestItems()->invalidateAll();
}

void HomeProviders::resumeCardChanged() {
    invalidateResumeItems();
    invalidateNextUp();
    invalidateHeroItems();
}

} // namespace noxa
