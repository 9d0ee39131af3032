#pragma once

#include "features/player/player_page.h"

class QQuickWindow;

namespace noxa {

class AppScope;
class EmbyApi;

// The services a player page uses inside the running program: the libmpv
// engine, the signed-in client, the scope's clock, shortcuts, TV mode and
// full screen, the window's folder picker and the media-key hook.
PlayerPage::Services playerAppServices(AppScope *scope, EmbyApi *api, QQuickWindow *window);

// Opens the platform folder picker over `window`; none when cancelled.
QCoro::Task<std::optional<QString>> pickFolder(QPointer<QQuickWindow> window, std::optional<QString> start);

} // namespace noxa
