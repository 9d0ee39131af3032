#pragma once

#include "core/api/models/series_models.h"
#include "core/providers/async_list_model.h"
#include "core/providers/keyed_rows.h"
#include "core/settings/external_player.h"
#include "core/utils/cancel_token.h"
#include "features/detail/detail_play_rules.h"

#include <QAbstractListModel>
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace noxa {

class AppScope;
class EmbyApi;

// The episodes of one series, narrowed to the chosen season and an optional
// search text. Rows carry what an episode row draws; the episodes read again
// (after a card's change) change in place, so the row stays where it was.
class DetailEpisodesModel : public KeyedListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the detail page")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
    Q_PROPERTY(bool searching READ searching NOTIFY countChanged)
    // Where the row starts: the page's own episode when it is shown, else the
    // rule position; -1 for none (also while searching).
    Q_PROPERTY(int startRow READ startRow NOTIFY countChanged)

public:
    enum Role {
        EpisodeIdRole = Qt::UserRole + 1,
        NameRole,
        CaptionRole,
        OverviewRole,
        ImageUrlRole,
        ImageTagRole,
        ProgressRole,
        InProgressRole,
        PlayedRole,
        FavoriteRole,
        PositionTicksRole,
        RunTimeTicksRole,
        PremiereDateRole,
        RuntimeRole,
        SeriesIdRole,
    };

    explicit DetailEpisodesModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_shown.size()); }
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setApi(EmbyApi *api) { m_api = api; }
    void setEpisodes(QList<Episode> all);
    // Until a season is set every episode shows; a season without a number
    // matches the episodes without one.
    void setSeasonFilter(std::optional<qint64> seasonNumber);
    void setSearchText(const QString &text);
    const QList<Episode> &all() const { return m_all; }
    std::optional<Episode> episodeAt(int row) const;
    // The row's values by role name, for menus that outlive the delegate.
    Q_INVOKABLE QVariantMap get(int row) const;
    bool searching() const { return !m_search.isEmpty(); }
    void setCurrentEpisodeId(const QString &id) { m_currentEpisodeId = id; }
    int startRow() const;

signals:
    void countChanged();

private:
    void refilter();

    QPointer<EmbyApi> m_api;
    QList<Episode> m_all;
    QList<Episode> m_shown;
    std::optional<qint64> m_season;
    bool m_hasSeasonFilter = false;
    QString m_search;
    QString m_currentEpisodeId;
};

