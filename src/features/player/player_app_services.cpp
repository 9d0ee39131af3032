/*
 * Fills the service table a player page works with from the program's own parts: engine and video
 * item, server, clock, toasts, folder picker, full screen, shortcuts and remote commands. The
 * lambdas run long after playerAppServices() has returned, so those that need the scope or the
 * window hold them as QPointers. Remote commands go through remoteCommandConnector(), which ties a
 * controller to the bus and returns the connections so that they can be dropped later.
 */
#include "features/player/player_app_services.h"

#include "core/services/emby_toast.h"
#include "shared/widgets/file_picker.h"
#include "core/logging/app_logger.h"
#include "shared/scope/app_scope.h"
#include "core/settings/display_settings.h"
#include "core/shortcuts/app_shortcut_manager.h"
#include "core/shortcuts/shortcut_settings.h"
#include "core/websocket/remote_command_bus.h"
#include "features/player/emby_player_server.h"
#include "features/player/fullscreen_manager.h"
#include "features/player/mpv_engine.h"
#include "features/player/mpv_video_item.h"

#include <QDir>
#include <QFileInfo>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QUrl>

namespace noxa {

QString defaultScreenshotFolder() {
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    // writableLocation() can return an empty string or a folder that does not exist, so both are
    // checked before the path is used.
    if (!pictures.isEmpty() && QFileInfo(pictures).isDir())
        return pictures;
    return QDir::homePath();
}

// The parameters are taken by value because the coroutine is suspended while the picker is open,
// and references could dangle by then. The window is a QPointer for the same reason: it may close
// in the meantime.
QCoro::Task<std::optional<QString>> pickFolder(QPointer<QQuickWindow> window, std::optional<QString> start) {
    // Without a folder of its own the picker would show the program's working
    // folder, which is no place a user keeps pictures.
    if (!start || start->isEmpty() || !QFileInfo(*start).isDir())
        start = defaultScreenshotFolder();
    const PickOutcome outcome = co_await FilePicker::pick(window, FilePicker::Folder, QString(), {}, start);
    switch (outcome.kind) {
    case PickOutcome::Chosen:
        // A choice that names no folder here is told by the caller, never
        // taken for a cancel.
        co_return outcome.url.isLocalFile() ? outcome.url.toLocalFile() : QString();
    case PickOutcome::Cancelled: co_return std::nullopt;
    case PickOutcome::Unavailable: break;
    }
    // Chosen and Cancelled have returned by now, so this is the path for Unavailable. Throwing
    // keeps a missing picker apart from a cancel, which gives nullopt.
    throw PickerUnavailableError(FilePicker::unavailableText(FilePicker::Folder));
}

std::function<QList<QMetaObject::Connection>(PlayerRemoteCommandController *)>
remoteCommandConnector(RemoteCommandBus &bus) {
    // The returned function may be called after the bus is gone; the QPointer then makes it return
    // an empty list.
    QPointer<RemoteCommandBus> source(&bus);
    return [source](PlayerRemoteCommandController *controller) {
        // The bus is both sender and context object of these connections, so Qt ends them with the
        // bus but not with the controller. The list is the only means handed out to cut them
        // earlier, so the caller must keep it.
        QList<QMetaObject::Connection> connections;
        if (!source || !controller)
            return connections;
        // The controller lives no longer than its page; dispose() drops these
        // connections before it goes, so capturing the raw pointer is safe.
        connections << QObject::connect(source, &RemoteCommandBus::playstateCommands, source,
                                        [controller](const RemotePlaystateCommand &c) {
                                            controller->handlePlaystate(c.command, c.seekPositionTicks);
                                        });
        connections << QObject::connect(source, &RemoteCommandBus::generalCommands, source,
                                        [controller](const RemoteGeneralCommand &c) {
                                            controller->handleGeneral(c.name, c.arguments);
                                        });
        connections << QObject::connect(source, &RemoteCommandBus::displayMessages, source,
                                        [controller](const RemoteDisplayMessage &m) {
                                            controller->handleDisplayMessage(m.header, m.text);
                                        });
        connections << QObject::connect(source, &RemoteCommandBus::serverStatusEvents, source,
                                        [controller](const ServerStatusEvent &e) {
                                            // The bus and the controller use separate enums, so
                                            // the values are mapped one by one. The initial value
                                            // stands for a type that matches none of the cases.
                                            RemoteServerStatus status = RemoteServerStatus::restarting;
                                            switch (e.type) {
                                            case ServerStatusType::restarting:
                                                status = RemoteServerStatus::restarting;
                                                break;
                                            case ServerStatusType::shuttingDown:
                                                status = RemoteServerStatus::shuttingDown;
                                                break;
                                            case ServerStatusType::restartRequired:
                                                status = RemoteServerStatus::restartRequired;
                                                break;
                                            }
                                            controller->handleServerStatus(status);
                                        });
        return connections;
    };
}

PlayerPage::Services playerAppServices(AppScope *scope, EmbyApi *api, QQuickWindow *window,
                                       PlaybackInfoPrefetchService *prefetch) {
    PlayerPage::Services s;
    s.prefetch = prefetch;
    // QPointers turn null when their object is destroyed, so a lambda called late can tell that
    // the scope or window is gone.
    QPointer<AppScope> sc(scope);
    QPointer<QQuickWindow> win(window);
    s.createEngine = [] { return std::unique_ptr<PlayerEngine>(std::make_unique<MpvEngine>()); };
    s.createVideoItem = [](PlayerEngine *engine) -> QQuickItem * {
        auto *item = new MpvVideoItem;
        // For an engine that is not an MpvEngine the cast gives null, and the item is left without
        // a handle and draws nothing. The item has no parent yet, so the caller has to place and
        // own it.
        item->setEngine(qobject_cast<MpvEngine *>(engine));
        return item;
    };
    s.server = std::make_shared<EmbyPlayerServer>(api);
    // Without a scope the clock keeps the default that Services gives it.
    if (scope)
        s.clock = scope->clock();
    s.toast = [](PlayerToastKind kind, const QString &text, const QString &secondary) {
        auto &toast = EmbyToast::instance();
        switch (kind) {
        case PlayerToastKind::Info:
            // showInfo() is given one text here, so the second is joined to it: "Saved" and
            // "a.png" become "Saved — a.png".
            toast.showInfo(secondary.isEmpty() ? text : text + QStringLiteral(" — ") + secondary);
            break;
        case PlayerToastKind::Success: toast.showSuccess(text, secondary); break;
        case PlayerToastKind::Warning: toast.showWarning(text, secondary); break;
        case PlayerToastKind::Error: toast.showError(text, secondary); break;
        case PlayerToastKind::Plain: toast.show(text, EmbyToast::Options{}.withSecondaryText(secondary)); break;
        }
    };
    // `start` is copied into the coroutine, so the caller's reference need not outlive this call.
    s.pickFolder = [win](const std::optional<QString> &start) { return pickFolder(win, start); };
    s.isTvMode = [sc] { return sc && sc->tvMode(); };
    // The settings pointer is tested as well as the scope; if either is null the answer is false.
    s.showLogoAsTitle = [sc] { return sc && sc->displaySettings() && sc->displaySettings()->showLogoAsTitle(); };
    s.isFullscreen = [sc] { return sc && sc->fullscreen(); };
    s.setFullscreen = [sc, win](bool on) {
        if (on)
            FullscreenManager::enterFullscreen(win, sc);
        else
            FullscreenManager::exitFullscreen(win, sc);
    };
    s.toggleWindowFullscreen = [win] { WindowFullscreenHandler::toggle(win); };
    // A coroutine lambda reads its captures from the lambda object, not from its own frame. The
    // body reaches co_return without a co_await; one added before a use of `sc` would require the
    // lambda object to live that long. With the scope gone the default settings are returned.
    s.loadShortcutSettings = [sc]() -> QCoro::Task<PlayerShortcutHandler::Settings> {
        PlayerShortcutHandler::Settings settings;
        if (sc) {
            const ShortcutSettings &store = sc->shortcutSettings();
            settings.seekDuration = store.getSeekDuration();
            settings.volumeStep = store.getVolumeStep();
            settings.bindings = store.getAllBindings();
        }
        co_return settings;
    };
    s.connectRemoteCommands = remoteCommandConnector(RemoteCommandBus::instance());
    s.setMediaKeyHandler = [](std::function<void(MediaKeyType)> handler) {
        // This is a single slot: the latest handler replaces the one before it.
        AppShortcutManager::instance().onMediaKey = std::move(handler);
    };
    return s;
}

} // namespace noxa
