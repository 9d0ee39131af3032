/*
 * Keeps a library list in step with a query: changes to tab, sort, letter or filters edit m_query,
 * announce it and reload from the first page. Two kinds of load share the model. loadItems adds
 * pages at the end, guarded by m_generation and m_loadToken, while refetchPage refills pages that
 * were let go, guarded by m_listGeneration and m_refetchToken. open has to come first, because
 * reloads and further pages are ignored while the library id is empty. Plays end in playItem; one
 * asked for before its row is there is parked and picked up by the load that brings the row.
 */
#include "features/library/library_controller.h"

#include "core/api/emby_api.h"
#include "core/api/emby_exception.h"
#include "core/api/models/series_models.h"
#include "core/l10n/app_localizations.h"
#include "core/logging/app_logger.h"
#include "core/providers/item_refresh.h"
#include "shared/scope/app_scope.h"
#include "core/services/playback_info_prefetch_service.h"
#include "core/settings/display_settings.h"
#include "features/home/home_provider.h"
#include "core/api/models/episode_choice.h"
#include "core/api/play_target.h"
#include "features/player/item_player.h"
#include "features/player/player_launcher.h"
#include "core/services/emby_toast.h"
#include "core/utils/failure_message.h"

#include <QCoreApplication>
#include <QTime>

