/*
 * Runs the search behind the search views: SearchServices takes the typed text and decides when to
 * search, SearchNotifier fetches and holds the results, and SearchHistoryNotifier keeps the
 * submitted queries. The two notifiers are children of the AppScope, so every view made for that
 * scope shares them. Requests are coroutines on the object's thread; after each wait they check
 * through a QPointer that their object still exists, and then a copied token to see whether a
 * newer search has taken over. Playing a card first resolves it to a playable target, opens the
 * player, and refreshes the home data when the player closes.
 */
#include "features/search/search_state.h"

#include "core/api/emby_api.h"
#include "core/api/emby_exception.h"
#include "core/api/play_target.h"
#include "core/logging/app_logger.h"
#include "core/providers/item_refresh.h"
#include "core/providers/locale_provider.h"
#include "shared/scope/app_scope.h"
#include "features/home/home_provider.h"
#include "features/player/item_player.h"
#include "features/player/player_launcher.h"
#include "core/services/emby_toast.h"
#include "core/utils/failure_message.h"

#include <QCoreApplication>

namespace noxa {

QString SearchCategory::label(int category) {
    switch (category) {
    case Series: return QCoreApplication::translate("Search", "Series");
    case Movie: return QCoreApplication::translate("Search", "Movies");
    default: return QCoreApplication::translate("Search", "All");
    }
}

namespace {

// Finds the scope's direct child of that type and name, or makes it. The factory must parent the
// new object to the scope: otherwise the next lookup would miss it and make a second one. A null
// scope gives null, which is why SearchServices checks its pointers before use.
template <typename T> T *sharedChild(AppScope *scope, const char *name, const std::function<T *()> &make) {
    if (!scope)
        return nullptr;
    if (auto *found = scope->findChild<T *>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly))
        return found;
    T *made = make();
    made->setObjectName(QString::fromLatin1(name));
    return made;
}

} // namespace

// ---- SearchNotifier ----

SearchNotifier::SearchNotifier(AppScope *scope, QObject *parent)
    : QObject(parent), m_scope(scope), m_all(new ItemGridModel(scope ? scope->embyApi() : nullptr, this)),
      m_movies(new ItemGridModel(scope ? scope->embyApi() : nullptr, this)),
      m_series(new ItemGridModel(scope ? scope->embyApi() : nullptr, this)),
      m_suggestions(new ItemGridModel(scope ? scope->embyApi() : nullptr, this)) {
    // After the first state is out, like every later reload.
    QMetaObject::invokeMethod(this, [this] { loadSuggestions(); }, Qt::QueuedConnection);
}

// Requests still running hold copies of this token and see the cancellation.
SearchNotifier::~SearchNotifier() { m_token.cancel(); }

SearchNotifier *SearchNotifier::shared(AppScope *scope) {
    return sharedChild<SearchNotifier>(scope, "searchState", [scope] { return new SearchNotifier(scope, scope); });
}

ItemGridModel *SearchNotifier::selectedResults() const {
    switch (m_category) {
    case SearchCategory::Series: return m_series;
    case SearchCategory::Movie: return m_movies;
    default: return m_all;
    }
}

// Counts all three sets, not just the chosen one, so an empty category can be told apart from a
// search that found nothing.
bool SearchNotifier::anyResults() const { return m_all->count() + m_movies->count() + m_series->count() > 0; }

void SearchNotifier::setLoadingSuggestions(bool on) {
    if (m_loadingSuggestions == on)
        return;
    m_loadingSuggestions = on;
    emit suggestionsLoadingChanged();
}

void SearchNotifier::resetToInitial() {
    m_query.clear();
    m_loading = false;
    m_error.reset();
    m_category = SearchCategory::All;
    m_all->setItems({});
    m_movies->setItems({});
    m_series->setItems({});
    m_suggestions->setItems({});
    // Also reopens the guard in runLoadSuggestions, so a load started right after the reset is not
    // turned away.
    setLoadingSuggestions(false);
    emit stateChanged();
}

QCoro::Task<> SearchNotifier::runLoadSuggestions() {
    // One load at a time: the loading flag doubles as the lock.
    if (m_loadingSuggestions || !m_token.isValid() || m_token.isCancelled())
        co_return;
    QPointer<SearchNotifier> self(this);
    QPointer<EmbyApi> api = m_scope ? m_scope->embyApi() : nullptr;
    if (!api)
        co_return;
    // A copy, because a search may replace m_token during the wait. The search cancels the old
    // token first, so these suggestions are then dropped.
    const CancelToken token = m_token;
    setLoadingSuggestions(true);
    std::optional<ItemsResult> answer;
    try {
        answer = co_await api->getSearchSuggestions(token);
    } catch (const std::exception &) {
        // Quietly keeps the previous suggestions.
    }
    if (!self)
        co_return;
    if (answer && !token.isCancelled())
        self->m_suggestions->setItems(std::move(answer->items));
    // Cleared after a failure or a cancellation too; left set, it would block every later load.
    self->setLoadingSuggestions(false);
}

