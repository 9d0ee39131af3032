/*
 * Feeds the detail page of one film, series or episode and starts its playback. The controller
 * holds the page's own item and, when one is picked from the row, an episode shown in its place;
 * the episode model keeps the full list and derives its rows from the season and the search text.
 * The item id must be set before load(), which can start from the opener's card while the server's
 * item is on its way. Answers arrive through coroutines, so each checks that the page still lives,
 * and counters drop outdated answers. Playing takes a busy guard, chooses what to play, opens the
 * player, and reads the page again once it closes.
 */
#include "features/detail/detail_page_controller.h"

#include "core/api/emby_api.h"
#include "core/api/emby_exception.h"
#include "core/api/models/episode_choice.h"
#include "core/api/play_target.h"
#include "core/l10n/app_localizations.h"
#include "core/logging/app_logger.h"
#include "shared/scope/app_scope.h"
#include "core/providers/locale_provider.h"
#include "core/providers/media_item_display.h"
#include "core/services/external_player_launcher.h"
#include "core/services/playback_info_prefetch_service.h"
#include "core/settings/external_player.h"
#include "core/utils/duration_format.h"
#include "core/utils/responsive_utils.h"
#include "features/home/home_provider.h"
#include "features/player/item_player.h"
#include "features/player/player_launcher.h"
#include "features/player/player_page.h"
#include "core/services/emby_toast.h"
#include "shared/widgets/shell_logic.h"
#include "core/utils/failure_message.h"

#include <QDesktopServices>

#include <cmath>
#include <QSettings>

namespace noxa {

namespace {

// Tells a request that was cancelled from one that failed. An exception of another type makes the
// cast null and counts as a real failure, so it is logged or shown.
bool isCancel(const std::exception &e) {
    const auto *emby = dynamic_cast<const EmbyException *>(&e);
    return emby && emby->isCancellation();
}

// The division is in whole numbers, so a remainder is dropped and not rounded: 27000000000 ticks
// give 45, and so do 27500000000.
QString clockText(qint64 ticks) { return formatRuntime(ticks / 600000000LL); }

// One key per item, so item 42 is stored under media_source_42. setItemId() reads and
// selectMediaSource() writes through this one function, which keeps the two in step.
QString settingsKey(const QString &itemId) { return QStringLiteral("media_source_") + itemId; }

} // namespace

// --- episodes -------------------------------------------------------------

DetailEpisodesModel::DetailEpisodesModel(QObject *parent) : KeyedListModel(parent) {
    // The run time is worded in the table's language.
    connect(&TextTables::instance(), &TextTables::swapped, this, [this] {
        // An empty model has no last row: index(-1) would be invalid, and dataChanged needs a
        // valid range.
        if (rowCount() > 0)
            emit dataChanged(index(0), index(rowCount() - 1), {RuntimeRole});
    });
}

// These names are what the delegates bind to, and get() uses them as the keys of its map, so
// renaming one changes both.
QHash<int, QByteArray> DetailEpisodesModel::roleNames() const {
    return {{EpisodeIdRole, "episodeId"},     {NameRole, "name"},
            {CaptionRole, "caption"},         {OverviewRole, "overview"},
            {ImageUrlRole, "imageUrl"},       {ImageTagRole, "imageTag"},
            {ProgressRole, "progress"},       {InProgressRole, "inProgress"},
            {PlayedRole, "played"},           {FavoriteRole, "isFavorite"},
            {PositionTicksRole, "positionTicks"}, {RunTimeTicksRole, "runTimeTicks"},
            {PremiereDateRole, "premiereDate"}, {RuntimeRole, "runtime"},
            {SeriesIdRole, "seriesId"}};
}

// Reads from the filtered rows, not from the full list. A row past the end, as a view may ask for
// during a change, gives an invalid value.
QVariant DetailEpisodesModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= m_shown.size())
        return {};
    const Episode &e = m_shown.at(index.row());
    switch (role) {
    case EpisodeIdRole: return e.id;
    case NameRole: return e.name;
    // Season 2, episode 5 named Pilot reads "S2:E5 - Pilot"; without a season number "E5 - Pilot";
    // without its own number "E? - Pilot". Number and name go in with one arg() call, so a name
    // that itself holds "%1" is left as it is.
    case CaptionRole: {
        const QString number = e.indexNumber ? QString::number(*e.indexNumber) : QStringLiteral("?");
        return e.parentIndexNumber ? QStringLiteral("S%1:E%2 - %3").arg(*e.parentIndexNumber).arg(number, e.name)
                                   : QStringLiteral("E%1 - %2").arg(number, e.name);
    }
    case OverviewRole: return e.overview.value_or(QString());
    // Without a client or an image tag the address is empty, so the delegate has nothing to
    // request.
    case ImageUrlRole:
        return m_api && e.primaryImageTag ? m_api->getOptimizedImageUrl(e.id, e.primaryImageTag) : QString();
    case ImageTagRole: return e.primaryImageTag.value_or(QString());
    case ProgressRole: return episodeProgressPercent(e);
    case InProgressRole: return isEpisodeInProgress(e);
    case PlayedRole: return e.userData.played.value_or(false);
    case FavoriteRole: return e.userData.isFavorite.value_or(false);
    // Passed as double because QML numbers are doubles; whole numbers stay exact up to 2^53.
    case PositionTicksRole: return double(e.userData.playbackPositionTicks.value_or(0));
    case RunTimeTicksRole: return double(e.runTimeTicks.value_or(0));
    case PremiereDateRole: return e.formattedPremiereDate().value_or(QString());
    // A missing and a zero run time both give empty text instead of a worded zero.
    case RuntimeRole:
        return e.runTimeTicks && *e.runTimeTicks > 0 ? formatRuntime(*e.runTimeTicks / 600000000LL) : QString();
    case SeriesIdRole: return e.seriesId;
    }
    // Reached for a role that is not in the list above, such as the standard display role.
    return {};
}

// Replaces the full list but keeps the season and the search text, so a reload after a change
// leaves the user's filter in place.
void DetailEpisodesModel::setEpisodes(QList<Episode> all) {
    m_all = std::move(all);
    refilter();
}

// The number may be empty, and that is a filter too: it keeps the episodes without a season
// number. This is why a separate flag records that a filter is set.
void DetailEpisodesModel::setSeasonFilter(std::optional<qint64> seasonNumber) {
    m_season = seasonNumber;
    m_hasSeasonFilter = true;
    refilter();
}

void DetailEpisodesModel::setSearchText(const QString &text) {
    // Exactly as typed: a search for spaces is a real search.
    m_search = text;
    refilter();
}

