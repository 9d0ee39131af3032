#pragma once

#include "core/settings/search_history_store.h"
#include "core/utils/cancel_token.h"
#include "features/search/item_grid_model.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <chrono>

namespace noxa {

class AppScope;

// The result categories, in tab order.
class SearchCategory : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Enumeration")
public:
    enum Value { All = 0, Series = 1, Movie = 2 };
    Q_ENUM(Value)
    static QString label(int category);
};

// One search for the whole run, shared by the search page and the narrow
// home's search tab: the query, the three result sets fetched side by side
// (everything, films, series), random suggestions for an empty query, and
// the chosen category. Only the newest search publishes: an older one's
// answer or failure is dropped, so overlapping searches never flash an error.
class SearchNotifier : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Shared for the run: SearchServices.search")
    Q_PROPERTY(QString query READ query NOTIFY stateChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY stateChanged)
    Q_PROPERTY(bool isLoadingSuggestions READ isLoadingSuggestions NOTIFY suggestionsLoadingChanged)
    Q_PROPERTY(QString error READ error NOTIFY stateChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY stateChanged)
    Q_PROPERTY(int selectedCategory READ selectedCategory NOTIFY stateChanged)
    Q_PROPERTY(noxa::ItemGridModel *results READ results CONSTANT)
    Q_PROPERTY(noxa::ItemGridModel *movieResults READ movieResults CONSTANT)
    Q_PROPERTY(noxa::ItemGridModel *seriesResults READ seriesResults CONSTANT)
    Q_PROPERTY(noxa::ItemGridModel *suggestions READ suggestions CONSTANT)
    // The set of the chosen category, and whether any category has items.
    Q_PROPERTY(noxa::ItemGridModel *selectedResults READ selectedResults NOTIFY stateChanged)
    Q_PROPERTY(bool anyResults READ anyResults NOTIFY stateChanged)

public:
    explicit SearchNotifier(AppScope *scope, QObject *parent = nullptr);
    ~SearchNotifier() override;

    // The run's one instance, made (and its suggestions requested) on first use.
    static SearchNotifier *shared(AppScope *scope);

    QString query() const { return m_query; }
    bool isLoading() const { return m_loading; }
    bool isLoadingSuggestions() const { return m_loadingSuggestions; }
    QString error() const { return m_error.value_or(QString()); }
    bool hasError() const { return m_error.has_value(); }
    int selectedCategory() const { return m_category; }
    ItemGridModel *results() const { return m_all; }
    ItemGridModel *movieResults() const { return m_movies; }
    ItemGridModel *seriesResults() const { return m_series; }
    ItemGridModel *suggestions() const { return m_suggestions; }
    ItemGridModel *selectedResults() const;
    bool anyResults() const;

    Q_INVOKABLE void search(const QString &query) { runSearch(query); }
    QCoro::Task<> runSearch(QString query);
    Q_INVOKABLE void loadSuggestions() { runLoadSuggestions(); }
    QCoro::Task<> runLoadSuggestions();
    Q_INVOKABLE void selectCategory(int category);
    Q_INVOKABLE void clear();
    // A card's favourite or played mark or its metadata changed: that item is
    // read again and its rows change in every set (results, suggestions);
    // nothing is searched again, so the grid stays where the user left it.
    Q_INVOKABLE void refreshItem(const QString &itemId);

signals:
    void stateChanged();
    void suggestionsLoadingChanged();

private:
    void resetToInitial();
    void setLoadingSuggestions(bool on);

    QPointer<AppScope> m_scope;
    CancelToken m_token = CancelToken::create();
    // Items read again after a card's change; a search does not cancel them.
    CancelToken m_refreshToken = CancelToken::tiedTo(this);
    QString m_query;
    bool m_loading = false;
    bool m_loadingSuggestions = false;
    std::optional<QString> m_error;
    int m_category = SearchCategory::All;
    ItemGridModel *m_all;
    ItemGridModel *m_movies;
    ItemGridModel *m_series;
    ItemGridModel *m_suggestions;
};