namespace noxa {

namespace {

// The pointer form of dynamic_cast gives null for other exception types, so those count as real
// failures.
bool isCancellation(const std::exception &e) {
    const auto *emby = dynamic_cast<const EmbyException *>(&e);
    return emby && emby->isCancellation();
}

} // namespace

// m_pageToken is tied to this object and serves the filter lists, item refreshes and episode
// lookups. A reload of the list cancels the load and refetch tokens but leaves this one alone.
LibraryController::LibraryController(QObject *parent)
    : QObject(parent),
      m_items(new LibraryItemsModel(
          [this](const MediaItem &item) {
              // The client is looked up when a URL is wanted, not captured here, since the scope
              // is usually set after construction.
              auto *client = api();
              return client ? client->getOptimizedImageUrl(item.id, item.primaryImageTag) : QString();
          },
          this)),
      m_pageToken(CancelToken::tiedTo(this)) {
    connect(this, &LibraryController::libraryChanged, this, &LibraryController::labelsChanged);
    connect(this, &LibraryController::queryChanged, this, &LibraryController::sortLabelChanged);
    connect(&TextTables::instance(), &TextTables::swapped, this, [this] {
        emit labelsChanged();
        emit sortLabelChanged();
    });
}

// The client given here wins over a scope set later, see api(). setScope may never run for such a
// host, so the subscription is made here as well.
LibraryController::LibraryController(EmbyApi *api, std::shared_ptr<QSettings> settings, QObject *parent)
    : LibraryController(parent) {
    m_api = api;
    m_settings = std::move(settings);
    watchChanges();
}

// These two tokens come from CancelToken::create and are not tied to this object, so they are
// cancelled by hand. A coroutine resumed after destruction finds its QPointer null and leaves
// without touching members.
LibraryController::~LibraryController() {
    m_loadToken.cancel();
    m_refetchToken.cancel();
}

void LibraryController::setScope(AppScope *scope) {
    if (m_scope == scope)
        return;
    m_scope = scope;
    watchChanges();
    emit scopeChanged();
}

// The old connection goes first, so a change of scope neither leaves the former client connected
// nor handles one change twice. Without a client nothing is connected until the next call.
void LibraryController::watchChanges() {
    disconnect(m_changes);
    if (EmbyApi *client = api())
        m_changes = connect(client, &EmbyApi::userDataChanged, this, &LibraryController::itemChangedOnServer);
}

void LibraryController::itemChangedOnServer(const QString &itemId) {
    // A mark set on a page above (an episode on its series' page, a film on
    // its own) shows on this page's card when the user comes back, and so
    // does the unplayed count of the series it belongs to.
    const QPointer<LibraryItemsModel> items = m_items;
    // The callbacks hold a QPointer to the model rather than this object, because the answer can
    // come after both are gone.
    ChangedItemHost host;
    host.shows = [items](const QString &id) {
        return items && items->holds([&id](const MediaItem &item) { return item.id == id; });
    };
    host.showsSeries = [items] {
        return items && items->holds([](const MediaItem &item) {
                   return item.type == QLatin1String("Series") || item.type == QLatin1String("Season");
               });
    };
    host.apply = [items](const MediaItem &fresh) {
        if (items)
            items->replaceById(fresh.id, fresh);
    };
    refreshChangedItem(api(), itemId, m_pageToken, this, std::move(host), QStringLiteral("Library item refresh failed"));
}

// m_api is a QPointer: once a client given to the constructor is destroyed, the scope's client is
// used instead.
EmbyApi *LibraryController::api() const {
    if (m_api)
        return m_api;
    return m_scope ? m_scope->embyApi() : nullptr;
}

// The pointer is borrowed; the member or the scope keeps ownership, so callers use it at once and
// do not store it.
QSettings *LibraryController::settings() const {
    if (m_settings)
        return m_settings.get();
    return m_scope ? m_scope->settings().get() : nullptr;
}

QVariantList LibraryController::tabs() const {
    QVariantList out;
    for (const auto &t : getCategoryTabsForLibrary(m_query.collectionType))
        out.append(QVariantMap{{QStringLiteral("key"), t.key}, {QStringLiteral("label"), t.label}});
    return out;
}

// Any order other than "Ascending" gets the down arrow.
QString LibraryController::sortLabel() const {
    return getSortOptionLabel(m_query.sortBy) + QLatin1Char(' ')
           + (m_query.sortOrder == QLatin1String("Ascending") ? QStringLiteral("↑") : QStringLiteral("↓"));
}

void LibraryController::open(const QString &libraryId, const QString &name, const QString &collectionType) {
    // Starting from a fresh state drops the tab, letter and filters of the library shown before.
    m_query = LibraryQueryState{};
    m_query.libraryId = libraryId;
    m_query.collectionType = collectionType.isEmpty() ? std::nullopt : std::optional<QString>(collectionType);
    m_libraryName = name;
    // The store takes a shared_ptr, so the raw pointer is wrapped with an empty deleter. An
    // ordinary shared_ptr would delete settings that belong to someone else.
    if (auto *s = settings()) {
        // The sort the user last chose for this library; nothing else survives a visit.
        DisplaySettingsStore store(std::shared_ptr<QSettings>(s, [](QSettings *) {}));
        m_query.sortBy = store.getLibrarySortBy(libraryId);
        m_query.sortOrder = store.getLibrarySortOrder(libraryId);
    }
    // The default tab stays if this library offers it, otherwise its first tab is taken. With no
    // tabs at all the default key is kept.
    const auto tabList = getCategoryTabsForLibrary(m_query.collectionType);
    if (!tabList.isEmpty() && std::none_of(tabList.begin(), tabList.end(),
                                           [&](const CategoryTab &t) { return t.key == m_query.tab; }))
        m_query.tab = tabList.first().key;
    // Announced after the tab and sort are settled, so bindings that read the query now see its
    // final values.
    emit libraryChanged();
    emit queryChanged();
    reloadFromStart();
    loadFilterOptions();
}

// The letter and filters are cleared with the old tab, but the sort is kept. Tapping the selected
// tab does not reload.
void LibraryController::selectTab(const QString &key) {
    if (key == m_query.tab)
        return;
    m_query.tab = key;
    m_query.letter.reset();
    m_query.filters = LibraryFilterState{};
    emit queryChanged();
    reloadFromStart();
}

// With no letter set, "A" selects A, a second "A" clears it, and "B" after "A" replaces it.
void LibraryController::tapLetter(const QString &letter) {
    if (m_query.letter == letter)
        m_query.letter.reset();
    else
        m_query.letter = letter;
    emit queryChanged();
    reloadFromStart();
}

void LibraryController::tapSort(const QString &key) {
    const auto choice = sortChoiceAfterTap(key, m_query.sortBy, m_query.sortOrder);
    changeSort(choice.sortBy, choice.sortOrder);
}

// A real change is stored under the library's id, where open reads it back. The letter is dropped,
// while the tab and filters stay.
void LibraryController::changeSort(const QString &sortBy, const QString &sortOrder) {
    if (sortBy == m_query.sortBy && sortOrder == m_query.sortOrder)
        return;
    m_query.sortBy = sortBy;
    m_query.sortOrder = sortOrder;
    m_query.letter.reset();
    if (auto *s = settings()) {
        DisplaySettingsStore store(std::shared_ptr<QSettings>(s, [](QSettings *) {}));
        store.setLibrarySortBy(m_query.libraryId, sortBy);
        store.setLibrarySortOrder(m_query.libraryId, sortOrder);
    }
    emit queryChanged();
    reloadFromStart();
}

// Replaces the whole filter set at once, so a value left empty here removes that filter. The
// letter and sort are untouched.
void LibraryController::applyFilters(const QString &playStatus, bool favoritesOnly, const QStringList &genres,
                                     const QStringList &studios, const QString &year) {
    m_query.filters = LibraryFilterState{playStatus, favoritesOnly, genres, studios, year};
    emit queryChanged();
    reloadFromStart();
}

void LibraryController::clearFilters() {
    m_query.filters = LibraryFilterState{};
    emit queryChanged();
    reloadFromStart();
}

void LibraryController::toggleView() {
    m_gridView = !m_gridView;
    emit gridViewChanged();
}

void LibraryController::loadMore() {
    // After a failure only Retry asks again: the view's own checks after every
    // load would otherwise repeat the failing request without end.
    if (m_hasMore && !m_loading && m_error.isEmpty() && !m_query.libraryId.isEmpty())
        startLoad(false);
}

void LibraryController::refresh() { reloadFromStart(); }

void LibraryController::retry() {
    if (m_query.libraryId.isEmpty() || m_loading)
        return;
    // With no rows there is nothing to continue from, so the list state is set up anew.
    if (m_items->rowCount() == 0) {
        reloadFromStart();
        return;
    }
    // m_currentPage moves on after a successful load only, so this asks for the very page that
    // failed and keeps the rows above it.
    m_error.clear();
    startLoad(false);
}

void LibraryController::reloadFromStart() {
    if (m_query.libraryId.isEmpty())
        return;
    // A load of the old query would only be thrown away: stop it now.
    m_loadToken.cancel();
    // loadItems returns at once while m_loading is set, so without this the new load would never
    // start. The cancelled one may still be suspended; its generation no longer matches once the
    // new load has begun.
    setLoading(false);
    startLoad(true);
}

// The task is not awaited and runs on by itself, which is why loadItems handles its failures
// internally.
void LibraryController::startLoad(bool refresh) { loadItems(refresh); }

void LibraryController::setLoading(bool loading) {
    if (m_loading == loading)
        return;
    m_loading = loading;
    emit itemsStateChanged();
}

// Loads the page numbered m_currentPage and appends it; with refresh it empties the list first.
// Everything after a co_await must recheck that this object lives and that no newer load has
// started.
QCoro::Task<void> LibraryController::loadItems(bool refresh) {
    if (m_loading)
        co_return;
    auto *client = api();
    if (!client)
        co_return;
    if (refresh) {
        m_currentPage = 0;
        m_total = 0;
        m_hasMore = true;
        // Pages of the old list asked for again would land in the new one.
        m_refetchToken.cancel();
        m_refetchToken = CancelToken::create();
        // Cancelling may come too late for an answer already on its way; the new number makes
        // refetchPage discard it.
        ++m_listGeneration;
        // Copied because m_query can change later, while the dropped pages must be asked for with
        // the query that produced their neighbours.
        m_listedQuery = m_query;
        m_fetching.clear();
        m_failed.clear();
        // The parked row number counts in the old list and would point at another item in the new
        // one.
        m_pendingPlay.reset();
        m_shown = m_shownBefore = {};
        m_items->reset({});
    }
    // If load 4 is replaced by load 5, load 4 finds 4 != 5 when it resumes and leaves the state to
    // load 5.
    const quint64 generation = ++m_generation;
    m_error.clear();
    // A local copy is kept because m_loadToken is replaced by the next load, and this one must go
    // on checking its own token.
    m_loadToken = CancelToken::create();
    const CancelToken token = m_loadToken;
    setLoading(true);
    QPointer<LibraryController> self(this);
    const LibraryRequest request = libraryRequestFor(m_query, m_currentPage);
    const QString libraryId = m_query.libraryId;
    try {
        ItemsResult result;
        // The first two kinds return their whole list in one answer; Items is the kind that takes
        // the page size and the options built for this page.
        switch (request.kind) {
        case LibraryRequest::Kind::Recommendations:
            result = co_await client->getMovieRecommendations(libraryId, token);
            break;
        case LibraryRequest::Kind::Upcoming:
            result = co_await client->getUpcomingEpisodes(libraryId, token);
            break;
        case LibraryRequest::Kind::Items: {
            GetItemsOptions options = request.options;
            options.cancelToken = token;
            result = co_await client->getItems(kLibraryPageSize, request.sortBy, options);
            break;
        }
        }
        if (!self || generation != m_generation || token.isCancelled())
            co_return;
        m_items->appendPage(result.items);
        // More is expected only of a paged list. With 120 rows of 300 and a non-empty answer there
        // is more; an empty answer ends the list even if the total promises further rows, which
        // stops loadMore from asking on and on.
        m_total = result.totalRecordCount;
        // One-shot lists take no start index: asking again would repeat them.
        m_hasMore = request.paged && m_items->rowCount() < m_total && !result.items.isEmpty();
        // Besides choosing the next page, a value above zero is what totalKnown() reports.
        ++m_currentPage;
        // Set directly, not through setLoading, so one signal covers the rows, the total and the
        // end of loading. It must also precede the parked play below: playFromList would park an
        // empty list's play again if it still saw a load running.
        m_loading = false;
        emit itemsStateChanged();
        // The request is taken out before it is used, so it starts one playback and later pages do
        // not repeat it.
        if (const auto listed = std::exchange(m_playWhenListed, std::nullopt))
            playFromList(listed->shuffled, listed->navigator);
    } catch (const std::exception &e) {
        // The failure of a replaced load says nothing about the current one, which looks after the
        // loading flag and the error itself.
        if (!self || generation != m_generation)
            co_return;
        // A cancelled load is no error to the user: loading ends without a message or toast.
        if (isCancellation(e) || token.isCancelled()) {
            setLoading(false);
            co_return;
        }
        // The failure is told below; nothing is played after it.
        m_playWhenListed.reset();
        AppLogger::ui().warning(QStringLiteral("Library load failed"), failureMessage(e));
        const QString message = tr("Load Failed: ") + failureMessage(e);
        // Set before the state change is announced, so no frame shows the
        // failed library as an empty one.
        m_error = message;
        m_loading = false;
        emit itemsStateChanged();
        emit loadFailed(message);
        // The toast can outlast the page, so its action checks the pointer. It reloads from the
        // first page, whereas retry() keeps the rows already listed.
        QPointer<LibraryController> guard(this);
        EmbyToast::instance().show(message, EmbyToast::Options{}
                                                .withDuration(std::chrono::seconds(4))
                                                .withAction(tr("Retry"), [guard] {
                                                    if (guard)
                                                        guard->refresh();
                                                }));
    }
}

QCoro::Task<void> LibraryController::loadFilterOptions() {
    auto *client = api();
    if (!client)
        co_return;
    QPointer<LibraryController> self(this);
    const QString libraryId = m_query.libraryId;
    const CancelToken token = m_pageToken;
    // Both at once; a failure of either leaves only that list empty.
    auto safe = [](QCoro::Task<QStringList> task) -> QCoro::Task<QStringList> {
        // The task is a parameter, not a capture, so it lives in the coroutine's own frame for as
        // long as the wait lasts.
        try {
            co_return co_await std::move(task);
        } catch (const std::exception &) {
            co_return QStringList{};
        }
    };
    auto genresTask = safe(client->getGenres(libraryId, token));
    auto studiosTask = safe(client->getStudios(libraryId, token));
    QStringList genres = co_await std::move(genresTask);
    QStringList studios = co_await std::move(studiosTask);
    // Compared by library id, not by load generation: a new tab, sort or filter leaves these names
    // valid, another library does not.
    if (!self || libraryId != m_query.libraryId)
        co_return;
    m_genres = genres;
    m_studios = studios;
    emit filterOptionsChanged();
}

void LibraryController::playAll(QObject *navigator) { playFromList(false, navigator); }

void LibraryController::shuffle(QObject *navigator) { playFromList(true, navigator); }

// Both buttons start from the rows listed so far, not from the server's total: Play takes row 0,
// Shuffle one row picked by the clock.
void LibraryController::playFromList(bool shuffled, QObject *navigator) {
    const int count = m_items->rowCount();
    if (count == 0) {
        // The list is on its way: play once it is here (or say it is empty).
        if (m_loading) {
            // A second press while loading replaces the first, so the last button pressed decides.
            m_playWhenListed = ListedPlay{shuffled, navigator};
            return;
        }
        tellNothingToPlay();
        return;
    }
    int row = 0;
    if (shuffled) {
        // The millisecond, 0 to 999, stands in for a random number; a source set through
        // setMillisecondSource makes the pick repeatable.
        const int ms = m_millisecond ? m_millisecond() : QTime::currentTime().msec();
        row = shuffleIndex(ms, count);
    }
    playLoadedRow(row, navigator);
}

void LibraryController::tellNothingToPlay() { EmbyToast::instance().showInfo(tr("Nothing to play")); }

void LibraryController::playRow(int row, QObject *navigator) { playLoadedRow(row, navigator); }

// Plays at once if the row's item is in memory, otherwise parks the request and brings its page
// back.
void LibraryController::playLoadedRow(int row, QObject *navigator) {
    if (const MediaItem *item = m_items->at(row)) {
        playItem(*item, navigator);
        return;
    }
    const int page = m_items->pageOf(row);
    // A row that belongs to no page cannot be fetched, so the request ends here.
    if (page < 0)
        return;
    // The row's page was let go: play once it is back (the latest ask wins).
    m_pendingPlay = PendingPlay{row, navigator};
    m_failed.erase(page);
    // If the page is already on its way this does nothing, and the running request serves the
    // parked play.
    fetchPage(page);
}

void LibraryController::showRows(int first, int last) {
    const LibraryShownRows now{first, last};
    // Most scroll steps stay within the same pages: nothing to decide.
    const auto pages = [this](LibraryShownRows r) {
        // std::max covers a last row smaller than the first, which is then read as the first row
        // alone.
        return std::pair(m_items->pageOf(r.first), m_items->pageOf(std::max(r.first, r.last)));
    };
    // Pages are compared, not rows: if rows 10 to 30 and then 14 to 34 lie in the same pages,
    // m_shown stays at 10 to 30. The second test lets the plan run when no rows had been shown
    // before.
    if (pages(now) == pages(m_shown) && m_shown.first >= 0)
        return;
    m_shownBefore = m_shown;
    m_shown = now;
    applyPagePlan();
}

void LibraryController::showArea(double top, double height, double rowHeight, int perRow) {
    const int count = m_items->rowCount();
    LibraryShownRows rows = libraryRowsInArea(top, height, rowHeight, perRow);
    // An area wholly below the list is ignored. Holding just its last row to the list would give a
    // range that runs backwards.
    if (count == 0 || rows.first >= count)
        return;
    // With 95 rows listed, an area covering 90 to 99 is passed on as 90 to 94.
    showRows(rows.first, std::min(rows.last, count - 1));
}

// Describes each page's state to planLibraryPages and carries out its answer. It runs when the
// shown pages change and again after a page has come back.
void LibraryController::applyPagePlan() {
    // A one-shot list has no pages to ask for again.
    if (!libraryRequestFor(m_listedQuery, 0).paged)
        return;
    const int count = m_items->pageCount();
    // Dropped is the starting value, so a page that is not loaded, being fetched or marked failed
    // counts as let go.
    std::vector<LibraryPageState> states(size_t(count), LibraryPageState::Dropped);
    for (int p = 0; p < count; ++p) {
        if (m_items->pageLoaded(p))
            states[size_t(p)] = LibraryPageState::Loaded;
        else if (m_fetching.count(p))
            states[size_t(p)] = LibraryPageState::Fetching;
        else if (m_failed.count(p))
            states[size_t(p)] = LibraryPageState::Failed;
    }
    const LibraryPagePlan plan =
        planLibraryPages(states, m_items->pageFirstRows(), m_items->rowCount(), m_shown, m_shownBefore, m_pageWindow);
    for (int page : plan.drop)
        m_items->dropPage(page);
    // The failed mark is cleared as the page is asked for again; a new failure sets it once more.
    for (int page : plan.fetch) {
        m_failed.erase(page);
        fetchPage(page);
    }
}

// The client is checked before the page is marked, because refetchPage uses it unchecked and is
// what removes the mark when the request ends.
void LibraryController::fetchPage(int page) {
    // Never the same page twice at once.
    if (m_fetching.count(page) || m_items->pageLoaded(page) || !api())
        return;
    m_fetching.insert(page);
    refetchPage(page);
}

QCoro::Task<void> LibraryController::refetchPage(int page) {
    QPointer<LibraryController> self(this);
    auto *client = api();
    // This is the list's generation, not the load's: loading the next page raises m_generation,
    // yet a page refilled meanwhile still belongs to the same list.
    const quint64 generation = m_listGeneration;
    const CancelToken token = m_refetchToken;
    const LibraryRequest request = libraryRequestFor(m_listedQuery, page);
    try {
        GetItemsOptions options = request.options;
        options.cancelToken = token;
        ItemsResult result = co_await client->getItems(kLibraryPageSize, request.sortBy, options);
        // A stale answer leaves m_fetching alone. The new list has cleared it, and the same page
        // number there may stand for a newer request.
        if (!self || generation != m_listGeneration || token.isCancelled())
            co_return;
        m_fetching.erase(page);
        m_items->fillPage(page, std::move(result.items));
        // The user may have asked for another row meanwhile, so the play starts only if its row is
        // on this page. It is copied before the reset, which destroys the stored one, and the row
        // is looked up again as the page may have come back without it.
        if (m_pendingPlay && m_items->pageOf(m_pendingPlay->row) == page) {
            const PendingPlay pending = *m_pendingPlay;
            m_pendingPlay.reset();
            if (const MediaItem *item = m_items->at(pending.row))
                playItem(*item, pending.navigator);
        }
        // The view may have moved on meanwhile: this page may already be far.
        applyPagePlan();
    } catch (const std::exception &e) {
        if (!self || generation != m_listGeneration)
            co_return;
        m_fetching.erase(page);
        // A cancelled request leaves the page merely let go, not failed, so a later plan sees it
        // as Dropped.
        if (isCancellation(e) || token.isCancelled())
            co_return;
        AppLogger::ui().warning(QStringLiteral("Library page failed to come back"), failureMessage(e));
        // Its rows stay placeholders; it is asked for again when it comes into view anew.
        m_failed.insert(page);
        // Given up with the page, so that a later scroll which brings the page back does not
        // suddenly start a player.
        if (m_pendingPlay && m_items->pageOf(m_pendingPlay->row) == page)
            m_pendingPlay.reset();
    }
}

void LibraryController::refreshRow(int row) {
    const MediaItem *item = m_items->at(row);
    if (!item)
        return;
    // Rows may have moved by the answer (a reload): the item is found by id.
    refreshItem(api(), item->id, m_pageToken, this,
                [items = QPointer<LibraryItemsModel>(m_items)](const MediaItem &fresh) {
                    if (items)
                        items->replaceById(fresh.id, fresh);
                },
                QStringLiteral("Library item refresh failed"));
}

// Placeholder rows have no item to prefetch. The service comes from the scope, so a controller
// built on a client alone skips this.
void LibraryController::prefetchRow(int row) {
    const MediaItem *item = m_items->at(row);
    if (!item || playsAnEpisode(*item) || !m_scope)
        return;
    if (auto *prefetch = m_scope->playbackInfoPrefetch())
        prefetch->prefetch(item->id);
}

// The item is taken by value because the lookup below may suspend, and a reload could remove the
// model's row in the meantime.
QCoro::Task<void> LibraryController::playItem(MediaItem item, QPointer<QObject> navigator) {
    QPointer<LibraryController> self(this);
    MediaItem target = item;
    // The item's own saved position is the default; if an episode is chosen below, that episode's
    // start replaces it.
    std::optional<qint64> start = item.userData.playbackPositionTicks;
    if (playsAnEpisode(item)) {
        auto *client = api();
        if (!client)
            co_return;
        try {
            // Runs under the page token, so changing the sort or filters while the episode is
            // looked up does not call off the play.
            const std::optional<PlayTarget> episode = co_await resolvePlayTarget(client, item, m_pageToken);
            if (!self)
                co_return;
            if (!episode) {
                AppLogger::ui().warning(QStringLiteral("Series has no episodes to play"), item.id);
                tellNothingToPlay();
                co_return;
            }
            target = episode->item;
            start = episode->startTicks;
        } catch (const std::exception &e) {
            // Nothing is shown for a page that is gone or a lookup that was cancelled.
            if (self && !isCancellation(e)) {
                AppLogger::ui().warning(QStringLiteral("Series episodes failed to load"), failureMessage(e));
                EmbyToast::instance().showError(tr("Load Failed: ") + failureMessage(e));
            }
            co_return;
        }
    }
    // A handler that is set takes over completely: no player is opened here and no refresh is
    // arranged for its end.
    if (m_play) {
        m_play(navigator, target, start);
        co_return;
    }
    auto *prefetch = m_scope ? m_scope->playbackInfoPrefetch() : nullptr;
    // Without a page there is nothing to wait for. The callback carries a copy of the scope's
    // QPointer, which turns null if the scope goes away before the player closes.
    if (auto *page = openPlayerForItem(m_scope, navigator, target, start, prefetch))
        PlayerLauncher::whenClosed(page, this, [scope = m_scope] { home::refreshAfterPlayback(scope); });
}

QVariantList LibraryController::sortOptions() const {
    QVariantList out;
    for (const auto &o : getSortOptions())
        out.append(QVariantMap{{QStringLiteral("key"), o.key}, {QStringLiteral("label"), o.label}});
    return out;
}

QVariantList LibraryController::playStatusChoices() const {
    QVariantList out;
    // The namespace is needed: inside this method the bare name would find the member and call
    // itself.
    for (const auto &c : noxa::playStatusChoices())
        out.append(QVariantMap{{QStringLiteral("value"), c.value}, {QStringLiteral("label"), c.label}});
    return out;
}

QVariantList LibraryController::yearChoices() const {
    QVariantList out;
    // The current year is taken at the time of the call, so a list read again after labelsChanged
    // follows a change of year.
    for (const auto &c : noxa::yearChoices(QDate::currentDate().year()))
        out.append(QVariantMap{{QStringLiteral("value"), c.value}, {QStringLiteral("label"), c.label}});
    return out;
}

} // namespace noxa
