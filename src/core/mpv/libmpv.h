#pragma once

// libmpv, loaded on first use. The program does not link the engine: mapping it
// and its two hundred dependent libraries at process start costs tens of
// megabytes and a good share of the start-up time, and the login and home pages
// never play anything. Every engine call goes through `libmpv::`, whose
// functions have the engine's own names and signatures; the first call loads
// the library. When it cannot be loaded, `mpv_create` returns null (the
// engine's own failure), `mpv_error_string` explains why, and every other call
// fails with MPV_ERROR_UNINITIALIZED without touching its arguments.

#include <mpv/client.h>
#include <mpv/render.h>
#include <mpv/render_gl.h>

#include <QString>

#include <utility>

namespace noxa::libmpv {

#define NOXA_LIBMPV_FUNCTIONS(X)                                                                                     \
    X(mpv_client_api_version)                                                                                        \
    X(mpv_error_string)                                                                                              \
    X(mpv_free)                                                                                                      \
    X(mpv_free_node_contents)                                                                                        \
    X(mpv_create)                                                                                                    \
    X(mpv_initialize)                                                                                                \
    X(mpv_terminate_destroy)                                                                                         \
    X(mpv_set_option)                                                                                                \
    X(mpv_set_option_string)                                                                                         \
    X(mpv_command_async)                                                                                             \
    X(mpv_set_property)                                                                                              \
    X(mpv_set_property_string)                                                                                       \
    X(mpv_get_property)                                                                                              \
    X(mpv_get_property_string)                                                                                       \
    X(mpv_observe_property)                                                                                          \
    X(mpv_request_event)                                                                                             \
    X(mpv_request_log_messages)                                                                                      \
    X(mpv_wait_event)                                                                                                \
    X(mpv_set_wakeup_callback)                                                                                       \
    X(mpv_render_context_create)                                                                                     \
    X(mpv_render_context_set_update_callback)                                                                        \
    X(mpv_render_context_render)                                                                                     \
    X(mpv_render_context_free)

// The engine's functions as loaded; every entry is set (a stand-in when the
// library is missing).
struct Api {
#define NOXA_LIBMPV_MEMBER(name) decltype(&::name) name;
    NOXA_LIBMPV_FUNCTIONS(NOXA_LIBMPV_MEMBER)
#undef NOXA_LIBMPV_MEMBER
};

// Loads the library on the first call, from any thread.
const Api &api();
// Whether the library is loaded and usable; loads it when it was not tried yet.
bool isAvailable();
// Why the library could not be loaded; empty when it was.
QString loadError();
// Whether this process has loaded the library so far (nothing is loaded by asking).
bool isLoaded();

#define NOXA_LIBMPV_FORWARD(name)                                                                                    \
    template <typename... Args> inline auto name(Args &&...args) { return api().name(std::forward<Args>(args)...); }
NOXA_LIBMPV_FUNCTIONS(NOXA_LIBMPV_FORWARD)
#undef NOXA_LIBMPV_FORWARD

} // namespace noxa::libmpv
