#pragma once

#include "features/player/player_page.h"

class QQuickWindow;

namespace noxa {

class AppScope;
class EmbyApi;
class RemoteCommandBus;

// The services a player page uses inside the running program: the libmpv
// engine, the signed-in client, the scope's clock, shortcuts, TV mode and
// full screen, the window's folder picker and the media-key hook.
// With the program's prefetcher, an item's prefetched information is dropped
// once its stop has been reported.
PlayerPage::Services playerAppServices(AppScope *scope, EmbyApi *api, QQuickWindow *window,
                                       PlaybackInfoPrefetchService *prefetch = nullptr);

// Connects a page's remote-command controller to the server's command bus:
// play state, general commands, display messages, server status, in that order.
std::function<QList<QMetaObject::Connection>(PlayerRemoteCommandController *)>
remoteCommandConnector(RemoteCommandBus &bus);

// Where the screenshot folder picker starts when no folder is remembered:
// the user's pictures folder, else the home folder.
QString defaultScreenshotFolder();

// Opens the folder picker over `window`, starting in `start` (when it is a
// folder, else in defaultScreenshotFolder()); none when cancelled. Throws
// PickerUnavailableError when no picker can be shown.
QCoro::Task<std::optional<QString>> pickFolder(QPointer<QQuickWindow> window, std::optional<QString> start);

} // namespace noxa