// The text is taken by value because the coroutine outlives the caller's string. Query, loading
// flag and cleared error are published before the first wait, so a check that fires meanwhile
// already compares with the new query. The previous result sets stay until all three answers have
// arrived.
QCoro::Task<> SearchNotifier::runSearch(QString typed) {
    // The server matches the term as sent: " harbour" finds nothing that
    // "harbour" finds. What is searched, shown and kept is the trimmed text.
    const QString query = typed.trimmed();
    if (query.isEmpty()) {
        resetToInitial();
        co_await runLoadSuggestions();
        co_return;
    }
    // Cancel before replacing: the older search holds a copy of this token, and that is how it
    // learns that it must not publish.
    m_token.cancel();
    m_token = CancelToken::create();
    const CancelToken token = m_token;
    m_query = query;
    m_loading = true;
    m_error.reset();
    emit stateChanged();

    QPointer<SearchNotifier> self(this);
    QPointer<EmbyApi> api = m_scope ? m_scope->embyApi() : nullptr;
    if (!api) {
        m_loading = false;
        m_error = QStringLiteral("User not authenticated");
        emit stateChanged();
        co_return;
    }
    // All three start before the first is awaited, so they run side by side.
    auto allTask = api->searchItems(query, std::nullopt, token);
    auto movieTask = api->searchItems(query, QStringList{QStringLiteral("Movie")}, token);
    auto seriesTask = api->searchItems(query, QStringList{QStringLiteral("Series")}, token);
    ItemsResult all, movies, series;
    std::optional<QString> failure;
    try {
        all = co_await std::move(allTask);
    } catch (const std::exception &e) {
        failure = failureMessage(e);
    }
    // Each answer has its own try, so one failure does not skip the waits for the others. The
    // first message is kept: if films and series both fail, the error shown is that of the films.
    try {
        movies = co_await std::move(movieTask);
    } catch (const std::exception &e) {
        if (!failure)
            failure = failureMessage(e);
    }
    try {
        series = co_await std::move(seriesTask);
    } catch (const std::exception &e) {
        if (!failure)
            failure = failureMessage(e);
    }
    // A newer search (or the end of the run) owns the state now.
    if (!self || token.isCancelled())
        co_return;
    self->m_loading = false;
    // All or nothing: a single failed request leaves the three sets as they were and sets only the
    // error.
    if (failure) {
        self->m_error = failure;
    } else {
        self->m_all->setItems(std::move(all.items));
        self->m_movies->setItems(std::move(movies.items));
        self->m_series->setItems(std::move(series.items));
    }
    // Comes after the sets are filled, because selectedResults and anyResults are announced by
    // this signal as well.
    emit self->stateChanged();
}

void SearchNotifier::refreshItem(const QString &itemId) {
    // The namespace is spelled out because the member of the same name hides the free function.
    noxa::refreshItem(m_scope ? m_scope->embyApi() : nullptr, itemId, m_refreshToken, this,
                [this](const MediaItem &fresh) {
                    for (ItemGridModel *set : {m_all, m_movies, m_series, m_suggestions})
                        set->replaceById(fresh);
                },
                QStringLiteral("Search result refresh failed"));
}

void SearchNotifier::selectCategory(int category) {
    // The range check relies on All being the lowest and Movie the highest value of the enum; a
    // new category has to keep that true or change this line. Choosing one sends no request, as
    // its set is already loaded.
    if (category < SearchCategory::All || category > SearchCategory::Movie || category == m_category)
        return;
    m_category = category;
    emit stateChanged();
}

void SearchNotifier::clear() {
    resetToInitial();
    loadSuggestions();
}

// ---- SearchHistoryNotifier ----

SearchHistoryNotifier::SearchHistoryNotifier(SearchHistoryStore store, QObject *parent)
    : QObject(parent), m_store(std::move(store)) {
    QStringList stored = m_store.get();
    // Duplicates go before the cut, so they do not use up places: 12 stored entries with 3 repeats
    // leave 9. The first of equal entries stays, which keeps the newest-first order.
    stored.removeDuplicates();
    m_entries = stored.mid(0, kMaxEntries);
}

SearchHistoryNotifier *SearchHistoryNotifier::shared(AppScope *scope) {
    // The scope is dereferenced only in this factory, which sharedChild does not call for a null
    // scope.
    return sharedChild<SearchHistoryNotifier>(scope, "searchHistory", [scope] {
        return new SearchHistoryNotifier(SearchHistoryStore(scope->settings()), scope);
    });
}

void SearchHistoryNotifier::publish(QStringList entries) {
    // Memory and views change before the write, so a failing store does not hold back the change.
    m_entries = std::move(entries);
    emit entriesChanged();
    persist();
}

void SearchHistoryNotifier::persist() {
    try {
        m_store.save(m_entries);
        m_writeFailed = false;
    } catch (const std::exception &e) {
        AppLogger::storage().error(QStringLiteral("Search history not saved"), failureMessage(e));
        // Each failure is logged, but the toast waits for a success in between: of the writes
        // fail, fail, succeed, fail, the first and the fourth show it.
        if (!m_writeFailed)
            EmbyToast::instance().showError(tr("Search history could not be saved: ") + failureMessage(e));
        m_writeFailed = true;
    }
}