// The detail page's data and actions: the item (shown at once from what the
// opener had, then read in full), its seasons, episodes and similar items,
// the chosen media version, the toggles and the play buttons. Every request
// shares the page's token and ends when the page goes.
class DetailPageController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString itemId READ itemId WRITE setItemId NOTIFY itemIdChanged)
    Q_PROPERTY(QVariantMap initialItem READ initialItem WRITE setInitialItem NOTIFY itemChanged)
    Q_PROPERTY(QObject *navigator READ navigator WRITE setNavigator NOTIFY navigatorChanged)
    Q_PROPERTY(QVariantMap item READ item NOTIFY itemChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)
    // The item could not be read and the page has never had it in full: the
    // error view with Retry shows, also over what the opener passed.
    Q_PROPERTY(bool loadFailed READ loadFailed NOTIFY errorChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(QVariantList people READ people NOTIFY itemChanged)
    Q_PROPERTY(QVariantList chapters READ chapters NOTIFY itemChanged)
    Q_PROPERTY(QVariantList mediaSources READ mediaSources NOTIFY itemChanged)
    Q_PROPERTY(QVariantList externalLinks READ externalLinks NOTIFY itemChanged)
    Q_PROPERTY(QVariantList mediaStreams READ mediaStreams NOTIFY mediaSourceChanged)
    // Label and value rows of the media information block, in their order.
    Q_PROPERTY(QVariantList mediaInfoRows READ mediaInfoRows NOTIFY mediaInfoChanged)
    Q_PROPERTY(QString selectedMediaSourceId READ displayedSourceId NOTIFY mediaSourceChanged)
    // The season chips' list, announced only when it changes: a list handed
    // out again makes the chips anew, the row back at its start.
    Q_PROPERTY(QVariantList seasons READ seasons NOTIFY seasonsChanged)
    Q_PROPERTY(int selectedSeason READ selectedSeason WRITE selectSeason NOTIFY selectedSeasonChanged)
    Q_PROPERTY(bool episodesLoading READ episodesLoading NOTIFY episodesStateChanged)
    // Why the episodes could not be read; empty while they could.
    Q_PROPERTY(QString episodesError READ episodesError NOTIFY episodesStateChanged)
    Q_PROPERTY(noxa::DetailEpisodesModel *episodes READ episodes CONSTANT)
    Q_PROPERTY(noxa::MediaItemListModel *similar READ similar NOTIFY similarChanged)
    // What to continue: {label, percent, remaining}; empty when nothing is in progress.
    Q_PROPERTY(QVariantMap continueInfo READ continueInfo NOTIFY continueChanged)
    // The play button reads "Resume": something is in progress (for a series
    // one of its episodes, never the series' own played share).
    Q_PROPERTY(bool resumable READ resumable NOTIFY continueChanged)
    Q_PROPERTY(bool versionChoice READ versionChoice NOTIFY itemChanged)
    Q_PROPERTY(QString chosenSourceText READ chosenSourceText NOTIFY mediaSourceChanged)

public:
    // Opens the player; the program's default pushes it on the navigator and
    // answers the page, whose end clears the busy state.
    using PlayerOpener =
        std::function<QObject *(const MediaItem &, std::optional<qint64> startTicks, std::optional<QString> sourceId)>;
    using UrlOpener = std::function<bool(const QUrl &)>;

    explicit DetailPageController(QObject *parent = nullptr);
    DetailPageController(AppScope *scope, QObject *parent = nullptr);
    ~DetailPageController() override;

    QString itemId() const { return m_itemId; }
    void setItemId(const QString &id);
    QVariantMap initialItem() const { return m_initialMap; }
    void setInitialItem(const QVariantMap &item);
    QObject *navigator() const { return m_navigator; }
    void setNavigator(QObject *navigator);

    QVariantMap item() const;
    bool loading() const { return m_loading; }
    QString error() const { return m_error; }
    bool loadFailed() const { return !m_error.isEmpty() && !m_fullItem; }
    bool busy() const { return m_guard.busy(); }
    QVariantList people() const;
    QVariantList chapters() const;
    QVariantList mediaSources() const;
    QVariantList externalLinks() const;
    QVariantList mediaStreams() const;
    QVariantList mediaInfoRows() const;
    QString displayedSourceId() const;
    QVariantList seasons() const;
    int selectedSeason() const { return m_selectedSeason; }
    bool episodesLoading() const { return m_episodesLoading; }
    QString episodesError() const { return m_episodesError; }
    DetailEpisodesModel *episodes() { return &m_episodes; }
    MediaItemListModel *similar() const { return m_similar; }
    QVariantMap continueInfo() const;
    bool resumable() const { return !continueInfo().isEmpty(); }
    bool versionChoice() const { return shownItem() && offersVersionChoice(*shownItem()); }
    // The version the picker checks: the stored choice as it stands (also one
    // the item no longer has), else the first version while nothing was picked.
    QString chosenSourceText() const;

    // The episode picked in the seasons section, else the page's own item.
    const std::optional<MediaItem> &shownItem() const { return m_selectedEpisode ? m_selectedEpisode : m_item; }
    // The chosen version as stored (what playing passes on), none when never chosen.
    const std::optional<QString> &chosenSourceId() const { return m_chosenSource; }

    void setPlayerOpener(PlayerOpener opener) { m_opener = std::move(opener); }
    void setUrlOpener(UrlOpener opener) { m_urlOpener = std::move(opener); }

    // Sends the page's requests side by side.
    Q_INVOKABLE void load();
    Q_INVOKABLE void retry() { loadItem(); }
    // Reads again what the page shows (the episode shown in its place, the
    // item behind it, the episodes) after a change; the episode stays shown.
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void play();
    Q_INVOKABLE void playEpisode(int row);
    // Plays what the continue-watching line shows: the series' episode in progress, else the item.
    Q_INVOKABLE void playContinue();
    // A similar item's play action: the same rules as the page's own button.
    Q_INVOKABLE void playSimilar(int row);
    // Shows the episode of `row` in place of the page's item until another
    // is picked or the page is left.
    Q_INVOKABLE void selectEpisode(int row);
    Q_INVOKABLE void playFromChapter(int index);
    Q_INVOKABLE void toggleFavorite();
    Q_INVOKABLE void togglePlayed();
    Q_INVOKABLE void toggleEpisodeFavorite(int row);
    Q_INVOKABLE void toggleEpisodePlayed(int row);
    // Reads the episodes again (`refresh` reads them with the rest).
    Q_INVOKABLE void reloadEpisodes();
    Q_INVOKABLE void selectMediaSource(const QString &sourceId);
    Q_INVOKABLE void selectSeason(int index);
    Q_INVOKABLE void setEpisodeSearch(const QString &text);
    Q_INVOKABLE bool openExternalLink(const QString &url);
    // An episode card came into view: its playback information is fetched
    // ahead through the program's one prefetcher.
    Q_INVOKABLE void prefetchEpisode(int row);
    // Hands an external player what Play would play: the shown item in the
    // chosen version, or a series' likely episode.
    Q_INVOKABLE void playExternal(const QString &playerId);
    // The wide or the narrow layout for the stored layout mode and a width.
    Q_INVOKABLE static bool useDesktopLayout(const QString &layoutMode, double windowWidth);
    // The wide layout's poster width beside the facts (0: no poster).
    Q_INVOKABLE static double posterWidth(double rowWidth, double preferredWidth, double gap, double minFacts);
    // Called when the player page closes: what was watched changed.
    Q_INVOKABLE void returnedFromPlayer();

    // A series plays its likely episode; anything else itself, in the chosen version.
    QCoro::Task<> playMedia(MediaItem item);
    QCoro::Task<> toggleEpisodeFlag(int row, bool favorite);

signals:
    void itemIdChanged();
    void navigatorChanged();
    void itemChanged();
    void loadingChanged();
    void errorChanged();
    void busyChanged();
    void mediaSourceChanged();
    void seasonsChanged();
    void selectedSeasonChanged();
    void episodesStateChanged();
    void similarChanged();
    void continueChanged();
    void mediaInfoChanged();
    void playerOpened(const QString &itemId);
    // An episode pick ended (shown or not): the page scrolls back up.
    void episodeShown();

private:
    // What Play plays for `item`: none when a series' episodes could not be
    // had (the user has been told) or the page went.
    struct PlayChoice {
        MediaItem item;
        std::optional<qint64> start;
        std::optional<QString> source;
    };
    QCoro::Task<std::optional<PlayChoice>> choosePlay(MediaItem item);
    QCoro::Task<> launchExternal(MediaItem item, ExternalPlayer player);
    std::optional<Episode> continueEpisode() const;
    QCoro::Task<> loadItem();
    QCoro::Task<> loadSeasons(QString seriesId);
    void startOnItemsSeason();
    std::optional<int> itemsSeason() const;
    QCoro::Task<> loadEpisodes(QString seriesId);
    // `picked`: the user chose it (the page moves to it); else a re-read of
    // the episode shown.
    QCoro::Task<> showEpisode(QString episodeId, bool picked);
    // An answer for the episode shown that a later pick or re-read replaced.
    bool episodeAnswerStale(quint64 pick, quint64 read, bool picked, const QString &id) const;
    QCoro::Task<> toggleItemFlag(bool favorite);
    void openPlayer(const MediaItem &item, std::optional<qint64> start, std::optional<QString> sourceId);
    QObject *defaultOpen(const MediaItem &item, std::optional<qint64> start, std::optional<QString> sourceId);
    QString seriesKey() const;
    void setBusy(bool on);
    void setError(const QString &error);
    EmbyApi *api() const;
    QString imageUrl(const QString &id, const std::optional<QString> &tag, const QString &type = QStringLiteral("Primary"),
                     std::optional<int> index = std::nullopt) const;

    QPointer<AppScope> m_scope;
    QPointer<QObject> m_navigator;
    QString m_itemId;
    QVariantMap m_initialMap;
    std::optional<MediaItem> m_item;
    // The server's own item arrived at least once (not only the opener's).
    bool m_fullItem = false;
    std::optional<MediaItem> m_selectedEpisode;
    bool m_loading = false;
    QString m_error;
    std::optional<QString> m_chosenSource;
    QList<Season> m_seasons;
    int m_selectedSeason = 0;
    // The user chose a season: the episode's own season no longer moves the row.
    bool m_seasonPicked = false;
    bool m_episodesLoading = false;
    QString m_episodesError;
    QString m_loadedSeriesKey;
    DetailEpisodesModel m_episodes;
    MediaItemListModel *m_similar = nullptr;
    PlayBusyGuard m_guard;
    CancelToken m_cancel;
    quint64 m_itemGeneration = 0;
    quint64 m_episodePick = 0;
    quint64 m_episodeRead = 0;
    quint64 m_episodesGeneration = 0;
    PlayerOpener m_opener;
    UrlOpener m_urlOpener;
};

} // namespace noxa
