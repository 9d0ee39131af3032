#include "features/player/mpv_probe.h"

#include "features/player/libmpv.h"

#include "core/logging/app_logger.h"

#include <clocale>
#include <atomic>

namespace noxa {

void prepareMediaEngineLocale() { std::setlocale(LC_NUMERIC, "C"); }

namespace {
std::atomic_bool g_engineStartNoted{false};
} // namespace

void noteMediaEngineStart(const QString &failure) {
    if (g_engineStartNoted.exchange(true))
        return;
    if (failure.isEmpty())
        AppLogger::general().info(QStringLiteral("libmpv 初始化完成"));
    else
        AppLogger::general().error(QStringLiteral("Uncaught error in zone"), QStringLiteral("media engine: ") + failure,
                                   NOXA_HERE);
}

QString mediaEngineCreateFailure() {
    return libmpv::isAvailable() ? QStringLiteral("mpv_create failed")
                                 : QStringLiteral("libmpv could not be loaded: ") + libmpv::loadError();
}

} // namespace noxa
