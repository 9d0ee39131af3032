#pragma once

#include "core/utils/cancel_token.h"
#include "features/search/item_grid_model.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace noxa {

class AppScope;

// The signed-in user's watch history (the server's resume list), loaded page
// by page. Only the newest load publishes: one superseded by a later load
// (or by a reload of the page) ends without touching the state, so it
// neither shows an error nor ends the loading of the load that replaced it.
class ResumeHistoryNotifier : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Shared for the run: ResumeHistoryServices.history")
    Q_PROPERTY(noxa::ItemGridModel *items READ items CONSTANT)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY stateChanged)
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY stateChanged)
    Q_PROPERTY(int currentPage READ currentPage NOTIFY stateChanged)
    Q_PROPERTY(QString error READ error NOTIFY stateChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY stateChanged)

public:
    static constexpr int kPageSize = 20;

    explicit ResumeHistoryNotifier(AppScope *scope, QObject *parent = nullptr);
    ~ResumeHistoryNotifier() override;
    static ResumeHistoryNotifier *shared(AppScope *scope);

    ItemGridModel *items() const { return m_items; }
    bool isLoading() const { return m_loading; }
    bool hasMore() const { return m_hasMore; }
    int currentPage() const { return m_page; }
    QString error() const { return m_error.value_or(QString()); }
    bool hasError() const { return m_error.has_value(); }

    Q_INVOKABLE void loadInitial() { runLoadInitial(); }
    Q_INVOKABLE void loadMore() { runLoadMore(); }
    Q_INVOKABLE void refresh() { runRefresh(); }
    // A card's mark or metadata changed: that item is read again, its card
    // changes in place, and it leaves the list once it is no longer being
    // watched (played, or its position gone); the rest stays where it was.
    Q_INVOKABLE void refreshItem(const QString &itemId);
    // Whether the item still belongs in the list of what is being watched.
    static bool stillWatching(const MediaItem &item);
    QCoro::Task<> runLoadInitial();
    QCoro::Task<> runLoadMore();
    QCoro::Task<> runRefresh();

signals:
    void stateChanged();

private:
    CancelToken resetCancelToken();
    QCoro::Task<> load(bool first);

    QPointer<AppScope> m_scope;
    CancelToken m_token;
    // Items read again after a card's change; a reload does not cancel them.
    CancelToken m_refreshToken = CancelToken::tiedTo(this);
    ItemGridModel *m_items;
    bool m_loading = false;
    bool m_hasMore = true;
    int m_page = 0;
    std::optional<QString> m_error;
};

// The watch-history page's actions: playing a card (a series plays the
// episode the user most likely continues) and the grid's shape.
class ResumeHistoryServices : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(noxa::ResumeHistoryNotifier *history READ history CONSTANT)
    Q_PROPERTY(QObject *navigator READ navigator WRITE setNavigator NOTIFY navigatorChanged)

public:
    // The grid asks for more when it is this close to its end.
    static constexpr double kLoadMoreDistance = 400;

    explicit ResumeHistoryServices(QObject *parent = nullptr);
    ResumeHistoryServices(AppScope *scope, QObject *parent = nullptr);

    ResumeHistoryNotifier *history() const { return m_history; }
    QObject *navigator() const { return m_navigator; }
    void setNavigator(QObject *navigator);

    Q_INVOKABLE static bool nearEnd(double position, double maxExtent) {
        return position >= maxExtent - kLoadMoreDistance;
    }
    // Grid columns: as many cells of `maxCellWidth` as fit, at least one.
    Q_INVOKABLE static int columns(double width, double maxCellWidth, double spacing);
    Q_INVOKABLE void play(noxa::ItemGridModel *model, int row);
    QCoro::Task<> playItem(MediaItem item);

signals:
    void navigatorChanged();
    // The player the page opened was closed: the page reloads its list.
    void playerClosed();

private:
    QPointer<AppScope> m_scope;
    ResumeHistoryNotifier *m_history = nullptr;
    QPointer<QObject> m_navigator;
    CancelToken m_cancel = CancelToken::tiedTo(this);
};

} // namespace noxa
