#include "features/player/mpv_probe.h"

#include <mpv/client.h>

#include <clocale>
#include <memory>
#include <stdexcept>
#include <string>

namespace noxa {

void prepareMediaEngineLocale() { std::setlocale(LC_NUMERIC, "C"); }

QString probeMediaEngine() {
    std::unique_ptr<mpv_handle, decltype(&mpv_terminate_destroy)> handle(mpv_create(), &mpv_terminate_destroy);
    if (!handle)
        throw std::runtime_error("mpv_create failed");
    if (const int rc = mpv_initialize(handle.get()); rc < 0)
        throw std::runtime_error(std::string("mpv_initialize failed: ") + mpv_error_string(rc));
    return QStringLiteral("libmpv");
}

} // namespace noxa
