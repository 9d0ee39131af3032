/*
 * Prepares the media engine's surroundings and reports on its state as text: the numeric locale, a
 * once-only start note, the reason a handle could not be made and the version string. The last two
 * go through libmpv:: and so load the library if nothing has yet.
 */
#include "core/mpv/mpv_probe.h"

#include "core/mpv/libmpv.h"

#include "core/logging/app_logger.h"

#include <clocale>
#include <atomic>
#include <memory>

namespace noxa {

void prepareMediaEngineLocale() { std::setlocale(LC_NUMERIC, "C"); }

namespace {
std::atomic_bool g_engineStartNoted{false};
} // namespace

void noteMediaEngineStart(const QString &failure) {
    // exchange returns the previous value, so when several threads arrive together exactly one
    // goes on, and the first outcome is the one that counts.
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

QString mediaEngineVersion() {
    // Asking for the version is a use of the engine: it loads the library, so
    // only the about page's explicit look pays for it.
    static const QString version = []() -> QString {
        // The static keeps whatever text is returned, failures and fallbacks included, so a later
        // call does not try again.
        if (!libmpv::isAvailable())
            return QStringLiteral("libmpv (") + libmpv::loadError() + QLatin1Char(')');
        const unsigned long api = libmpv::mpv_client_api_version();
        // The major version sits above the low 16 bits: 0x20001 gives "libmpv (API 2.1)".
        const QString fallback = QStringLiteral("libmpv (API %1.%2)").arg(api >> 16).arg(api & 0xFFFF);
        const auto destroy = [](mpv_handle *h) { libmpv::mpv_terminate_destroy(h); };
        std::unique_ptr<mpv_handle, decltype(destroy)> handle(libmpv::mpv_create(), destroy);
        if (!handle)
            return fallback;
        // These must come before mpv_initialize, which would otherwise read the user's
        // configuration and start scripts for a handle that only answers one question.
        for (const char *option : {"load-scripts", "ytdl", "osc", "config"})
            libmpv::mpv_set_option_string(handle.get(), option, "no");
        if (libmpv::mpv_initialize(handle.get()) < 0)
            return fallback;
        char *text = libmpv::mpv_get_property_string(handle.get(), "mpv-version");
        if (!text)
            return fallback;
        // fromUtf8 copies the text, so the engine's buffer can be released right after.
        const QString value = QString::fromUtf8(text);
        libmpv::mpv_free(text);
        return value.isEmpty() ? fallback : value;
    }();
    return version;
}

} // namespace noxa