void SearchHistoryNotifier::add(const QString &text) {
    // A known query keeps its place and is not moved to the front. The comparison is exact,
    // including case.
    if (m_entries.contains(text))
        return;
    QStringList next{text};
    // The new entry plus at most 9 older ones makes 10; the oldest drops out.
    next += m_entries.mid(0, kMaxEntries - 1);
    publish(std::move(next));
}

void SearchHistoryNotifier::remove(const QString &text) {
    QStringList next = m_entries;
    next.removeAll(text);
    publish(std::move(next));
}

void SearchHistoryNotifier::clear() { publish({}); }

// ---- SearchServices ----

SearchServices::SearchServices(QObject *parent) : SearchServices(AppScope::current(), parent) {}

SearchServices::SearchServices(AppScope *scope, QObject *parent)
    : QObject(parent), m_scope(scope), m_search(SearchNotifier::shared(scope)),
      m_history(SearchHistoryNotifier::shared(scope)) {
    m_debounce.setSingleShot(true);
    connect(&m_debounce, &QTimer::timeout, this, &SearchServices::check);
}

void SearchServices::setNavigator(QObject *navigator) {
    if (m_navigator == navigator)
        return;
    m_navigator = navigator;
    emit navigatorChanged();
}

void SearchServices::setPanelMode(bool on) {
    if (m_panel == on)
        return;
    m_panel = on;
    // Overwrites a delay given through setDelay, so a custom delay must be set after the mode.
    m_delay = on ? kPanelDelay : kPageDelay;
    emit panelModeChanged();
}

void SearchServices::textEdited(const QString &text) {
    m_text = text;
    if (m_panel) {
        // Each change gets its own timer, but check reads the latest text. With changes at 0 and
        // 300 ms, the check at 500 ms already searches the second text, and the one at 800 ms
        // finds it searched. The counter tells fieldTextOnShow that a check is still due.
        ++m_pendingChecks;
        QTimer::singleShot(m_delay, this, [this] {
            --m_pendingChecks;
            check();
        });
        return;
    }
    // Starting a running timer restarts it, so the check comes one full delay after the last
    // change.
    m_debounce.start(m_delay);
}

void SearchServices::check() {
    // A space typed after a word is the same search.
    if (m_search && m_text.trimmed() != m_search->query())
        m_search->search(m_text);
}

void SearchServices::submit(const QString &typed) {
    const QString text = typed.trimmed();
    if (text.isEmpty() || !m_search)
        return;
    // The change this makes in the field finds the query already searched.
    m_text = typed;
    // Unlike check, this does not compare with the current query, so submitting the same text
    // again repeats the search.
    m_search->search(text);
    if (m_history && !m_history->contains(text))
        m_history->add(text);
}

QString SearchServices::fieldTextOnShow() const {
    if (!m_search)
        return {};
    // Text typed whose search is still to come is the user's own; it stays.
    if (m_debounce.isActive() || m_pendingChecks > 0)
        return m_text;
    return m_search->query();
}

bool SearchServices::play(ItemGridModel *model, int row) {
    // itemAt gives a copy, so the playback that follows does not depend on the row still being
    // there. A missing model or row answers false, just as a series does.
    const auto item = model ? model->itemAt(row) : std::nullopt;
    if (!item || item->type == QLatin1String("Series"))
        return false;
    // Not awaited: true means that playing was started, and a later failure is reported by toast
    // only.
    playItem(*item);
    return true;
}

QCoro::Task<> SearchServices::playItem(MediaItem item) {
    QPointer<SearchServices> self(this);
    std::optional<PlayTarget> target;
    try {
        target = co_await resolvePlayTarget(m_scope ? m_scope->embyApi() : nullptr, std::move(item), m_cancel);
    } catch (const std::exception &e) {
        const auto *failure = dynamic_cast<const EmbyException *>(&e);
        // A cancelled request is not an error for the user, so it ends without log or toast.
        if (self && !(failure && failure->isCancellation())) {
            AppLogger::ui().error(QStringLiteral("Episode list for playing failed"), failureMessage(e));
            EmbyToast::instance().showError(tr("Unable to get episode list"), failureMessage(e));
        }
        co_return;
    }
    if (!self)
        co_return;
    // No exception but nothing to play either: the user gets the same message, without details.
    if (!target) {
        EmbyToast::instance().showError(tr("Unable to get episode list"));
        co_return;
    }
    // The scope is checked again because it may have gone during the wait.
    PlayerPage *player = m_scope ? openPlayerForItem(m_scope, m_navigator, target->item, target->startTicks,
                                                     m_scope->playbackInfoPrefetch())
                                 : nullptr;
    if (player) {
        // Reports the id of the resolved target, which can differ from the card's, as when a
        // season leads to one of its episodes.
        emit playerOpened(target->item.id);
        PlayerLauncher::whenClosed(player, this, [scope = m_scope] { home::refreshAfterPlayback(scope); });
    }
}

} // namespace noxa