// The row the list should open on, or -1 for none. While the user searches there is none, so the
// list does not jump away from the matches.
int DetailEpisodesModel::startRow() const {
    if (!m_search.isEmpty())
        return -1;
    // On an episode's own page that episode decides, and the general rule below is not asked.
    if (!m_currentEpisodeId.isEmpty()) {
        for (int i = 0; i < m_shown.size(); ++i)
            if (m_shown.at(i).id == m_currentEpisodeId)
                return i;
        // The page's episode is outside the shown season. Falling back to the rule would point at
        // some other episode.
        return -1;
    }
    // Works on the shown rows, so the position fits the view and not the full list.
    return episodeRulePosition(m_shown).value_or(-1);
}

// Gathers all roles of one row in a map for callers outside a delegate, keyed by role name, as in
// "episodeId" or "caption". A row out of range gives an empty map.
QVariantMap DetailEpisodesModel::get(int row) const {
    QVariantMap out;
    if (row < 0 || row >= m_shown.size())
        return out;
    const auto names = roleNames();
    for (auto it = names.cbegin(); it != names.cend(); ++it)
        out.insert(QString::fromUtf8(it.value()), data(index(row), it.key()));
    return out;
}

// Returns a copy, not a reference: callers keep it across a server request, and a reload may
// replace the rows in the meantime.
std::optional<Episode> DetailEpisodesModel::episodeAt(int row) const {
    if (row < 0 || row >= m_shown.size())
        return std::nullopt;
    return m_shown.at(row);
}

// Builds the rows anew from the full list; an episode must pass both the season and the search. A
// search for "1" keeps the numbers 1, 10 and 21, as well as any name or overview that holds a 1.
void DetailEpisodesModel::refilter() {
    QList<Episode> shown;
    for (const Episode &e : m_all) {
        // Two missing season numbers count as equal.
        if (m_hasSeasonFilter && e.parentIndexNumber != m_season)
            continue;
        // By number, name or overview, as a substring whatever the case.
        if (!m_search.isEmpty() && !e.name.contains(m_search, Qt::CaseInsensitive) &&
            !(e.indexNumber && QString::number(*e.indexNumber).contains(m_search)) &&
            !e.overview.value_or(QString()).contains(m_search, Qt::CaseInsensitive))
            continue;
        // The order of the full list is kept, which is what lets a row number stand for a position
        // in the season.
        shown.push_back(e);
    }
    // Rows are matched by episode id, so the ids in one list have to be unique.
    replaceKeyed(m_shown, std::move(shown), [](const Episode &e) { return e.id; });
    // Emitted after each filtering, even when the number of rows is the same as before.
    emit countChanged();
}

// --- page -----------------------------------------------------------------

DetailPageController::DetailPageController(QObject *parent) : DetailPageController(AppScope::current(), parent) {}

// The token is created here and handed to the page's item, season, episode and mark requests, so
// that one cancel in the destructor ends them together.
DetailPageController::DetailPageController(AppScope *scope, QObject *parent)
    : QObject(parent), m_scope(scope), m_cancel(CancelToken::create()) {
    // The model needs the client to build image addresses; without one its image role stays empty.
    m_episodes.setApi(api());
    // The information rows are made from the shown item, so this connection spares the places that
    // emit itemChanged a second signal.
    connect(this, &DetailPageController::itemChanged, this, &DetailPageController::mediaInfoChanged);
    // Texts made here (row labels, the remaining time) are in the language of
    // the moment they were made: a page left open re-reads them.
    if (m_scope && m_scope->locale())
        connect(m_scope->locale(), &LocaleNotifier::localeChanged, this, [this] {
            emit itemChanged(); // the run time
            emit mediaInfoChanged();
            emit continueChanged();
        });
}

// Requests still under way end as cancellations, which the coroutines pass over without a message.
// Without this they would run on for a page nobody sees.
DetailPageController::~DetailPageController() { m_cancel.cancel(); }

// Null without a scope, and callers must be ready for that: the loaders either return at once or
// turn it into an error.
EmbyApi *DetailPageController::api() const { return m_scope ? m_scope->embyApi() : nullptr; }

// Records the id and reads the version chosen earlier for this item. It sends no request; load()
// does that, so the opener's item can be set in between.
void DetailPageController::setItemId(const QString &id) {
    if (id == m_itemId)
        return;
    m_itemId = id;
    if (m_scope && m_scope->settings()) {
        // Only a missing key means that no version was chosen. It becomes an empty optional, not
        // an empty text, so chosenSourceText() can fall back to the first version.
        const QVariant stored = m_scope->settings()->value(settingsKey(id));
        m_chosenSource = stored.isValid() ? std::optional<QString>(stored.toString()) : std::nullopt;
    }
    emit itemIdChanged();
    emit mediaSourceChanged();
}

// Fills the page from the opener's card before the server answers. Once an item is held the card
// is only recorded, since it carries less than the server's item and would overwrite it.
void DetailPageController::setInitialItem(const QVariantMap &item) {
    m_initialMap = item;
    if (m_item)
        return;
    // Enough of the opener's item to draw the page and play it at once.
    MediaItem m;
    // A card without an id takes the page's own, which works only when setItemId() has run before.
    m.id = item.value(QStringLiteral("itemId"), m_itemId).toString();
    m.name = item.value(QStringLiteral("name")).toString();
    m.type = item.value(QStringLiteral("type")).toString();
    // Left unset when empty: other code asks whether a series id is present and then uses it, so
    // an empty id would be sent as a real one.
    if (const QString sid = item.value(QStringLiteral("seriesId")).toString(); !sid.isEmpty())
        m.seriesId = sid;
    if (const QString o = item.value(QStringLiteral("overview")).toString(); !o.isEmpty())
        m.overview = o;
    m.userData.isFavorite = item.value(QStringLiteral("isFavorite")).toBool();
    m.userData.played = item.value(QStringLiteral("isPlayed")).toBool();
    // Play pressed before the full item arrives starts where the user stopped:
    // the card's user data carries the resume point (and what the Resume
    // wording and the continue line read).
    const auto number = [&item](const char *key) -> std::optional<double> {
        // A missing key or a text that is no number leaves ok false. Infinite and not-a-number
        // values are refused as well, because converting them to qint64 below is undefined.
        bool ok = false;
        const double v = item.value(QString::fromLatin1(key)).toDouble(&ok);
        return ok && std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
    };
    // Zero stays unset here and in the next two fields, so "nothing watched" and "not known" look
    // the same to the readers.
    if (const auto ticks = number("playbackPositionTicks"); ticks && *ticks > 0)
        m.userData.playbackPositionTicks = qint64(*ticks);
    if (const auto percent = number("playedPercentage"); percent && *percent > 0)
        m.userData.playedPercentage = *percent;
    if (const auto runtime = number("runTimeTicks"); runtime && *runtime > 0)
        m.runTimeTicks = qint64(*runtime);
    // Without an id and a type the card cannot be drawn or played, so the page waits for
    // loadItem(). The full-item mark stays off either way.
    if (!m.id.isEmpty() && !m.type.isEmpty()) {
        // Set before itemChanged is emitted, so a view that asks startRow() in response already
        // gets this episode.
        if (m.type == QLatin1String("Episode") && m.seriesId)
            m_episodes.setCurrentEpisodeId(m.id);
        m_item = m;
        emit itemChanged();
    }
}

