#pragma once

#include "core/providers/async_list_model.h"
#include "features/home/home_provider.h"
#include "core/utils/cancel_token.h"
#include "features/player/player_page.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>

namespace noxa {

class AppScope;

// The home page's actions: playing an item (a series plays the episode the
// user most likely continues), the shuffle play of a library, and the home
// refresh 10 s after the user comes back from the player, a detail or a
// library page (returning from the player also reloads resume and next-up
// at once). It also keeps the hero's error toast to one per error.
class HomePageController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject *navigator READ navigator WRITE setNavigator NOTIFY navigatorChanged)
    Q_PROPERTY(noxa::HomeProviders *providers READ providers WRITE setProviders NOTIFY providersChanged)
    Q_PROPERTY(bool refreshPending READ refreshPending NOTIFY refreshPendingChanged)
    // Set as a plain value in QML, it takes effect while the page is still
    // being built (values are assigned as each object is made; bindings only
    // at the end): without providers of its own yet the controller makes
    // them and sends the page's requests there and then.
    Q_PROPERTY(bool startAtOnce READ startAtOnce WRITE setStartAtOnce NOTIFY startAtOnceChanged)

public:
    static constexpr std::chrono::milliseconds kRefreshDelay{10000};

    // Opens the player page; the program's default pushes it on the navigator.
    using PlayerOpener = std::function<QObject *(PlayerPage::Params)>;

    explicit HomePageController(QObject *parent = nullptr);
    HomePageController(AppScope *scope, QObject *parent = nullptr);
    ~HomePageController() override;

    QObject *navigator() const { return m_navigator; }
    void setNavigator(QObject *navigator);
    HomeProviders *providers() const { return m_providers; }
    void setProviders(HomeProviders *providers);
    bool refreshPending() const { return m_refresh.isActive(); }
    bool startAtOnce() const { return m_startAtOnce; }
    void setStartAtOnce(bool on);

    void setPlayerOpener(PlayerOpener opener) { m_opener = std::move(opener); }
    void setRefreshDelay(std::chrono::milliseconds delay) { m_refresh.setInterval(delay); }

    // Plays row `row` of `model`. Items played from the favourites tab that
    // are series do not refresh the home lists afterwards.
    Q_INVOKABLE void play(noxa::MediaItemListModel *model, int row, bool fromFavorites = false);
    QCoro::Task<> playItem(MediaItem item, bool refreshAfter = true);
    // Plays the first of 50 random items of a library.
    Q_INVOKABLE void shufflePlayLibrary(const QString &libraryId);
    QCoro::Task<> shufflePlay(QString libraryId);

    Q_INVOKABLE void scheduleHomeRefresh();
    Q_INVOKABLE void returnedFromPlayer();
    // The hero list failed with `error`: one toast per distinct error.
    Q_INVOKABLE void reportHeroError(const QString &error);
    Q_INVOKABLE void clearHeroError() { m_heroError.clear(); }
    // Sends the page's requests side by side at once, instead of as each row
    // is built: the lists every layout needs now, the rows of the configured
    // sections as soon as the libraries are known.
    Q_INVOKABLE void prefetch();

signals:
    void navigatorChanged();
    void providersChanged();
    void refreshPendingChanged();
    void startAtOnceChanged();
    void playerOpened(const QString &itemId);

private:
    void open(PlayerPage::Params params, bool refreshAfter);
    QObject *defaultOpen(PlayerPage::Params params);
    void refreshNow();
    void prefetchRows();

    QPointer<AppScope> m_scope;
    QPointer<QObject> m_navigator;
    QPointer<HomeProviders> m_providers;
    PlayerOpener m_opener;
    QTimer m_refresh;
    CancelToken m_cancel = CancelToken::create();
    QString m_heroError;
    bool m_startAtOnce = false;
};

} // namespace noxa
