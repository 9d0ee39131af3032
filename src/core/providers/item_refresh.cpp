/*
 * Reads changed server items again and hands the fresh copies to a list. The two public functions
 * check their arguments and start a coroutine without waiting for it, so they return while the
 * request may still be under way. After each answer the coroutine checks that the owner still
 * lives and the token is not cancelled before it calls back. A failure other than a cancellation
 * ends in the log, not at the caller.
 */
#include "core/providers/item_refresh.h"

#include "core/api/emby_api.h"
#include "core/api/emby_exception.h"
#include "core/logging/app_logger.h"
#include "core/utils/failure_message.h"

#include <QCoroTask>
#include <QPointer>

namespace noxa {

namespace {

bool isCancellation(const std::exception &e) {
    const auto *emby = dynamic_cast<const EmbyException *>(&e);
    return emby && emby->isCancellation();
}

// Takes its arguments by value: the coroutine goes on after refreshItem has returned, when
// references to that function's parameters would dangle.
QCoro::Task<> readAgain(QPointer<EmbyApi> api, QString itemId, CancelToken token, QPointer<QObject> owner,
                        std::function<void(const MediaItem &)> apply, QString what) {
    try {
        MediaItem fresh = co_await api->getItemShared(itemId, token);
        if (owner && !token.isCancelled())
            apply(fresh);
    } catch (const std::exception &e) {
        if (!isCancellation(e) && !token.isCancelled())
            AppLogger::ui().warning(what, failureMessage(e));
    }
}

QCoro::Task<> readChanged(QPointer<EmbyApi> api, QString changedId, CancelToken token, QPointer<QObject> owner,
                          ChangedItemHost host, QString what) {
    try {
        std::optional<MediaItem> changed;
        if (host.shows(changedId)) {
            changed = co_await api->getItemShared(changedId, token);
            if (!owner || !api || token.isCancelled())
                co_return;
            host.apply(*changed);
        }
        if (!host.showsSeries())
            co_return;
        // Still empty when the list shows a series or a season but not the changed item: the item
        // is then fetched only to learn its parents, and is not applied.
        if (!changed) {
            changed = co_await api->getItemShared(changedId, token);
            if (!owner || !api || token.isCancelled())
                co_return;
        }
        // An episode's parent is its season.
        QStringList counting;
        // An episode gives two ids, its series and its season. Where both fields hold the same id,
        // it is read once.
        for (const auto &id : {changed->seriesId, changed->parentId})
            if (id && !id->isEmpty() && *id != changedId && !counting.contains(*id))
                counting << *id;
        for (const QString &id : counting) {
            // Asked anew for each id, since the list may have changed while the previous answer
            // was awaited.
            if (!host.shows(id))
                continue;
            MediaItem fresh = co_await api->getItemShared(id, token);
            if (!owner || !api || token.isCancelled())
                co_return;
            host.apply(fresh);
        }
    } catch (const std::exception &e) {
        if (!isCancellation(e) && !token.isCancelled())
            AppLogger::ui().warning(what, failureMessage(e));
    }
}

} // namespace

void refreshChangedItem(EmbyApi *api, const QString &changedId, CancelToken token, QObject *owner,
                        ChangedItemHost host, const QString &what) {
    if (!api || changedId.isEmpty() || !owner || !host.shows || !host.showsSeries || !host.apply)
        return;
    if (!host.shows(changedId) && !host.showsSeries())
        return;
    readChanged(api, changedId, std::move(token), owner, std::move(host), what);
}

void refreshItem(EmbyApi *api, const QString &itemId, CancelToken token, QObject *owner,
                 std::function<void(const MediaItem &)> apply, const QString &what) {
    if (!api || itemId.isEmpty() || !owner)
        return;
    readAgain(api, itemId, std::move(token), owner, std::move(apply), what);
}

} // namespace noxa