void DetailPageController::setNavigator(QObject *navigator) {
    if (navigator == m_navigator)
        return;
    // Used when the default player page is opened; an opener set in its place does not receive it.
    m_navigator = navigator;
    emit navigatorChanged();
}

// Starts the requests without waiting for any of them; each task runs on by itself and reports
// through signals. Without an id there is nothing to ask for.
void DetailPageController::load() {
    if (m_itemId.isEmpty())
        return;
    loadItem();
    // What the opener told us is enough to start the other lists at once.
    if (m_item && (m_item->type == QLatin1String("Series") || m_item->seriesId)) {
        // loadItem() sees that the item already had a series and does not start these two lists a
        // second time.
        loadSeasons(seriesKey());
        loadEpisodes(seriesKey());
    }
    // Made on the first load and kept, so the view holds the same model while later loads only
    // read it again. The page owns it as its parent.
    if (!m_similar) {
        QPointer<EmbyApi> client = api();
        const QString id = m_itemId;
        // The fetch holds a guarded pointer to the client and its own copy of the id, so it does
        // not reach into the page. A client that is gone becomes an error the list can report, not
        // a call on null.
        m_similar = new MediaItemListModel(client, [client, id](CancelToken token) -> QCoro::Task<QList<MediaItem>> {
            if (!client)
                throw EmbyException(QStringLiteral("User not authenticated"));
            co_return co_await client->getSimilarItems(id, token);
        }, this);
        emit similarChanged();
    }
    m_similar->reload();
}

void DetailPageController::refresh() {
    // What the page shows is read again and stays shown. An episode picked in
    // the row keeps the page's place: the control just pressed (its played
    // mark, say) acts on that episode again, never on the series behind it.
    // The item behind it and the episodes are read too: a mark of one
    // changes the other's counts and marks.
    loadItem();
    // False marks a re-read: the episode is renewed in place, and the page is not scrolled to its
    // top.
    if (m_selectedEpisode)
        showEpisode(m_selectedEpisode->id, false);
    reloadEpisodes();
}

// A row that no longer exists is ignored, as may happen when the rows were filtered after the
// press.
void DetailPageController::selectEpisode(int row) {
    const auto episode = m_episodes.episodeAt(row);
    if (episode)
        showEpisode(episode->id, true);
}

// Fetches an episode in full and puts it in the page's place. The id is taken by value: refresh()
// passes the id of the very object that the answer replaces.
QCoro::Task<> DetailPageController::showEpisode(QString episodeId, bool picked) {
    QPointer<DetailPageController> self(this);
    QPointer<EmbyApi> client = api();
    if (!client)
        co_return;
    // The user's latest pick owns the page's place, whatever answers first; a
    // re-read only renews the episode still shown, and only its newest answer.
    const quint64 pick = picked ? ++m_episodePick : m_episodePick;
    // Both numbers are fixed before the request and compared after it. Picking A and then B gives
    // picks 1 and 2, so A's answer is dropped even when it comes last.
    const quint64 read = ++m_episodeRead;
    try {
        MediaItem full = co_await client->getItemShared(episodeId, m_cancel);
        if (!self || episodeAnswerStale(pick, read, picked, episodeId))
            co_return;
        // From here the page's texts, versions and play button are about this episode, while the
        // page's own item stays in m_item.
        m_selectedEpisode = std::move(full);
        emit itemChanged();
        emit mediaSourceChanged();
        emit continueChanged();
    } catch (const std::exception &e) {
        // The order matters: the staleness test is a call on this object, so it may run only after
        // self has been found alive.
        if (!self || isCancel(e) || episodeAnswerStale(pick, read, picked, episodeId))
            co_return;
        // Logged without a message to the user; what was shown before stays.
        AppLogger::ui().warning(QStringLiteral("Episode item failed"), failureMessage(e));
    }
    // Only a pick moves the page (to its top, the keys to Play); a re-read
    // leaves the keys on the control the user pressed.
    if (self && picked)
        emit self->episodeShown();
}

// A pick is outdated only by a later pick. A re-read is also outdated by a newer read or a
// different episode on show: if A is read again while a pick of B is pending and B answers first,
// the pick numbers agree but the ids differ, and A is dropped.
bool DetailPageController::episodeAnswerStale(quint64 pick, quint64 read, bool picked, const QString &id) const {
    return pick != m_episodePick
           || (!picked && (read != m_episodeRead || !m_selectedEpisode || m_selectedEpisode->id != id));
}

// The id under which seasons and episodes are asked for. An episode gives the id of its series,
// other items give their own, and before any item is known the page's id is used.
QString DetailPageController::seriesKey() const {
    const auto &shown = shownItem();
    if (!shown)
        return m_itemId;
    if (shown->type == QLatin1String("Episode") && shown->seriesId)
        return *shown->seriesId;
    return shown->id;
}

// An unchanged text emits nothing, so clearing an error that was not set does not disturb the
// page.
void DetailPageController::setError(const QString &error) {
    if (error == m_error)
        return;
    m_error = error;
    emit errorChanged();
}

