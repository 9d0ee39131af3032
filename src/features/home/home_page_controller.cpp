/*
 * Carries out the home page's actions: it opens the player, refreshes the lists after a return and
 * sends the page's first requests early. Playing an item may first wait for an episode to be
 * chosen, then goes through one opening step that adds prefetched playback information and, if
 * wanted, watches for the player closing. That close reloads resume and next-up at once and starts
 * a delayed refresh of more lists. Waiting coroutines share a cancel token and check that the
 * controller still exists before using it.
 */
#include "features/home/home_page_controller.h"

#include "core/api/emby_api.h"
#include "core/logging/app_logger.h"
#include "shared/scope/app_scope.h"
#include "core/providers/backdrop_provider.h"
#include "core/services/playback_info_prefetch_service.h"
#include "core/providers/homescreen_config_provider.h"
#include "features/home/home_sections_model.h"
#include "core/api/models/episode_choice.h"
#include "core/api/play_target.h"
#include "features/player/player_app_services.h"
#include "features/player/player_launcher.h"
#include "core/services/emby_toast.h"

#include <QQuickItem>
#include <QQuickWindow>

namespace noxa {

namespace {
// The start position is the one stored with the item; playItem() replaces it when an episode was
// chosen.
PlayerPage::Params paramsFor(const MediaItem &item) {
    PlayerPage::Params p;
    p.itemId = item.id;
    p.startPositionTicks = item.userData.playbackPositionTicks;
    p.shouldEnterFullscreen = false;
    p.item = item;
    return p;
}
} // namespace

HomePageController::HomePageController(QObject *parent) : HomePageController(AppScope::current(), parent) {}

HomePageController::HomePageController(AppScope *scope, QObject *parent) : QObject(parent), m_scope(scope) {
    // Single shot, so starting it again while it waits pushes the refresh back: returns at 0 s and
    // 6 s give one refresh at 16 s.
    m_refresh.setSingleShot(true);
    m_refresh.setInterval(kRefreshDelay);
    connect(&m_refresh, &QTimer::timeout, this, &HomePageController::refreshNow);
}

HomePageController::~HomePageController() { m_cancel.cancel(); }

void HomePageController::setNavigator(QObject *navigator) {
    if (navigator == m_navigator)
        return;
    m_navigator = navigator;
    emit navigatorChanged();
}

void HomePageController::setProviders(HomeProviders *providers) {
    if (providers == m_providers)
        return;
    m_providers = providers;
    emit providersChanged();
}

void HomePageController::setStartAtOnce(bool on) {
    if (on == m_startAtOnce)
        return;
    m_startAtOnce = on;
    emit startAtOnceChanged();
    if (!on || !m_scope)
        return;
    // Providers set earlier are kept; otherwise the controller makes its own as children, which go
    // away with it.
    if (!m_providers)
        setProviders(new HomeProviders(m_scope, this));
    prefetch();
}

void HomePageController::play(MediaItemListModel *model, int row, bool fromFavorites) {
    if (!model)
        return;
    const auto item = model->itemAt(row);
    if (!item)
        return;
    const bool series = item->type == QLatin1String("Series");
    playItem(*item, !(fromFavorites && series));
}

// An item that needs no episode choice opens at once, without a wait or a client. The item is
// taken by value because it must outlive the caller's copy during the wait.
QCoro::Task<> HomePageController::playItem(MediaItem item, bool refreshAfter) {
    if (!playsAnEpisode(item)) {
        open(paramsFor(item), refreshAfter);
        co_return;
    }
    QPointer<HomePageController> self(this);
    QPointer<EmbyApi> api = m_scope ? m_scope->embyApi() : nullptr;
    if (!api)
        co_return;
    std::optional<PlayTarget> chosen;
    try {
        chosen = co_await resolvePlayTarget(api, std::move(item), m_cancel);
    } catch (const EmbyException &e) {
        if (!e.isCancellation())
            AppLogger::ui().error(QStringLiteral("Uncaught async error"), e.message());
        co_return;
    } catch (const std::exception &e) {
        AppLogger::ui().error(QStringLiteral("Uncaught async error"), QString::fromUtf8(e.what()));
        co_return;
    }
    // The page may have been left during the wait; then no player opens and no toast is shown.
    if (!self)
        co_return;
    if (!chosen) {
        EmbyToast::instance().showError(tr("Unable to get episode list"));
        co_return;
    }
    PlayerPage::Params params = paramsFor(chosen->item);
    // The position belongs to the chosen episode and may differ from the one stored in its item.
    params.startPositionTicks = chosen->startTicks;
    self->open(std::move(params), refreshAfter);
}

void HomePageController::shufflePlayLibrary(const QString &libraryId) { shufflePlay(libraryId); }

QCoro::Task<> HomePageController::shufflePlay(QString libraryId) {
    QPointer<HomePageController> self(this);
    QPointer<EmbyApi> api = m_scope ? m_scope->embyApi() : nullptr;
    if (!api)
        co_return;
    try {
        GetItemsOptions o;
        o.parentId = libraryId;
        o.cancelToken = m_cancel;
        const ItemsResult r = co_await api->getItems(50, QStringLiteral("Random"), std::move(o));
        // Checks the controller before any member is used, as it may have gone during the request.
        // An empty library ends here without a message.
        if (r.items.isEmpty() || !self)
            co_return;
        PlayerPage::Params params = paramsFor(r.items.first());
        // This play passes no prefetched information, and no refresh follows.
        PlayerPage::Params noPrefetch = params;
        // Goes around open(), so playerOpened is not sent for a shuffle play either.
        if (self->m_opener) {
            self->m_opener(std::move(noPrefetch));
        } else {
            self->defaultOpen(std::move(noPrefetch));
        }
    } catch (const EmbyException &e) {
        if (!e.isCancellation())
            AppLogger::player().warning(QStringLiteral("随机播放失败"), e.message());
    } catch (const std::exception &e) {
        AppLogger::player().warning(QStringLiteral("随机播放失败"), QString::fromUtf8(e.what()));
    }
}

// The shared last step of playItem(). A set opener replaces the default one, and a null page means
// nothing opened: that is logged, and neither the signal nor the refresh follows.
void HomePageController::open(PlayerPage::Params params, bool refreshAfter) {
    if (m_scope && m_scope->playbackInfoPrefetch())
        params.prefetchedPlaybackInfo = prefetchedPlaybackInfo(*m_scope->playbackInfoPrefetch(), params.itemId);
    // Copied first, because params is moved away on the next line and the signal still needs the
    // id.
    const QString id = params.itemId;
    QObject *page = m_opener ? m_opener(std::move(params)) : defaultOpen(std::move(params));
    if (!page) {
        AppLogger::ui().error(QStringLiteral("HomePage navigate to player failed"));
        return;
    }
    emit playerOpened(id);
    if (refreshAfter)
        PlayerLauncher::whenClosed(page, this, [this] { returnedFromPlayer(); });
}

// Gives null without a navigator or scope, which open() treats as a failure. The window is found
// through the navigator and stays null when that is not a visual item.
QObject *HomePageController::defaultOpen(PlayerPage::Params params) {
    if (!m_navigator || !m_scope)
        return nullptr;
    auto *item = qobject_cast<QQuickItem *>(m_navigator);
    QQuickWindow *window = item ? item->window() : nullptr;
    return PlayerLauncher::open(m_navigator, std::move(params),
                                playerAppServices(m_scope, m_scope->embyApi(), window,
                                                  m_scope->playbackInfoPrefetch()));
}

// Resume and next-up depend most directly on what was just played, so they do not wait for the
// delay; refreshNow() reloads them once more with the rest.
void HomePageController::returnedFromPlayer() {
    if (m_providers) {
        m_providers->invalidateResumeItems();
        m_providers->invalidateNextUp();
    }
    scheduleHomeRefresh();
}

void HomePageController::scheduleHomeRefresh() {
    // Called as the user comes back: what changed meanwhile shows at once.
    if (m_providers)
        m_providers->rereadChangedRows();
    m_refresh.start();
    // Sent after the start, so refreshPending reads true here. In refreshNow() the single-shot
    // timer has already stopped, so the same signal reports false.
    emit refreshPendingChanged();
}

void HomePageController::refreshNow() {
    emit refreshPendingChanged();
    if (!m_providers)
        return;
    m_providers->invalidateLatestItems();
    m_providers->invalidateHeroItems();
    m_providers->invalidateResumeItems();
    m_providers->invalidateNextUp();
}

// Compares with the last error only: A, A, B, A shows three toasts. After clearHeroError() the
// same text is shown again.
void HomePageController::reportHeroError(const QString &error) {
    if (error == m_heroError)
        return;
    m_heroError = error;
    EmbyToast::instance().show(tr("Error: ") + error, EmbyToast::Options{});
}

} // namespace noxa

