#pragma once

#include "shared/scope/app_scope.h"
#include "core/utils/cancel_token.h"
#include "features/library/library_items_model.h"
#include "features/library/library_options.h"
#include "features/library/library_pages.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QSettings>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>
#include <set>

namespace noxa {

class AppScope;
class EmbyApi;

// The library page's state: which tab, sort, filters and letter, the items
// loaded so far page by page, and the actions of its toolbar and cells.
// Only one load of the next page runs at a time; a change of the query while
// a page loads cancels that load and starts over, so the list always ends on
// the query the user chose last. Pages far from the rows on screen are let go
// (their rows stay as placeholders) and asked for again, with the query they
// came from, when the user scrolls back to them.
class LibraryController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(noxa::AppScope *scope READ scope WRITE setScope NOTIFY scopeChanged)
    Q_PROPERTY(QString libraryId READ libraryId NOTIFY libraryChanged)
    Q_PROPERTY(QString libraryName READ libraryName NOTIFY libraryChanged)
    // Worded in C++ (tabs, sort, filter choices): announced with the library
    // (the sort's label with the query), and again when the language changes.
    // A tab's choice leaves the tabs alone: rebuilt, they would drop the focus.
    Q_PROPERTY(QVariantList tabs READ tabs NOTIFY labelsChanged)
    Q_PROPERTY(QString selectedTab READ selectedTab NOTIFY queryChanged)
    Q_PROPERTY(QString sortBy READ sortBy NOTIFY queryChanged)
    Q_PROPERTY(QString sortOrder READ sortOrder NOTIFY queryChanged)
    Q_PROPERTY(QString sortLabel READ sortLabel NOTIFY sortLabelChanged)
    Q_PROPERTY(QVariantList sortChoices READ sortOptions NOTIFY labelsChanged)
    Q_PROPERTY(QString selectedLetter READ selectedLetter NOTIFY queryChanged)
    Q_PROPERTY(QString playStatus READ playStatus NOTIFY queryChanged)
    Q_PROPERTY(bool favoritesOnly READ favoritesOnly NOTIFY queryChanged)
    Q_PROPERTY(QStringList selectedGenres READ selectedGenres NOTIFY queryChanged)
    Q_PROPERTY(QStringList selectedStudios READ selectedStudios NOTIFY queryChanged)
    Q_PROPERTY(QString selectedYear READ selectedYear NOTIFY queryChanged)
    Q_PROPERTY(bool filterActive READ filterActive NOTIFY queryChanged)
    Q_PROPERTY(bool gridView READ gridView NOTIFY gridViewChanged)
    Q_PROPERTY(int totalCount READ totalCount NOTIFY itemsStateChanged)
    // The server has told the current list's total: false from a reload until
    // its first page arrives, so a list still loading shows no "0".
    Q_PROPERTY(bool totalKnown READ totalKnown NOTIFY itemsStateChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY itemsStateChanged)
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY itemsStateChanged)
    Q_PROPERTY(noxa::LibraryItemsModel *items READ items CONSTANT)
    // The last load's failure ("Load Failed: " and why), empty once a load
    // starts again; the page shows it with a Retry instead of an empty library.
    Q_PROPERTY(QString error READ error NOTIFY itemsStateChanged)
    Q_PROPERTY(QStringList availableGenres READ availableGenres NOTIFY filterOptionsChanged)
    Q_PROPERTY(QStringList availableStudios READ availableStudios NOTIFY filterOptionsChanged)
    // The filter dialog's choices. The genre and studio names arrive after the
    // page is built, so the dialog binds to these and follows them.
    Q_PROPERTY(QStringList genreChoices READ availableGenres NOTIFY filterOptionsChanged)
    Q_PROPERTY(QStringList studioChoices READ offeredStudios NOTIFY filterOptionsChanged)
    Q_PROPERTY(QVariantList playStatusChoices READ playStatusChoices NOTIFY labelsChanged)
    Q_PROPERTY(QVariantList yearChoices READ yearChoices NOTIFY labelsChanged)

