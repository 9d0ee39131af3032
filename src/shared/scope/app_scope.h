#pragma once

#include "core/l10n/app_localizations.h"
#include "core/logging/app_logger.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QSettings>
#include <QWindow>
#include <QtQml/qqmlregistration.h>

#include <memory>

class QQmlEngine;
class QJSEngine;

namespace noxa {

class ActiveServerNotifier;
class BackdropNotifier;
class HomescreenConfigNotifier;
class LatestItemsFamily;
class SessionLibraries;
class PlaybackInfoPrefetchService;
class PendingStopReports;
class AddServerModeNotifier;
class AppDatabase;
class AppLoginServices;
class Clock;
class DisplaySettingsNotifier;
class CredentialStore;
class EmbyApi;
class MediaCacheService;
class ServerConfigNotifier;
class ServerConfigService;
class ServerConnectionManager;
class ServerNotifier;
class WebSocketEventHandler;
class WebSocketManager;
class LayoutModeNotifier;
class LocaleNotifier;
class ShellServices;
class UpdateCheckService;
class ExternalPlayerListNotifier;
class ShortcutSettings;
class UserNotifier;

// The root of the program's shared state. It owns every long-lived provider;
// pages reach them through the `AppScope` QML singleton (`AppScope.user`,
// `AppScope.locale`, ...) and C++ through the getters. The key-value store,
// the database and the clock are injected, so tests build a scope over a
// temporary folder and a fast clock.
class AppScope : public QObject {
    Q_OBJECT
    Q_MOC_INCLUDE("core/providers/layout_mode_provider.h")
    Q_MOC_INCLUDE("core/providers/locale_provider.h")
    Q_MOC_INCLUDE("modules/server/providers/user_provider.h")
    Q_MOC_INCLUDE("core/providers/add_server_mode_provider.h")
    Q_MOC_INCLUDE("core/settings/display_settings.h")
    Q_MOC_INCLUDE("core/providers/homescreen_config_provider.h")
    Q_MOC_INCLUDE("core/providers/backdrop_provider.h")
    Q_MOC_INCLUDE("shared/widgets/shell_services.h")
    Q_MOC_INCLUDE("core/services/update_check_service.h")
    Q_MOC_INCLUDE("core/settings/external_player.h")
    QML_NAMED_ELEMENT(AppScope)
    QML_SINGLETON
    Q_PROPERTY(noxa::UserNotifier *user READ user CONSTANT)
    Q_PROPERTY(noxa::LocaleNotifier *locale READ locale CONSTANT)
    Q_PROPERTY(noxa::LayoutModeNotifier *layoutMode READ layoutMode CONSTANT)
    Q_PROPERTY(noxa::AddServerModeNotifier *addServerMode READ addServerMode CONSTANT)
    Q_PROPERTY(noxa::DisplaySettingsNotifier *displaySettings READ displaySettings CONSTANT)
    Q_PROPERTY(noxa::HomescreenConfigNotifier *homescreenConfig READ homescreenConfig CONSTANT)
    Q_PROPERTY(noxa::BackdropNotifier *backdrop READ backdrop CONSTANT)
    Q_PROPERTY(noxa::ShellServices *shell READ shell CONSTANT)
    Q_PROPERTY(noxa::UpdateCheckService *updates READ updates CONSTANT)
    Q_PROPERTY(noxa::ExternalPlayerListNotifier *externalPlayers READ externalPlayers CONSTANT)
    Q_PROPERTY(bool tvMode READ tvMode NOTIFY tvModeChanged)
    Q_PROPERTY(bool fullscreen READ fullscreen WRITE setFullscreen NOTIFY fullscreenChanged)

public:
    // Without a credential store the platform's secure store is used.
    AppScope(std::shared_ptr<QSettings> settings, std::shared_ptr<AppDatabase> database,
             std::shared_ptr<Clock> clock, QObject *parent = nullptr,
             std::shared_ptr<CredentialStore> credentials = nullptr);
    ~AppScope() override;

    // The scope QML engines created from now on see as `AppScope`.
    static void setCurrent(AppScope *scope);
    static AppScope *current();
    static AppScope *create(QQmlEngine *, QJSEngine *);

    const std::shared_ptr<QSettings> &settings() const { return m_settings; }
    const std::shared_ptr<AppDatabase> &database() const { return m_database; }
    const std::shared_ptr<Clock> &clock() const { return m_clock; }
    ShortcutSettings &shortcutSettings() const { return *m_shortcuts; }