namespace noxa {

// May be called repeatedly: the unique connections keep each signal connected once, which works
// with member functions but not with lambdas.
void HomePageController::prefetch() {
    if (!m_providers)
        return;
    if (m_scope)
        m_scope->homescreenConfig()->ensureLoaded();
    m_providers->startCommonLists();
    LibraryListModel *libraries = m_providers->libraries();
    connect(libraries, &AsyncListModel::loaded, this, &HomePageController::prefetchRows, Qt::UniqueConnection);
    // The section settings can arrive or change after the libraries, and the rows to request
    // depend on both.
    if (m_scope)
        connect(m_scope->homescreenConfig(), &HomescreenConfigNotifier::changed, this,
                &HomePageController::prefetchRows, Qt::UniqueConnection);
    // Covers libraries that were loaded before the connection was made, for which no signal may
    // come.
    prefetchRows();
}

// Does nothing until the libraries are known, then runs again on each signal. Settings that have
// not arrived count as defaults, so a later change can add rows.
void HomePageController::prefetchRows() {
    if (!m_providers || !m_scope || !m_providers->libraries()->hasValue())
        return;
    const HomeLayout layout = HomeLayout::build(m_providers->libraries()->libraries(),
                                                m_scope->homescreenConfig()->valueOrDefaults(), false);
    // The returned lists are not used here; the calls are made so that their requests start before
    // the rows are built. Sections of other kinds are passed over.
    for (const HomeSection &s : layout.sections) {
        if (s.kind == QLatin1String("latest"))
            m_providers->latestItems(s.libraryId);
        else if (s.kind == QLatin1String("nextUp"))
            m_providers->nextUp();
        else if (s.kind == QLatin1String("resumeAudio"))
            m_providers->resumeAudio();
    }
}

} // namespace noxa