public:
    // Starts a player for an item (an episode chosen for a series) from
    // `navigator`, at `startTicks`.
    using PlayHandler = std::function<void(QObject *navigator, const MediaItem &item, std::optional<qint64> startTicks)>;
    using Clock = std::function<int()>; // millisecond of the current second

    explicit LibraryController(QObject *parent = nullptr);
    // For tests and C++ hosts: a client and a store without a scope.
    LibraryController(EmbyApi *api, std::shared_ptr<QSettings> settings, QObject *parent = nullptr);
    ~LibraryController() override;

    AppScope *scope() const { return m_scope; }
    void setScope(AppScope *scope);
    void setPlayHandler(PlayHandler handler) { m_play = std::move(handler); }
    void setMillisecondSource(Clock clock) { m_millisecond = std::move(clock); }

    QString libraryId() const { return m_query.libraryId; }
    QString libraryName() const { return m_libraryName; }
    QVariantList tabs() const;
    QString selectedTab() const { return m_query.tab; }
    QString sortBy() const { return m_query.sortBy; }
    QString sortOrder() const { return m_query.sortOrder; }
    QString sortLabel() const;
    QString selectedLetter() const { return m_query.letter.value_or(QString()); }
    QString playStatus() const { return m_query.filters.playStatus; }
    bool favoritesOnly() const { return m_query.filters.favoritesOnly; }
    QStringList selectedGenres() const { return m_query.filters.genres; }
    QStringList selectedStudios() const { return m_query.filters.studios; }
    QString selectedYear() const { return m_query.filters.year; }
    bool filterActive() const { return m_query.filters.isActive(); }
    bool gridView() const { return m_gridView; }
    int totalCount() const { return int(m_total); }
    bool totalKnown() const { return m_currentPage > 0; }
    bool loading() const { return m_loading; }
    bool hasMore() const { return m_hasMore; }
    QString error() const { return m_error; }
    LibraryItemsModel *items() const { return m_items; }
    QStringList availableGenres() const { return m_genres; }
    QStringList availableStudios() const { return m_studios; }
    const LibraryQueryState &query() const { return m_query; }

    // Shows a library: its stored sort, the first page and the filter choices.
    Q_INVOKABLE void open(const QString &libraryId, const QString &name, const QString &collectionType);
    Q_INVOKABLE void selectTab(const QString &key);
    Q_INVOKABLE void tapLetter(const QString &letter);
    // A tap on a sort menu entry: the current key flips the order.
    Q_INVOKABLE void tapSort(const QString &key);
    Q_INVOKABLE void changeSort(const QString &sortBy, const QString &sortOrder);
    Q_INVOKABLE void applyFilters(const QString &playStatus, bool favoritesOnly, const QStringList &genres,
                                  const QStringList &studios, const QString &year);
    // The empty state's "Clear Filters": every filter but the letter.
    Q_INVOKABLE void clearFilters();
    Q_INVOKABLE void toggleView();
    Q_INVOKABLE void loadMore();
    Q_INVOKABLE void refresh();
    // The page's Retry after a failed load: the first page again when nothing
    // is shown, else the page that failed.
    Q_INVOKABLE void retry();
    Q_INVOKABLE void playAll(QObject *navigator);
    Q_INVOKABLE void shuffle(QObject *navigator);
    Q_INVOKABLE void playRow(int row, QObject *navigator);
    // Reads one item again after its favourite, played or metadata state
    // changed on the server, so its card shows the new state in place.
    Q_INVOKABLE void refreshRow(int row);
    // Warms the playback information of a visible list row (never a series).
    Q_INVOKABLE void prefetchRow(int row);
    // The rows on screen now (inclusive; first < 0 for none): pages far away
    // are let go, pages near that were let go are asked for again.
    Q_INVOKABLE void showRows(int first, int last);
    // The same from a view's geometry (see `libraryRowsInArea`); the last row
    // is held to the rows listed.
    Q_INVOKABLE void showArea(double top, double height, double rowHeight, int perRow);
    void setPageWindow(LibraryPageWindow window) { m_pageWindow = window; }
    // Pages asked for again and not in yet, for tests.
    int pagesFetching() const { return int(m_fetching.size()); }

    // Choices for the menus and the filter dialog.
    QVariantList sortOptions() const;
    QVariantList playStatusChoices() const;
    // The years offered when the library was opened.
    QVariantList yearChoices() const;
    QStringList offeredStudios() const { return noxa::offeredStudios(m_studios); }
    Q_INVOKABLE QStringList toggledName(const QStringList &selected, const QString &name) const {
        return noxa::toggledName(selected, name);
    }

    // The running item load, for tests.
    QCoro::Task<void> loadItems(bool refresh);
    QCoro::Task<void> playItem(MediaItem item, QPointer<QObject> navigator);

signals:
    void scopeChanged();
    void libraryChanged();
    void queryChanged();
    void gridViewChanged();
    void itemsStateChanged();
    void filterOptionsChanged();
    void labelsChanged();
    void sortLabelChanged();
    // A load failed; the page's toast offers "Retry".
    void loadFailed(const QString &message);

private:
    EmbyApi *api() const;
    QSettings *settings() const;
    void startLoad(bool refresh);
    QCoro::Task<void> loadFilterOptions();
    void reloadFromStart();
    void setLoading(bool loading);
    void applyPagePlan();
    void fetchPage(int page);
    QCoro::Task<void> refetchPage(int page);
    void playLoadedRow(int row, QObject *navigator);
    void playFromList(bool shuffled, QObject *navigator);
    void tellNothingToPlay();
    // Listens to the client the page reads for items changed on the server.
    void watchChanges();
    void itemChangedOnServer(const QString &itemId);

    QPointer<AppScope> m_scope;
    QPointer<EmbyApi> m_api;
    std::shared_ptr<QSettings> m_settings;
    PlayHandler m_play;
    Clock m_millisecond;
    LibraryItemsModel *m_items;
    LibraryQueryState m_query;
    QString m_libraryName;
    bool m_gridView = true;
    qint64 m_total = 0;
    int m_currentPage = 0;
    bool m_loading = false;
    bool m_hasMore = true;
    QString m_error;
    QStringList m_genres;
    QStringList m_studios;
    CancelToken m_pageToken;
    QMetaObject::Connection m_changes;
    CancelToken m_loadToken;
    quint64 m_generation = 0;

    // The rows listed now came from this query; pages let go are asked for
    // again with it. A new list (a refresh) starts a new generation, and
    // answers of an older one are thrown away.
    LibraryQueryState m_listedQuery;
    quint64 m_listGeneration = 0;
    CancelToken m_refetchToken;
    LibraryPageWindow m_pageWindow;
    LibraryShownRows m_shown;
    LibraryShownRows m_shownBefore;
    std::set<int> m_fetching;
    std::set<int> m_failed;
    // A play asked for on a row whose page was let go: it starts once the page is back.
    struct PendingPlay {
        int row = -1;
        QPointer<QObject> navigator;
    };
    std::optional<PendingPlay> m_pendingPlay;
    // Play or Shuffle pressed before the first page arrived.
    struct ListedPlay {
        bool shuffled = false;
        QPointer<QObject> navigator;
    };
    std::optional<ListedPlay> m_playWhenListed;
};

} // namespace noxa
