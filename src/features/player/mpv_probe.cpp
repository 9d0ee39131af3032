/*
 * Starts short-lived libmpv cores to find out whether the library works and which version it
 * reports. prepareMediaEngineLocale has to run before any core is created, and after whatever else
 * sets the process locale, because mpv_create returns null unless LC_NUMERIC is "C".
 */
#include "features/player/mpv_probe.h"

#include <mpv/client.h>

#include <clocale>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>

namespace noxa {

void prepareMediaEngineLocale() { std::setlocale(LC_NUMERIC, "C"); }

QString probeMediaEngine() {
    // The unique_ptr destroys the core on every way out, including both throws.
    std::unique_ptr<mpv_handle, decltype(&mpv_terminate_destroy)> handle(mpv_create(), &mpv_terminate_destroy);
    if (!handle)
        throw std::runtime_error("mpv_create failed");
    // The handle lives only for the probe: its script threads would make
    // tearing it down cost tens of milliseconds of start-up.
    for (const char *option : {"load-scripts", "ytdl", "osc", "load-stats-overlay", "load-osd-console",
                               "load-auto-profiles", "config"})
        mpv_set_option_string(handle.get(), option, "no");
    if (const int rc = mpv_initialize(handle.get()); rc < 0)
        throw std::runtime_error(std::string("mpv_initialize failed: ") + mpv_error_string(rc));
    return QStringLiteral("libmpv");
}

QString mediaEngineVersion() {
    // Computed on the first call and kept for the process, the fallback included, so a failed
    // start is not tried again.
    static const QString version = [] {
        const unsigned long api = mpv_client_api_version();
        // The major number sits above the low 16 bits: 0x20003 gives "libmpv (API 2.3)".
        const QString fallback = QStringLiteral("libmpv (API %1.%2)").arg(api >> 16).arg(api & 0xFFFF);
        std::unique_ptr<mpv_handle, decltype(&mpv_terminate_destroy)> handle(mpv_create(), &mpv_terminate_destroy);
        if (!handle)
            return fallback;
        for (const char *option : {"load-scripts", "ytdl", "osc", "config"})
            mpv_set_option_string(handle.get(), option, "no");
        if (mpv_initialize(handle.get()) < 0)
            return fallback;
        char *text = mpv_get_property_string(handle.get(), "mpv-version");
        if (!text)
            return fallback;
        // The text belongs to mpv, so it is copied before mpv_free releases it.
        const QString value = QString::fromUtf8(text);
        mpv_free(text);
        return value.isEmpty() ? fallback : value;
    }();
    return version;
}

} // namespace noxa