// Reads the page's own item. A failure sets the error text but leaves the item already shown, so a
// failed refresh does not empty the page.
QCoro::Task<> DetailPageController::loadItem() {
    QPointer<DetailPageController> self(this);
    QPointer<EmbyApi> client = api();
    // Only the newest call may write its answer. With calls 1 and 2 under way, answer 1 is dropped
    // whichever comes first.
    const quint64 gen = ++m_itemGeneration;
    m_loading = true;
    emit loadingChanged();
    MediaItem item;
    try {
        // Thrown inside the try block so that a missing client takes the same path as a failed
        // request and ends in the page's error text.
        if (!client)
            throw EmbyException(QStringLiteral("User not authenticated"));
        // Chapters and stream details are drawn on this page, so nothing is
        // excluded. Read with the lists below that read it again after the
        // same change (the player's stop): one read serves them all.
        item = co_await client->getItemShared(m_itemId, m_cancel);
    } catch (const std::exception &e) {
        // An outdated call leaves the loading mark alone, because the newer call still runs and
        // will clear it.
        if (!self || isCancel(e) || gen != self->m_itemGeneration)
            co_return;
        self->m_loading = false;
        emit self->loadingChanged();
        self->setError(failureMessage(e));
        co_return;
    }
    if (!self || gen != self->m_itemGeneration)
        co_return;
    // Must be read before the item is replaced: it tells whether the opener's card was enough for
    // load() to start the season and episode lists.
    const bool hadSeries = m_item && (m_item->type == QLatin1String("Series") || m_item->seriesId);
    m_item = std::move(item);
    // From now on itemsSeason() may answer; the opener's card lacks the season number it compares.
    m_fullItem = true;
    if (m_item->type == QLatin1String("Episode") && m_item->seriesId)
        m_episodes.setCurrentEpisodeId(m_item->id);
    m_loading = false;
    setError({});
    emit loadingChanged();
    emit itemChanged();
    emit mediaSourceChanged();
    emit continueChanged();
    // The card did not tell of a series, so the lists start only now. On a refresh the old item
    // already had one, and this is skipped.
    if (!hadSeries && (m_item->type == QLatin1String("Series") || m_item->seriesId)) {
        loadSeasons(seriesKey());
        loadEpisodes(seriesKey());
    }
    // Needed when the seasons came before the item; in the other order loadSeasons() makes the
    // choice itself.
    startOnItemsSeason();
}

// Moves the selection to the item's own season, unless the user has picked one, which must not be
// undone by a late answer.
void DetailPageController::startOnItemsSeason() {
    if (m_seasonPicked)
        return;
    // The index comes from a search through m_seasons, so it is in range. If it is selected
    // already, loadSeasons() has set the filter and nothing needs to change.
    if (const auto i = itemsSeason(); i && *i != m_selectedSeason) {
        m_selectedSeason = *i;
        m_episodes.setSeasonFilter(m_seasons.at(*i).indexNumber);
        emit selectedSeasonChanged();
    }
}

// Gives a position in the list, not a season number: with seasons numbered 1, 2 and 3, an episode
// of season 3 gives 2. It goes by the page's own item, so an episode picked in the row does not
// move the season.
std::optional<int> DetailPageController::itemsSeason() const {
    // An episode's page opens on the episode's own season. The opener's card
    // lacks the season's number, so it waits for the server's item, which may
    // come before or after the seasons (each answer asks again); the user's
    // own pick of a season wins over it.
    if (!m_fullItem || !m_item || !m_item->parentIndexNumber)
        return std::nullopt;
    for (int i = 0; i < m_seasons.size(); ++i)
        if (m_seasons.at(i).indexNumber == m_item->parentIndexNumber)
            return i;
    return std::nullopt;
}

// The id is taken by value, since the coroutine outlives the temporary text it is called with.
QCoro::Task<> DetailPageController::loadSeasons(QString seriesId) {
    QPointer<DetailPageController> self(this);
    QPointer<EmbyApi> client = api();
    if (!client)
        co_return;
    try {
        QList<Season> seasons = co_await client->getSeasons(seriesId, m_cancel);
        if (!self)
            co_return;
        m_seasons = std::move(seasons);
        // The user's pick survives a reload while its position still exists. With position 5
        // picked and four seasons returned, the selection goes back to the item's season or else
        // to the first.
        if (!m_seasonPicked || m_selectedSeason >= m_seasons.size())
            m_selectedSeason = itemsSeason().value_or(0);
        // With no seasons the selection is 0, which is no valid position, so the list must not be
        // read.
        if (!m_seasons.isEmpty())
            m_episodes.setSeasonFilter(m_seasons.at(m_selectedSeason).indexNumber);
        emit seasonsChanged();
        emit selectedSeasonChanged();
    } catch (const std::exception &e) {
        // Seasons read earlier stay in place; the failure is logged and not shown.
        if (!isCancel(e))
            AppLogger::ui().warning(QStringLiteral("Seasons failed"), failureMessage(e));
    }
}

// Reads the whole series, not one season; the model filters it, so a change of season needs no
// request.
QCoro::Task<> DetailPageController::loadEpisodes(QString seriesId) {
    QPointer<DetailPageController> self(this);
    QPointer<EmbyApi> client = api();
    if (!client)
        co_return;
    m_loadedSeriesKey = seriesId;
    // Raised before the request. A call overtaken by a newer one returns without lowering it, and
    // the newer call does that when it ends.
    m_episodesLoading = true;
    emit episodesStateChanged();
    // Read again after every change: an older answer that comes last must
    // not undo a newer one.
    const quint64 gen = ++m_episodesGeneration;
    try {
        QList<Episode> list = co_await client->getEpisodes(seriesId, m_cancel);
        if (!self || gen != self->m_episodesGeneration)
            co_return;
        m_episodesError.clear();
        m_episodes.setEpisodes(std::move(list));
    } catch (const std::exception &e) {
        // Tested before the error is looked at, so that the failure of an older request cannot
        // empty the list a newer one has filled.
        if (!self || gen != self->m_episodesGeneration)
            co_return;
        if (!isCancel(e)) {
            AppLogger::ui().warning(QStringLiteral("Episodes failed"), failureMessage(e));
            // Said in place of the row: an empty row would read "No episodes",
            // and what it held before is no longer known to be true.
            m_episodesError = failureMessage(e);
            m_episodes.setEpisodes({});
        }
    }
    // Also reached after a cancellation, which keeps the list and the error as they were.
    m_episodesLoading = false;
    emit episodesStateChanged();
    // The continue line of a series is worked out from the episode list, so it changes with it.
    emit continueChanged();
}

// An image without a tag does not exist on the server, so an empty address is returned and no
// request is made for it.
QString DetailPageController::imageUrl(const QString &id, const std::optional<QString> &tag, const QString &type,
                                      std::optional<int> index) const {
    EmbyApi *client = api();
    return client && tag ? client->getOptimizedImageUrl(id, tag, type, index) : QString();
}