    UserNotifier *user() const { return m_user; }
    AddServerModeNotifier *addServerMode() const { return m_addServerMode; }
    DisplaySettingsNotifier *displaySettings() const { return m_displaySettings; }
    const std::shared_ptr<CredentialStore> &credentials() const { return m_credentials; }
    // The one media server client, re-pointed when a server is chosen.
    EmbyApi *embyApi() const { return m_embyApi; }
    const std::shared_ptr<MediaCacheService> &cacheService() const { return m_cacheService; }
    WebSocketManager *webSocketManager() const { return m_webSocketManager; }
    WebSocketEventHandler *webSocketEventHandler() const { return m_eventHandler; }
    const std::shared_ptr<ServerConfigService> &serverConfigService() const { return m_serverConfigService; }
    ServerConfigNotifier *serverConfigs() const { return m_serverConfigs; }
    ActiveServerNotifier *activeServer() const { return m_activeServer; }
    ServerNotifier *server() const { return m_server; }
    ServerConnectionManager *serverConnectionManager() const { return m_connectionManager; }
    AppLoginServices *loginServices() const { return m_loginServices; }
    // The home configuration of the signed-in user (reloaded when the user changes).
    HomescreenConfigNotifier *homescreenConfig() const { return m_homescreenConfig; }
    // The latest items per library, shared by every view that shows them.
    LatestItemsFamily *latestItems() const { return m_latestItems; }
    // The signed-in user's libraries, loaded at sign-in for the whole session.
    SessionLibraries *sessionLibraries() const { return m_sessionLibraries; }
    // The program's one playback-information prefetcher: every play button
    // hands the player what it returns.
    PlaybackInfoPrefetchService *playbackInfoPrefetch() const { return m_prefetch; }
    // Stop reports the server did not take, sent again once it answers.
    PendingStopReports *pendingStopReports() const { return m_pendingStops; }
    // The rotating page background.
    BackdropNotifier *backdrop() const { return m_backdrop; }
    // What the window frame and the shared widgets read and do.
    ShellServices *shell() const { return m_shell; }
    // The newest release on the release site, when it differs from this build.
    UpdateCheckService *updates() const { return m_updates; }
    ExternalPlayerListNotifier *externalPlayers() const { return m_externalPlayers; }

    // The device identity the client sends: stored values, made once when missing.
    static QString getOrCreateDeviceId(QSettings &settings);
    static QString getOrCreateDeviceName(QSettings &settings);
    // The machine's host name, or "Linux Device" when it has none.
    static QString defaultDeviceName();
    LocaleNotifier *locale() const { return m_locale; }
    LayoutModeNotifier *layoutMode() const { return m_layoutMode; }

    // TV when the layout mode provider says "tv" or the process-wide mode read
    // at start-up does.
    bool tvMode() const;

    // Whether the window is in full screen, as the program last set or saw it.
    bool fullscreen() const { return m_fullscreen; }
    void setFullscreen(bool on);
    // Reads the window's state afresh, switches to the opposite and records it.
    Q_INVOKABLE void toggleWindowFullscreen(QWindow *window);
    // From now on the flag follows `window`'s real state, whoever changes it
    // (the player's own window toggle, the window manager), so the next
    // toggle always flips what the user sees.
    void followWindow(QWindow *window);

    // Async providers report a failed load here; it is logged as the failure
    // of that provider and changes nothing about the provider's own state.
    static void reportProviderFailure(const QString &provider, const QString &error,
                                      const std::optional<StackTrace> &stack = std::nullopt);

    // The home page is on screen. A sign-in restored at start-up has not met
    // its server yet: probe the active server once, which opens the event
    // socket, so remote commands and library refreshes work after a restart.
    Q_INVOKABLE void homeShown() { connectRestoredSession(); }
    QCoro::Task<> connectRestoredSession();

    // Texts follow the locale: the table is swapped and `engine` retranslated.
    void attachEngine(QQmlEngine *engine);

signals:
    // Server events ask the home lists to load again.
    void librariesInvalidated();
    void resumeItemsInvalidated();
    void latestItemsInvalidated();
    void heroItemsInvalidated();
    // An item's favourite or played mark may have changed: made through the
    // client (any page, a playback's stop) or told by the server.
    void favoritesInvalidated();
    void tvModeChanged();
    void fullscreenChanged();

private:
    // Every provider is made through here, so creation and disposal are
    // logged the same way for all of them.
    template <typename T, typename... Args> T *makeProvider(Args &&...args);
    void applyTheme();
    void loadServersGuarded();

    std::shared_ptr<QSettings> m_settings;
    std::shared_ptr<AppDatabase> m_database;
    std::shared_ptr<Clock> m_clock;
    std::unique_ptr<ShortcutSettings> m_shortcuts;
    std::shared_ptr<CredentialStore> m_credentials;
    EmbyApi *m_embyApi = nullptr;
    std::shared_ptr<MediaCacheService> m_cacheService;
    WebSocketManager *m_webSocketManager = nullptr;
    WebSocketEventHandler *m_eventHandler = nullptr;
    std::shared_ptr<ServerConfigService> m_serverConfigService;
    ServerConfigNotifier *m_serverConfigs = nullptr;
    ActiveServerNotifier *m_activeServer = nullptr;
    ServerNotifier *m_server = nullptr;
    ServerConnectionManager *m_connectionManager = nullptr;
    AppLoginServices *m_loginServices = nullptr;
    AddServerModeNotifier *m_addServerMode = nullptr;
    DisplaySettingsNotifier *m_displaySettings = nullptr;
    HomescreenConfigNotifier *m_homescreenConfig = nullptr;
    LatestItemsFamily *m_latestItems = nullptr;
    SessionLibraries *m_sessionLibraries = nullptr;
    PlaybackInfoPrefetchService *m_prefetch = nullptr;
    PendingStopReports *m_pendingStops = nullptr;
    BackdropNotifier *m_backdrop = nullptr;
    UserNotifier *m_user = nullptr;
    LocaleNotifier *m_locale = nullptr;
    LayoutModeNotifier *m_layoutMode = nullptr;
    ShellServices *m_shell = nullptr;
    UpdateCheckService *m_updates = nullptr;
    ExternalPlayerListNotifier *m_externalPlayers = nullptr;
    Translations *m_translations = nullptr;
    bool m_fullscreen = false;
    bool m_tv = false;
};

} // namespace noxa
