#include "core/mpv/libmpv.h"

#include <QLibrary>

#include <atomic>
#include <type_traits>

namespace noxa::libmpv {
namespace {

std::atomic<bool> g_loaded{false};
// Never unloaded: engine threads may outlive any owner we could name. Held
// here rather than dropped so the library stays reachable to the end.
QLibrary *g_library = nullptr;

// What a call answers when the library is missing: null for pointers,
// MPV_ERROR_UNINITIALIZED for status codes, nothing for the rest.
template <typename F> struct Missing;
template <typename R, typename... A> struct Missing<R (*)(A...)> {
    static R call(A...) {
        if constexpr (std::is_void_v<R>)
            return;
        else if constexpr (std::is_pointer_v<R>)
            return nullptr;
        else if constexpr (std::is_same_v<R, int>)
            return MPV_ERROR_UNINITIALIZED;
        else
            return R{};
    }
};

const char *missingErrorString(int) { return "libmpv is not available"; }

struct Loaded {
    Api api{};
    QString error;
};

Loaded load() {
    Loaded out;
#define NOXA_LIBMPV_MISSING(name) out.api.name = &Missing<decltype(&::name)>::call;
    NOXA_LIBMPV_FUNCTIONS(NOXA_LIBMPV_MISSING)
#undef NOXA_LIBMPV_MISSING
    out.api.mpv_error_string = &missingErrorString;

    // The major version the headers were written for is the library's file
    // version (libmpv.so.2); a library of another major speaks another API.
    constexpr int major = int(MPV_CLIENT_API_VERSION >> 16);
    g_library = new QLibrary(QStringLiteral("mpv"), major);
    QLibrary *library = g_library;
    if (!library->load()) {
        out.error = library->errorString();
        return out;
    }
    Api found{};
    QStringList missing;
#define NOXA_LIBMPV_RESOLVE(name)                                                                                    \
    found.name = reinterpret_cast<decltype(&::name)>(library->resolve(#name));                                     \
    if (!found.name)                                                                                                 \
        missing << QStringLiteral(#name);
    NOXA_LIBMPV_FUNCTIONS(NOXA_LIBMPV_RESOLVE)
#undef NOXA_LIBMPV_RESOLVE
    if (!missing.isEmpty()) {
        out.error = QStringLiteral("%1 lacks %2").arg(library->fileName(), missing.join(QStringLiteral(", ")));
        return out;
    }
    if (const unsigned long version = found.mpv_client_api_version(); (version >> 16) != (MPV_CLIENT_API_VERSION >> 16)) {
        out.error = QStringLiteral("%1 speaks client API %2.%3, not %4.x")
                        .arg(library->fileName())
                        .arg(version >> 16)
                        .arg(version & 0xffff)
                        .arg(major);
        return out;
    }
    out.api = found;
    g_loaded.store(true, std::memory_order_release);
    return out;
}

const Loaded &loaded() {
    static const Loaded instance = load();
    return instance;
}

} // namespace

const Api &api() { return loaded().api; }
bool isAvailable() { return loaded().error.isEmpty(); }
QString loadError() { return loaded().error; }
bool isLoaded() { return g_loaded.load(std::memory_order_acquire); }

} // namespace noxa::libmpv