// The shown item as one map for the page. Missing values become empty text, zero or false;
// "logoUrl" and "backdropUrl" are the exception, as they are left out when there is no picture.
QVariantMap DetailPageController::item() const {
    if (!shownItem())
        return {};
    const MediaItem &m = *shownItem();
    QVariantMap map;
    map[QStringLiteral("itemId")] = m.id;
    map[QStringLiteral("name")] = m.name;
    map[QStringLiteral("type")] = m.type;
    map[QStringLiteral("seriesId")] = m.seriesId.value_or(QString());
    map[QStringLiteral("seriesName")] = m.seriesName.value_or(QString());
    map[QStringLiteral("overview")] = m.overview.value_or(QString());
    map[QStringLiteral("year")] = m.productionYear ? QString::number(*m.productionYear) : QString();
    // One decimal, so 7.46 reads "7.5" and 8 reads "8.0".
    map[QStringLiteral("rating")] = m.communityRating ? QString::number(*m.communityRating, 'f', 1) : QString();
    map[QStringLiteral("officialRating")] = m.officialRating.value_or(QString());
    map[QStringLiteral("runtime")] = m.runTimeTicks && *m.runTimeTicks > 0 ? clockText(*m.runTimeTicks) : QString();
    map[QStringLiteral("genres")] = m.genres.value_or(QStringList()).join(QStringLiteral(" · "));
    map[QStringLiteral("genreList")] = m.genres.value_or(QStringList());
    // Such a page is titled with the series name, and the episode itself is named in its own line.
    // An episode without a series id keeps its own name as the title.
    const bool episodeOfSeries = m.type == QLatin1String("Episode") && m.seriesId;
    map[QStringLiteral("isEpisodeOfSeries")] = episodeOfSeries;
    map[QStringLiteral("titleName")] = episodeOfSeries ? m.seriesName.value_or(m.name) : m.name;
    map[QStringLiteral("episodeLine")] = episodeLine(m);
    // The logo title: the light colour logo, else the light one, else the plain one.
    if (m.logoLightColorImageTag)
        map[QStringLiteral("logoUrl")] = imageUrl(m.id, m.logoLightColorImageTag, QStringLiteral("LogoLightColor"));
    else if (m.logoLightImageTag)
        map[QStringLiteral("logoUrl")] = imageUrl(m.id, m.logoLightImageTag, QStringLiteral("LogoLight"));
    else if (m.logoImageTag)
        map[QStringLiteral("logoUrl")] = imageUrl(m.id, m.logoImageTag, QStringLiteral("Logo"));
    // The episodes' badge counts the page's own item: a series keeps its
    // count while one of its episodes is shown in its place.
    const MediaItem &own = m_item ? *m_item : m;
    // The user data's count comes first, then the item's own field, then zero.
    map[QStringLiteral("unplayedCount")] =
        double(own.userData.unplayedItemCount.value_or(own.unplayedItemCount.value_or(0)));
    map[QStringLiteral("studios")] = m.studios.value_or(QStringList()).join(QStringLiteral(" · "));
    map[QStringLiteral("isFavorite")] = m.userData.isFavorite.value_or(false);
    map[QStringLiteral("isPlayed")] = m.userData.played.value_or(false);
    map[QStringLiteral("inProgress")] = isItemInProgress(m.userData);
    map[QStringLiteral("progress")] = m.userData.playedPercentage.value_or(0.0);
    map[QStringLiteral("posterUrl")] = imageUrl(m.id, m.primaryImageTag);
    // An item without a backdrop borrows its parent's. That picture is asked for under the series
    // id, so both the tag and the id must be present.
    if (m.backdropImageTag)
        map[QStringLiteral("backdropUrl")] = imageUrl(m.id, m.backdropImageTag, QStringLiteral("Backdrop"));
    else if (m.seriesId && m.parentBackdropImageTag)
        map[QStringLiteral("backdropUrl")] = imageUrl(*m.seriesId, m.parentBackdropImageTag, QStringLiteral("Backdrop"));
    map[QStringLiteral("isSeries")] = m.type == QLatin1String("Series");
    // True for an episode as well, whose page shows the episodes of its series.
    map[QStringLiteral("hasEpisodes")] = m.type == QLatin1String("Series") || bool(m.seriesId);
    return map;
}

QVariantList DetailPageController::people() const {
    QVariantList out;
    if (!shownItem() || !shownItem()->people)
        return out;
    // The actors only, the first fifteen in the server's order.
    for (const People &p : *shownItem()->people) {
        // Tested before the limit below, so directors and writers at the front of the list do not
        // use up the fifteen places.
        if (p.type != QLatin1String("Actor"))
            continue;
        if (out.size() >= 15)
            break;
        out.push_back(QVariantMap{{QStringLiteral("personId"), p.id},
                                  {QStringLiteral("name"), p.name},
                                  {QStringLiteral("role"), p.role.value_or(QString())},
                                  {QStringLiteral("imageUrl"), imageUrl(p.id, p.primaryImageTag)}});
    }
    return out;
}

QVariantList DetailPageController::chapters() const {
    QVariantList out;
    if (!shownItem() || !shownItem()->chapters)
        return out;
    // A server finds a chapter's picture by its place in the item's list: an
    // address without it brings the first chapter's picture for every chapter.
    for (const Chapter &c : *shownItem()->chapters) {
        // The size of the output equals the chapter's place in the item's list only because no
        // chapter is skipped. A filter added to this loop would shift the numbers and show the
        // wrong pictures.
        const int index = int(out.size());
        out.push_back(QVariantMap{
            {QStringLiteral("index"), index},
            {QStringLiteral("name"), c.name},
            {QStringLiteral("time"), c.formattedStartTime()},
            {QStringLiteral("imageUrl"),
             c.imageTag ? imageUrl(shownItem()->id, c.imageTag, QStringLiteral("Chapter"), index) : QString()}});
    }
    return out;
}

// A version without a name is listed by its container, and without that by its id, so no entry in
// the choice is blank.
QVariantList DetailPageController::mediaSources() const {
    QVariantList out;
    if (!shownItem() || !shownItem()->mediaSources)
        return out;
    for (const MediaSource &s : *shownItem()->mediaSources)
        out.push_back(QVariantMap{{QStringLiteral("sourceId"), s.id},
                                  {QStringLiteral("name"), s.name.isEmpty() ? s.container.value_or(s.id) : s.name}});
    return out;
}

// Passes the stored choice and the versions there are to the shared rule; empty when the item has
// no list of versions. mediaStreams() shows the streams of the version this names.
QString DetailPageController::displayedSourceId() const {
    if (!shownItem() || !shownItem()->mediaSources)
        return {};
    return displayedMediaSourceId(m_chosenSource, *shownItem()->mediaSources).value_or(QString());
}

// The user's choice, or else the first version when there is a choice to make. The first version
// is read without a further check, so versionChoice() must be true only for a shown item with at
// least one version.
QString DetailPageController::chosenSourceText() const {
    if (m_chosenSource)
        return *m_chosenSource;
    if (versionChoice())
        return shownItem()->mediaSources->first().id;
    return {};
}