// The last ten submitted queries, newest first, kept in the key-value store.
// A write that fails keeps the change for this run, is logged and told once
// per failing run of writes.
class SearchHistoryNotifier : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Shared for the run: SearchServices.history")
    Q_PROPERTY(QStringList entries READ entries NOTIFY entriesChanged)

public:
    static constexpr int kMaxEntries = 10;

    explicit SearchHistoryNotifier(SearchHistoryStore store, QObject *parent = nullptr);
    static SearchHistoryNotifier *shared(AppScope *scope);

    QStringList entries() const { return m_entries; }
    Q_INVOKABLE bool contains(const QString &text) const { return m_entries.contains(text); }
    Q_INVOKABLE void add(const QString &text);
    Q_INVOKABLE void remove(const QString &text);
    Q_INVOKABLE void clear();

signals:
    void entriesChanged();

private:
    void publish(QStringList entries);
    void persist();

    SearchHistoryStore m_store;
    QStringList m_entries;
    bool m_writeFailed = false;
};

// What a search view needs from QML: the shared state and history, the
// delayed search while typing, submit, and playing a result.
class SearchServices : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(noxa::SearchNotifier *search READ search CONSTANT)
    Q_PROPERTY(noxa::SearchHistoryNotifier *history READ history CONSTANT)
    Q_PROPERTY(QObject *navigator READ navigator WRITE setNavigator NOTIFY navigatorChanged)
    // The page restarts one timer per change; the narrow home's panel checks
    // once after every change, each on its own.
    Q_PROPERTY(bool panelMode READ panelMode WRITE setPanelMode NOTIFY panelModeChanged)

public:
    static constexpr std::chrono::milliseconds kPageDelay{800};
    static constexpr std::chrono::milliseconds kPanelDelay{500};

    explicit SearchServices(QObject *parent = nullptr);
    SearchServices(AppScope *scope, QObject *parent = nullptr);

    SearchNotifier *search() const { return m_search; }
    SearchHistoryNotifier *history() const { return m_history; }
    QObject *navigator() const { return m_navigator; }
    void setNavigator(QObject *navigator);
    bool panelMode() const { return m_panel; }
    void setPanelMode(bool on);
    void setDelay(std::chrono::milliseconds delay) { m_delay = delay; }

    // Every change of the field, text or cursor.
    Q_INVOKABLE void textEdited(const QString &text);
    // Enter or a history chip: searches now and remembers the query.
    Q_INVOKABLE void submit(const QString &text);
    // What the field holds whenever its view shows (made, or shown again
    // after a page above or another tab): the query whose results, or for
    // none the suggestions, the shared state shows under it. The state
    // outlives every view, so a field left as it was would stand empty (or
    // hold another query) over results it does not name.
    Q_INVOKABLE QString fieldTextOnShow() const;
    // The play action of a card: a series opens its page instead (answers
    // false so the view does it); a season plays the episode its Play starts;
    // anything else starts the player.
    Q_INVOKABLE bool play(noxa::ItemGridModel *model, int row);

    Q_INVOKABLE static int resultColumns(double windowWidth, double cardWidth, double sideMargin, double gap) {
        return search::resultColumns(windowWidth, cardWidth, sideMargin, gap);
    }
    Q_INVOKABLE static int entriesPerRow(double width, double slotWidth, int maxPerRow) {
        return search::entriesPerRow(width, slotWidth, maxPerRow);
    }
    Q_INVOKABLE static QString categoryLabel(int category) { return SearchCategory::label(category); }

signals:
    void navigatorChanged();
    void panelModeChanged();
    void playerOpened(const QString &itemId);

private:
    void check();
    QCoro::Task<> playItem(MediaItem item);

    QPointer<AppScope> m_scope;
    SearchNotifier *m_search = nullptr;
    SearchHistoryNotifier *m_history = nullptr;
    QPointer<QObject> m_navigator;
    bool m_panel = false;
    std::chrono::milliseconds m_delay = kPageDelay;
    QTimer m_debounce;
    QString m_text;
    // The panel's checks scheduled and not yet run.
    int m_pendingChecks = 0;
    CancelToken m_cancel = CancelToken::tiedTo(this);
};

} // namespace noxa
