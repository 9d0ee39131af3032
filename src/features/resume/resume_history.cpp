/*
 * Keeps the list of partly watched items and starts playback from it. One notifier per AppScope
 * pages the items from the server into a grid model; its loads pass through load(), which cancels
 * the one before and publishes only if nothing newer has begun. The services object holds that
 * shared notifier, works out grid columns and opens the player, first finding the episode where an
 * item plays one. load and playItem can outlive their object while they wait, so they test a
 * QPointer to it before going on.
 */
#include "features/resume/resume_history.h"

#include "core/api/emby_api.h"
#include "core/api/emby_exception.h"
#include "core/logging/app_logger.h"
#include "core/providers/item_refresh.h"
#include "shared/scope/app_scope.h"
#include "core/api/models/episode_choice.h"
#include "core/api/play_target.h"
#include "features/player/item_player.h"
#include "features/player/player_launcher.h"
#include "features/player/player_page.h"
#include "core/services/emby_toast.h"
#include "core/utils/failure_message.h"

#include <cmath>

namespace noxa {

ResumeHistoryNotifier::ResumeHistoryNotifier(AppScope *scope, QObject *parent)
    : QObject(parent), m_scope(scope), m_token(CancelToken::create()),
      m_items(new ItemGridModel(scope ? scope->embyApi() : nullptr, this)) {}

// Makes a load still waiting on the server end without publishing.
ResumeHistoryNotifier::~ResumeHistoryNotifier() { m_token.cancel(); }

ResumeHistoryNotifier *ResumeHistoryNotifier::shared(AppScope *scope) {
    if (!scope)
        return nullptr;
    const QString name = QStringLiteral("resumeHistory");
    // The object name is the key by which later calls find the same instance, so it has to be set
    // before a new one is returned. The scope is the parent and deletes the notifier with itself.
    if (auto *found = scope->findChild<ResumeHistoryNotifier *>(name, Qt::FindDirectChildrenOnly))
        return found;
    auto *made = new ResumeHistoryNotifier(scope, scope);
    made->setObjectName(name);
    return made;
}

// The cancelled token is what tells an earlier load, which holds a copy of it, that it has been
// superseded.
CancelToken ResumeHistoryNotifier::resetCancelToken() {
    m_token.cancel();
    m_token = CancelToken::create();
    return m_token;
}

QCoro::Task<> ResumeHistoryNotifier::runLoadInitial() { co_await load(true); }

QCoro::Task<> ResumeHistoryNotifier::runLoadMore() {
    // Without the m_loading test, a second call would cancel the page in flight and ask for the
    // same offset again.
    if (m_loading || !m_hasMore)
        co_return;
    co_await load(false);
}

QCoro::Task<> ResumeHistoryNotifier::runRefresh() {
    // Cancelled first, so that a pending load can't refill the list emptied below. That load
    // returns without clearing m_loading, so the flag is reset here.
    resetCancelToken();
    m_items->setItems({});
    m_loading = false;
    m_hasMore = true;
    m_page = 0;
    m_error.reset();
    emit stateChanged();
    co_await load(true);
}

// Missing values count as unplayed and as position 0, so an item without a saved position isn't
// being watched.
bool ResumeHistoryNotifier::stillWatching(const MediaItem &item) {
    return !item.userData.played.value_or(false) && item.userData.playbackPositionTicks.value_or(0) > 0;
}

void ResumeHistoryNotifier::refreshItem(const QString &itemId) {
    noxa::refreshItem(m_scope ? m_scope->embyApi() : nullptr, itemId, m_refreshToken, this,
                      [this](const MediaItem &fresh) {
                          // An item that has been finished, or whose position is back at 0, leaves
                          // the list instead of being updated.
                          if (stillWatching(fresh))
                              m_items->replaceById(fresh);
                          else
                              m_items->removeById(fresh.id);
                      },
                      QStringLiteral("History item refresh failed"));
}

QCoro::Task<> ResumeHistoryNotifier::load(bool first) {
    const CancelToken token = resetCancelToken();
    m_loading = true;
    m_error.reset();
    emit stateChanged();

    QPointer<ResumeHistoryNotifier> self(this);
    QPointer<EmbyApi> api = m_scope ? m_scope->embyApi() : nullptr;
    // The offset is the number of rows held, not m_page times the page size, so rows removed by
    // refreshItem lower it.
    const std::optional<int> start = first ? std::nullopt : std::optional<int>(int(m_items->count()));
    QList<MediaItem> page;
    std::optional<QString> failure;
    if (!api) {
        failure = QStringLiteral("User not authenticated");
    } else {
        try {
            page = co_await api->getResumeItems(kPageSize, start, token);
        } catch (const std::exception &e) {
            failure = failureMessage(e);
        }
    }
    // A newer load (or the notifier's end) took over: it publishes instead.
    if (!self || token.isCancelled())
        co_return;
    self->m_loading = false;
    if (failure) {
        AppLogger::resume().error(first ? QStringLiteral("加载继续观看历史失败") : QStringLiteral("加载更多继续观看失败"),
                                  failure);
        // The rows, m_page and m_hasMore stay as they were, so runLoadMore can try the same page
        // again.
        self->m_error = failure;
    } else {
        // A full page means there may be more. If the total is an exact multiple of kPageSize, one
        // further load brings an empty page and ends the paging.
        self->m_hasMore = page.size() >= kPageSize;
        if (first) {
            self->m_items->setItems(std::move(page));
            self->m_page = 1;
        } else {
            self->m_items->append(page);
            self->m_page += 1;
        }
    }
    emit self->stateChanged();
}

// ---- ResumeHistoryServices ----

ResumeHistoryServices::ResumeHistoryServices(QObject *parent) : ResumeHistoryServices(AppScope::current(), parent) {}

// Services objects made for the same scope share one history list. Without a scope, shared()
// returns null and m_history is null too.
ResumeHistoryServices::ResumeHistoryServices(AppScope *scope, QObject *parent)
    : QObject(parent), m_scope(scope), m_history(ResumeHistoryNotifier::shared(scope)) {}

void ResumeHistoryServices::setNavigator(QObject *navigator) {
    if (m_navigator == navigator)
        return;
    m_navigator = navigator;
    emit navigatorChanged();
}

int ResumeHistoryServices::columns(double width, double maxCellWidth, double spacing) {
    if (!(maxCellWidth > 0) || !std::isfinite(width) || width <= 0)
        return 1;
    // Rounding up keeps cells from exceeding maxCellWidth: 1000 wide with cells of 200 and spacing
    // of 10 gives 1000 / 210 = 4.76, so 5 columns.
    return std::max(1, int(std::ceil(width / (maxCellWidth + spacing))));
}

void ResumeHistoryServices::play(ItemGridModel *model, int row) {
    if (const auto item = model ? model->itemAt(row) : std::nullopt)
        playItem(*item);
}

// The item is taken by value because the coroutine goes on using it after play() has returned and
// its local copy is gone.
QCoro::Task<> ResumeHistoryServices::playItem(MediaItem item) {
    QPointer<ResumeHistoryServices> self(this);
    std::optional<qint64> start = item.userData.playbackPositionTicks;
    const bool series = playsAnEpisode(item);
    if (series) {
        QPointer<EmbyApi> api = m_scope ? m_scope->embyApi() : nullptr;
        if (!api)
            co_return;
        std::optional<PlayTarget> chosen;
        try {
            chosen = co_await resolvePlayTarget(api, item, m_cancel);
        } catch (const EmbyException &e) {
            // A cancelled lookup ends quietly; other failures are shown, provided this object
            // still exists.
            if (self && !e.isCancellation())
                EmbyToast::instance().showError(tr("Load Failed: ") + failureMessage(e));
            co_return;
        } catch (const std::exception &e) {
            if (self)
                EmbyToast::instance().showError(tr("Load Failed: ") + failureMessage(e));
            co_return;
        }
        if (!self)
            co_return;
        if (!chosen) {
            EmbyToast::instance().showError(tr("Unable to get episode list"));
            co_return;
        }
        // The chosen episode brings its own start position, which replaces the one read from the
        // original item.
        start = chosen->startTicks;
        item = chosen->item;
    }
    PlayerPage *page = openPlayerForItem(m_scope, m_navigator, item, start,
                                         m_scope ? m_scope->playbackInfoPrefetch() : nullptr);
    if (!page) {
        AppLogger::ui().error(series ? QStringLiteral("Navigate to episode player failed")
                                     : QStringLiteral("Navigate to direct player failed"));
        co_return;
    }
    // Held weakly, since the player may close after the scope is gone. The invalidation is sent
    // before playerClosed, and only for items played directly.
    QPointer<AppScope> scope = m_scope;
    PlayerLauncher::whenClosed(page, this, [this, scope, series] {
        if (!series && scope)
            emit scope->resumeItemsInvalidated();
        emit playerClosed();
    });
}

} // namespace noxa