// Lists the streams of the displayed version alone. A stream without a display title is titled by
// its codec.
QVariantList DetailPageController::mediaStreams() const {
    QVariantList out;
    if (!shownItem() || !shownItem()->mediaSources)
        return out;
    const QString shown = displayedSourceId();
    for (const MediaSource &s : *shownItem()->mediaSources) {
        if (s.id != shown)
            continue;
        for (const MediaStream &st : s.mediaStreams.value_or(QList<MediaStream>()))
            out.push_back(QVariantMap{{QStringLiteral("type"), st.type},
                                      {QStringLiteral("title"), st.displayTitle.value_or(st.codec.value_or(QString()))},
                                      {QStringLiteral("codec"), st.codec.value_or(QString()).toUpper()},
                                      {QStringLiteral("language"), st.displayLanguage.value_or(QString())}});
    }
    return out;
}

QVariantList DetailPageController::mediaInfoRows() const {
    // Each row: {label, text} or {label, chips: [..]} (links carry their url).
    QVariantList rows;
    const auto &shown = shownItem();
    if (!shown)
        return rows;
    const MediaItem &m = *shown;
    // An empty list adds no row, so a label never stands without chips. The text row below has no
    // such test, and its callers check first.
    const auto chipsRow = [&rows](const QString &label, const QStringList &names) {
        if (names.isEmpty())
            return;
        QVariantList chips;
        for (const QString &n : names)
            chips << QVariantMap{{QStringLiteral("name"), n}};
        rows << QVariantMap{{QStringLiteral("label"), label}, {QStringLiteral("chips"), chips}};
    };
    const auto textRow = [&rows](const QString &label, const QString &text) {
        rows << QVariantMap{{QStringLiteral("label"), label}, {QStringLiteral("text"), text}};
    };
    chipsRow(tr("Studio"), m.studios.value_or(QStringList()));
    chipsRow(tr("Genres"), m.genres.value_or(QStringList()));
    if (m.mediaSources && !m.mediaSources->isEmpty()) {
        // These rows describe the first version, whichever one is chosen; mediaStreams() is the
        // one that follows the choice.
        const MediaSource &first = m.mediaSources->first();
        const QList<MediaStream> video = first.videoStreams();
        if (!video.isEmpty())
            textRow(tr("Video"), formatVideoStream(video.first()));
        const QList<MediaStream> audio = first.audioStreams();
        // At most two audio tracks are listed: an item with five shows the first two, and one with
        // a single track shows that one.
        for (int i = 0; i < audio.size() && i < 2; ++i)
            textRow(tr("Audio"), formatAudioStream(audio.at(i)));
        const QList<MediaStream> subs = first.subtitleStreams();
        if (!subs.isEmpty())
            textRow(tr("Subtitle"), formatSubtitleStreams(subs, tr("Unknown")));
    }
    if (m.path && !m.path->isEmpty())
        textRow(tr("File"), *m.path);
    if (m.externalUrls && !m.externalUrls->isEmpty()) {
        QVariantList chips;
        for (const ExternalUrl &u : *m.externalUrls)
            chips << QVariantMap{{QStringLiteral("name"), u.name}, {QStringLiteral("url"), u.url}};
        // The extra "links" entry tells the page that these chips carry an address to open, unlike
        // those of the studios and genres.
        rows << QVariantMap{{QStringLiteral("label"), tr("External Links")}, {QStringLiteral("chips"), chips},
                            {QStringLiteral("links"), true}};
    }
    return rows;
}

QVariantList DetailPageController::externalLinks() const {
    QVariantList out;
    if (!shownItem() || !shownItem()->externalUrls)
        return out;
    for (const ExternalUrl &u : *shownItem()->externalUrls)
        out.push_back(QVariantMap{{QStringLiteral("name"), u.name}, {QStringLiteral("url"), u.url}});
    return out;
}

// A season without a number is given as 0 here. Selection goes by position in this list, so the
// number does not affect it.
QVariantList DetailPageController::seasons() const {
    QVariantList out;
    for (const Season &s : m_seasons)
        out.push_back(QVariantMap{{QStringLiteral("name"), s.name},
                                  {QStringLiteral("number"), double(s.indexNumber.value_or(0))}});
    return out;
}

// Looks through the full list, not the shown rows, so a season filter or a search does not change
// what is offered.
std::optional<Episode> DetailPageController::continueEpisode() const {
    if (m_episodes.all().isEmpty())
        return std::nullopt;
    // The likely episode is the highest-numbered one in progress when any is.
    Episode e = selectLikelyEpisode(m_episodes.all());
    // The choice above also returns an episode when none is in progress, and then there is nothing
    // to continue.
    if (!isEpisodeInProgress(e))
        return std::nullopt;
    return e;
}

// Label, percent and remaining time of the continue line. An empty map means there is no line to
// show.
QVariantMap DetailPageController::continueInfo() const {
    if (!shownItem())
        return {};
    const QString language = m_scope && m_scope->locale() ? m_scope->locale()->language() : QString();
    QVariantMap info;
    std::optional<QString> left;
    if (shownItem()->type != QLatin1String("Series")) {
        // A single item goes by the server's own played percentage.
        if (!isItemInProgress(shownItem()->userData))
            return {};
        info[QStringLiteral("label")] = shownItem()->name;
        info[QStringLiteral("percent")] = shownItem()->userData.playedPercentage.value_or(0.0);
        left = formatRemainingTimeFromItem(language, *shownItem());
    } else {
        const auto e = continueEpisode();
        if (!e)
            return {};
        // A missing number is passed on as an invalid value, because a plain 0 would read as a
        // real season or episode number.
        const auto number = [](const std::optional<qint64> &n) { return n ? QVariant(*n) : QVariant(); };
        info[QStringLiteral("label")] =
            ShellLogic::episodeDisplayTitle(language, number(e->parentIndexNumber), number(e->indexNumber), e->name);
        info[QStringLiteral("percent")] = episodeProgressPercent(*e);
        left = formatRemainingTimeFromEpisode(language, *e);
    }
    // Empty when no remaining time can be given; the label and the bar are shown all the same.
    info[QStringLiteral("remaining")] = left.value_or(QString());
    return info;
}

// Plays what the continue line names. For a single item that is the same as Play; for a series it
// is the episode in progress.
void DetailPageController::playContinue() {
    if (!shownItem())
        return;
    if (shownItem()->type != QLatin1String("Series"))
        return play();
    const auto e = continueEpisode();
    if (!e || m_guard.busy())
        return;
    // Taken before the player opens, so a second press during the opening finds the page busy.
    setBusy(true);
    openPlayer(e->toMediaItem(), e->userData.playbackPositionTicks, std::nullopt);
}

