#include "core/providers/item_refresh.h"

#include "core/api/emby_api.h"
#include "core/api/emby_exception.h"
#include "core/logging/app_logger.h"
#include "core/utils/failure_message.h"

#include <QCoroTask>
#include <QPointer>

namespace noxa {

namespace {

QCoro::Task<> readAgain(QPointer<EmbyApi> api, QString itemId, CancelToken token, QPointer<QObject> owner,
                        std::function<void(const MediaItem &)> apply, QString what) {
    try {
        MediaItem fresh = co_await api->getItem(itemId, std::nullopt, token);
        if (owner && !token.isCancelled())
            apply(fresh);
    } catch (const std::exception &e) {
        const auto *emby = dynamic_cast<const EmbyException *>(&e);
        if (!(emby && emby->isCancellation()) && !token.isCancelled())
            AppLogger::ui().warning(what, failureMessage(e));
    }
}

} // namespace

void refreshItem(EmbyApi *api, const QString &itemId, CancelToken token, QObject *owner,
                 std::function<void(const MediaItem &)> apply, const QString &what) {
    if (!api || itemId.isEmpty() || !owner)
        return;
    readAgain(api, itemId, std::move(token), owner, std::move(apply), what);
}

} // namespace noxa