void DetailPageController::selectSeason(int index) {
    if (index < 0 || index >= m_seasons.size())
        return;
    // Set before the comparison below: pressing the season already selected is a pick too, and a
    // late server answer must then not move the selection.
    m_seasonPicked = true;
    if (index == m_selectedSeason)
        return;
    m_selectedSeason = index;
    m_episodes.setSeasonFilter(m_seasons.at(index).indexNumber);
    emit selectedSeasonChanged();
}

void DetailPageController::setEpisodeSearch(const QString &text) { m_episodes.setSearchText(text); }

// Keeps the choice for this page and stores it, so that setItemId() finds it the next time the
// item is opened. Without settings it lasts as long as the page.
void DetailPageController::selectMediaSource(const QString &sourceId) {
    m_chosenSource = sourceId;
    if (m_scope && m_scope->settings())
        m_scope->settings()->setValue(settingsKey(m_itemId), sourceId);
    emit mediaSourceChanged();
}

// --- playing ----------------------------------------------------------------

void DetailPageController::setBusy(bool on) {
    // Compares with the guard first, so the guard is not released twice and busyChanged is emitted
    // only for a real change.
    if (on == m_guard.busy())
        return;
    if (on)
        m_guard.tryAcquire();
    else
        m_guard.release();
    emit busyChanged();
}

QObject *DetailPageController::defaultOpen(const MediaItem &item, std::optional<qint64> start,
                                           std::optional<QString> sourceId) {
    // Without a scope there is no prefetch service, and null is passed in its place.
    return openPlayerForItem(m_scope, m_navigator, item, start, m_scope ? m_scope->playbackInfoPrefetch() : nullptr,
                             std::move(sourceId));
}

// The last step shared by the play actions, called with the page already busy. From here on this
// function is responsible for clearing that state.
void DetailPageController::openPlayer(const MediaItem &item, std::optional<qint64> start,
                                      std::optional<QString> sourceId) {
    QObject *page = m_opener ? m_opener(item, start, sourceId) : defaultOpen(item, start, sourceId);
    if (!page) {
        // No player means that no closing will follow, so the page must be freed here or it would
        // refuse to play anything more.
        setBusy(false);
        return;
    }
    emit playerOpened(item.id);
    // The page stays busy until the player is over (its last episode's page
    // closed), and then reads what was watched again.
    PlayerLauncher::whenClosed(page, this, [this] {
        // Freed before the reading starts, so the user can play again without waiting for the
        // server's answers.
        setBusy(false);
        returnedFromPlayer();
        home::refreshAfterPlayback(m_scope);
    });
}

void DetailPageController::play() {
    if (shownItem())
        playMedia(*shownItem());
}

void DetailPageController::playSimilar(int row) {
    if (!m_similar)
        return;
    // Goes through the same path as Play, so an entry that is not played directly is first
    // resolved to an episode.
    if (const auto item = m_similar->itemAt(row))
        playMedia(*item);
}

// Decides what really plays: the item itself, or an episode looked up for it. An empty result
// means there is nothing to play and the user has been told, or that the page is gone.
QCoro::Task<std::optional<DetailPageController::PlayChoice>> DetailPageController::choosePlay(MediaItem item) {
    if (!playsAnEpisode(item)) {
        // The chosen version belongs to this page's item, never to a similar one.
        const bool own = shownItem() && shownItem()->id == item.id;
        // Copied before the item is moved into the result below; read after the move, the position
        // could be lost.
        const std::optional<qint64> start = item.userData.playbackPositionTicks;
        const std::optional<QString> source = own ? m_chosenSource : std::nullopt;
        co_return PlayChoice{std::move(item), start, source};
    }
    QPointer<DetailPageController> self(this);
    std::optional<PlayTarget> chosen;
    try {
        // The lookup may ask the server, so the page can be closed while it runs, hence the
        // guarded pointer above.
        chosen = co_await resolvePlayTarget(api(), std::move(item), m_cancel);
    } catch (const std::exception &e) {
        // A failed list is told here, not left to the last-resort handler.
        if (self && !isCancel(e)) {
            AppLogger::ui().error(QStringLiteral("Episode list for playing failed"), failureMessage(e));
            EmbyToast::instance().showError(tr("Unable to get episode list"), failureMessage(e));
        }
        // The caller sees the empty result and frees the page; a cancellation ends here as well,
        // without a message.
        co_return std::nullopt;
    }
    if (!self)
        co_return std::nullopt;
    // The request worked but gave no episode, so the message has no detail to add.
    if (!chosen) {
        EmbyToast::instance().showError(tr("Unable to get episode list"));
        co_return std::nullopt;
    }
    // No version is passed on, because the stored choice is about the page's item and its id means
    // nothing for the looked-up episode.
    co_return PlayChoice{std::move(chosen->item), chosen->startTicks, std::nullopt};
}

// The guard is held during the lookup too, so a second press while the episode list is on its way
// does nothing.
QCoro::Task<> DetailPageController::playMedia(MediaItem item) {
    if (m_guard.busy())
        co_return;
    setBusy(true);
    QPointer<DetailPageController> self(this);
    const std::optional<PlayChoice> choice = co_await choosePlay(std::move(item));
    if (!self)
        co_return;
    // choosePlay() has already told the user why, so it is enough to free the page.
    if (!choice) {
        setBusy(false);
        co_return;
    }
    openPlayer(choice->item, choice->start, choice->source);
}

// The row is an episode already, so no lookup is needed. It starts at its saved position, or with
// no position given when none is stored.
void DetailPageController::playEpisode(int row) {
    const auto episode = m_episodes.episodeAt(row);
    if (!episode || m_guard.busy())
        return;
    setBusy(true);
    openPlayer(episode->toMediaItem(), episode->userData.playbackPositionTicks, std::nullopt);
}

// Starts the shown item at the chapter's own position and leaves the saved one aside. The index is
// checked here because it comes from the page.
void DetailPageController::playFromChapter(int index) {
    if (!shownItem() || !shownItem()->chapters || index < 0 || index >= shownItem()->chapters->size() || m_guard.busy())
        return;
    setBusy(true);
    openPlayer(*shownItem(), shownItem()->chapters->at(index).startPositionTicks, std::nullopt);
}

// Asks for the playback information ahead of a likely play. defaultOpen() hands the same service
// to the player.
void DetailPageController::prefetchEpisode(int row) {
    const auto episode = m_episodes.episodeAt(row);
    if (episode && m_scope && m_scope->playbackInfoPrefetch())
        m_scope->playbackInfoPrefetch()->prefetch(episode->id);
}

void DetailPageController::playExternal(const QString &playerId) {
    if (!shownItem() || !m_scope || !m_scope->externalPlayers())
        return;
    // The id comes from the page, and a player that is not in the list is logged and ignored.
    const auto player = m_scope->externalPlayers()->find(playerId);
    if (!player) {
        AppLogger::ui().warning(QStringLiteral("External player unknown"), playerId);
        return;
    }
    launchExternal(*shownItem(), *player);
}

// The program gets what the page's Play would play: a series' likely
// episode, not the series, which has no stream of its own.
QCoro::Task<> DetailPageController::launchExternal(MediaItem item, ExternalPlayer player) {
    QPointer<DetailPageController> self(this);
    const std::optional<PlayChoice> choice = co_await choosePlay(std::move(item));
    // choosePlay() has shown the reason already. The busy guard is not taken here, since no player
    // page follows whose closing would free it.
    if (!self || !choice)
        co_return;
    // Nothing waits for it; a chip that cannot launch says why.
    ExternalPlayerLauncher::launch(api(), choice->item.id, choice->source, std::move(player), {},
                                   [](const QString &message, const QString &detail) {
                                       EmbyToast::instance().showError(message, detail);
                                   });
}

// Adds the TV mode to what the page knows, so that the layout rule itself depends on nothing but
// its arguments.
bool DetailPageController::useDesktopLayout(const QString &layoutMode, double windowWidth) {
    return useDesktopDetailLayout(layoutMode, ResponsiveUtils::isTVMode(), windowWidth);
}

double DetailPageController::posterWidth(double rowWidth, double preferredWidth, double gap, double minFacts) {
    return detailPosterWidth(rowWidth, preferredWidth, gap, minFacts);
}

void DetailPageController::returnedFromPlayer() {
    // Positions and played marks changed while watching.
    refresh();
}

// --- toggles -----------------------------------------------------------------

void DetailPageController::toggleFavorite() { toggleItemFlag(true); }
// Both marks share one function; true stands for the favourite mark, false for the played mark.
void DetailPageController::togglePlayed() { toggleItemFlag(false); }

// Sends the opposite of the shown mark to the server and then reads the page again. Nothing is
// changed here beforehand, so a failure leaves nothing to take back.
QCoro::Task<> DetailPageController::toggleItemFlag(bool favorite) {
    if (!shownItem())
        co_return;
    QPointer<DetailPageController> self(this);
    QPointer<EmbyApi> client = api();
    // Copied before the request, because another episode may be shown by the time the answer
    // comes.
    const QString id = shownItem()->id;
    // A mark the server did not send counts as false, so the first press sets it.
    const bool value = favorite ? !shownItem()->userData.isFavorite.value_or(false) : !shownItem()->userData.played.value_or(false);
    // Names the step taken, not the state before it: for a favourite, value is false and the text
    // is "Remove from Favorites". Success and failure use the same words.
    const QString action = favorite ? (value ? tr("Add to Favorites") : tr("Remove from Favorites"))
                                    : (value ? tr("Mark as Played") : tr("Mark as Unplayed"));
    try {
        if (!client)
            throw EmbyException(QStringLiteral("User not authenticated"));
        if (favorite)
            co_await client->toggleFavorite(id, value, m_cancel);
        else
            co_await client->markPlayed(id, value, m_cancel);
    } catch (const std::exception &e) {
        if (!self || isCancel(e))
            co_return;
        AppLogger::ui().warning(QStringLiteral("Toggle failed"), failureMessage(e));
        EmbyToast::instance().showError(tr("Load Failed: ") + action);
        co_return;
    }
    if (!self)
        co_return;
    EmbyToast::instance().showSuccess(action);
    // The mark was the shown item's (an episode picked in the row included).
    refresh();
}

void DetailPageController::toggleEpisodeFavorite(int row) { toggleEpisodeFlag(row, true); }
void DetailPageController::toggleEpisodePlayed(int row) { toggleEpisodeFlag(row, false); }

// An item without a series has no episodes, and asking for them would only bring an error.
void DetailPageController::reloadEpisodes() {
    if (m_item && (m_item->type == QLatin1String("Series") || m_item->seriesId))
        loadEpisodes(seriesKey());
}

// Like toggleItemFlag(), but for an episode in the row. The episode is a copy, so its id stays
// valid when the rows change during the request.
QCoro::Task<> DetailPageController::toggleEpisodeFlag(int row, bool favorite) {
    const auto episode = m_episodes.episodeAt(row);
    if (!episode)
        co_return;
    QPointer<DetailPageController> self(this);
    QPointer<EmbyApi> client = api();
    // Worked out from the row's mark before the request: a played episode gives false and is sent
    // as unplayed.
    const bool value = favorite ? !episode->userData.isFavorite.value_or(false) : !episode->userData.played.value_or(false);
    // The failure names what was tried: removing a mark is not adding one.
    const QString action = favorite ? (value ? tr("Add to Favorites") : tr("Remove from Favorites"))
                                    : (value ? tr("Mark as Played") : tr("Mark as Unplayed"));
    try {
        if (!client)
            throw EmbyException(QStringLiteral("User not authenticated"));
        if (favorite)
            co_await client->toggleFavorite(episode->id, value, m_cancel);
        else
            co_await client->markPlayed(episode->id, value, m_cancel);
    } catch (const std::exception &e) {
        // A closed page ends here without a message, since nobody is left to read it.
        if (!self || isCancel(e))
            co_return;
        // Caught here: a failed episode toggle must not reach the last-resort handler.
        AppLogger::ui().warning(QStringLiteral("Episode toggle failed"), failureMessage(e));
        EmbyToast::instance().showError(tr("Load Failed: ") + action, failureMessage(e));
        co_return;
    }
    // The series' unplayed count and played mark follow its episodes, and the
    // episode may be the one shown in the page's place.
    if (self)
        refresh();
}

// The address is tested first, and one that does not pass reaches neither the replaced opener nor
// the desktop. A refused address and a failed opening give the same message and return false.
bool DetailPageController::openExternalLink(const QString &url) {
    // Only web addresses leave the program; the reason stands after the prefix.
    const bool ok = isOpenableExternalUrl(url) && (m_urlOpener ? m_urlOpener(QUrl(url)) : QDesktopServices::openUrl(QUrl(url)));
    if (!ok)
        EmbyToast::instance().showError(tr("Failed to open link: ") + QStringLiteral("Cannot open link: ") + url);
    return ok;
}

} // namespace noxa
