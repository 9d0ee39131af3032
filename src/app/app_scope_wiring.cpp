// The composition root: the one place that makes the program's long-lived
// services and wires them to each other. Everything else reads them through
// AppScope (shared/scope/app_scope.h).
#include "shared/scope/app_scope.h"

#include "core/cache/app_database.h"
#include "core/logging/app_logger.h"
#include "core/providers/layout_mode_provider.h"
#include "core/providers/locale_provider.h"
#include "core/shortcuts/shortcut_settings.h"
#include "core/theme/app_theme.h"
#include "core/utils/clock.h"
#include "core/utils/responsive_utils.h"
#include "modules/server/providers/user_provider.h"
#include "core/api/emby_api.h"
#include "core/cache/media_cache_service.h"
#include "core/providers/add_server_mode_provider.h"
#include "core/providers/backdrop_provider.h"
#include "features/home/home_provider.h"
#include "features/player/player_app_services.h"
#include "features/player/player_launcher.h"
#include "core/providers/homescreen_config_provider.h"
#include "core/services/pending_stop_reports.h"
#include "core/services/playback_info_prefetch_service.h"
#include "core/settings/display_settings.h"
#include "core/websocket/remote_command_bus.h"
#include "core/websocket/web_socket_event_handler.h"
#include "core/websocket/web_socket_manager.h"
#include "modules/server/providers/app_login_services.h"
#include "modules/server/providers/server_providers.h"
#include "modules/server/services/credential_store.h"
#include "modules/server/services/server_config_service.h"
#include "shared/widgets/shell_services.h"
#include "core/services/update_check_service.h"
#include "core/settings/external_player.h"

#include <QQuickItem>
#include <QSettings>

namespace noxa {

// Builds a provider with this scope appended as the last constructor argument, so T needs a
// trailing parent parameter. The scope then owns the object and callers keep a plain pointer.
template <typename T, typename... Args> T *AppScope::makeProvider(Args &&...args) {
    auto *provider = new T(std::forward<Args>(args)..., this);
    // Keeps the part after the last "::", so noxa::UserNotifier is logged as UserNotifier.
    const QString label = QString::fromLatin1(T::staticMetaObject.className()).section(QLatin1String("::"), -1);
    AppLogger::general().debug(QStringLiteral("Provider initialized: ") + label);
    // The label is captured by value because destroyed is emitted from the QObject destructor,
    // when the T part of the provider is already gone and can't be asked for its name.
    connect(provider, &QObject::destroyed, [label] {
        AppLogger::general().debug(QStringLiteral("Provider disposed: ") + label);
    });
    return provider;
}

// Services are made in order of need: a pointer passed by value must already be set, while a
// lambda that captures this reads the member when it is called and may name a service made further
// down. Moving a block means checking which of the two it uses. Without a credential store from
// the caller, the keychain one is used. The shortcuts read m_settings, as the parameter has been
// moved from by then.
AppScope::AppScope(std::shared_ptr<QSettings> settings, std::shared_ptr<AppDatabase> database,
                   std::shared_ptr<Clock> clock, QObject *parent, std::shared_ptr<CredentialStore> credentials)
    : QObject(parent), m_settings(std::move(settings)), m_database(std::move(database)), m_clock(std::move(clock)),
      m_shortcuts(std::make_unique<ShortcutSettings>(m_settings)),
      m_credentials(credentials ? std::move(credentials) : std::make_shared<KeychainCredentialStore>()) {
    // The options are handed over at construction, so the clock and the stored limits have to be
    // filled in before the client is made.
    EmbyApiOptions apiOptions;
    apiOptions.clock = m_clock;
    apiOptions.readLimits(*m_settings);
    m_embyApi = new EmbyApi(getOrCreateDeviceId(*m_settings), getOrCreateDeviceName(*m_settings), QString(),
                            apiOptions, this);
    // The database may be null. The cache service then stays null too, and the event handler below
    // is given that null pointer.
    if (m_database)
        m_cacheService = std::make_shared<MediaCacheService>(m_database);
    m_webSocketManager = new WebSocketManager(m_clock, this);
    // The callbacks mostly emit this scope's own signals, so the handler needs no pointer to the
    // providers that hold the data. Those connect further down, once they exist.
    m_eventHandler = new WebSocketEventHandler(
        m_webSocketManager, m_cacheService, RemoteCommandBus::instance(),
        {[this] {
             emit librariesInvalidated();
             emit resumeItemsInvalidated();
             emit latestItemsInvalidated();
             emit heroItemsInvalidated();
             emit favoritesInvalidated();
         },
         [this] {
             emit resumeItemsInvalidated();
             emit favoritesInvalidated();
         },
         [this] {
             emit resumeItemsInvalidated();
             emit favoritesInvalidated();
         },
         [this] { m_user->invalidate(); },
         [api = QPointer<EmbyApi>(m_embyApi)]() -> std::optional<QString> {
             // Guarded by a QPointer, so a call after the client is gone answers "no user" instead
             // of reading freed memory.
             return api ? api->userId : std::nullopt;
         }},
        m_clock, this);
    // One service instance is shared by the server list, the active server and the connection
    // manager, so all three work on the same stored configuration.
    m_serverConfigService = std::make_shared<ServerConfigService>(m_settings, m_credentials);
    m_serverConfigs = makeProvider<ServerConfigNotifier>(m_serverConfigService);
    m_activeServer = makeProvider<ActiveServerNotifier>(m_serverConfigService);
    m_addServerMode = makeProvider<AddServerModeNotifier>();

    m_displaySettings = makeProvider<DisplaySettingsNotifier>(m_settings, m_embyApi,
                                                              [this] { emit latestItemsInvalidated(); });
    m_displaySettings->load();

    UserNotifier::Deps userDeps;
    userDeps.settings = m_settings;
    userDeps.api = m_embyApi;
    userDeps.credentials = m_credentials;
    userDeps.sockets = m_webSocketManager;
    // Looked up when called, but m_displaySettings is already made and loaded here, so even a
    // sign-in restored during this constructor finds it.
    userDeps.afterSignIn = [this] { return m_displaySettings->loadHidePlayedInLatestFromServer(); };
    userDeps.afterSocketOpened = [this] {
        m_webSocketManager->startMessageListener();
        m_eventHandler->startListening();
    };
    m_user = makeProvider<UserNotifier>(std::move(userDeps));
    // The client was made before the user notifier and is given no pointer to it, so a rejected
    // sign-in travels as a signal.
    connect(m_embyApi, &EmbyApi::signInRejected, m_user, &UserNotifier::expireSignIn);
    connect(m_embyApi, &EmbyApi::userDataChanged, this, &AppScope::favoritesInvalidated);
    connect(m_serverConfigs, &ServerConfigNotifier::notSaved, m_user, &UserNotifier::tellNotRemembered);
    connect(m_activeServer, &ActiveServerNotifier::notSaved, m_user, &UserNotifier::tellNotRemembered);

    m_latestItems = makeProvider<LatestItemsFamily>(m_embyApi);
    // Completes the path from a server event: the handler's callback emits latestItemsInvalidated
    // on the scope, and the family then drops its lists.
    connect(this, &AppScope::latestItemsInvalidated, m_latestItems, &LatestItemsFamily::invalidateAll);
    m_homescreenConfig = makeProvider<HomescreenConfigNotifier>(m_embyApi, [this] { emit librariesInvalidated(); });
    // Another user (or server) must never see the previous one's sections.
    connect(m_user, &UserNotifier::stateChanged, m_homescreenConfig, &HomescreenConfigNotifier::userChanged);
    m_sessionLibraries = makeProvider<SessionLibraries>(this);
    QPointer<EmbyApi> api = m_embyApi;
    // The supplier returns null once the client is deleted. Children die in creation order, so the
    // client goes before this service does.
    m_prefetch = makeProvider<PlaybackInfoPrefetchService>([api]() -> EmbyApi * { return api.data(); }, m_clock);
    // Kept stop reports go out whenever the server shows it is back: a
    // successful request (the keeper listens to the client itself) or the
    // event socket connecting again.
    m_pendingStops = makeProvider<PendingStopReports>(m_settings, m_embyApi);
    // With m_pendingStops as the context object, the connection ends when the keeper dies, so the
    // captured plain pointer is not used after that.
    connect(m_webSocketManager, &WebSocketManager::connectionStateChanged, m_pendingStops,
            [stops = m_pendingStops](WebSocketManager::ConnectionState state) {
                if (state == WebSocketManager::ConnectionState::connected)
                    stops->flush();
            });
    BackdropNotifier::Deps backdropDeps;
    backdropDeps.api = m_embyApi;
    backdropDeps.settings = m_settings;
    backdropDeps.signedIn = [this] { return m_user && m_user->isLoggedIn(); };
    m_backdrop = makeProvider<BackdropNotifier>(std::move(backdropDeps));

    ServerNotifier::Deps serverDeps;
    serverDeps.api = m_embyApi;
    serverDeps.sockets = m_webSocketManager;
    serverDeps.deviceId = [this] { return m_settings->value(QStringLiteral("device_id")).toString(); };
    serverDeps.startEventHandler = [this] { m_eventHandler->startListening(); };
    m_server = makeProvider<ServerNotifier>(std::move(serverDeps));
    m_connectionManager = makeProvider<ServerConnectionManager>(m_serverConfigService, m_embyApi, m_user, m_activeServer);
    // The six pointers are copied as they stand now, so all of them must be made before this line.
    m_loginServices = new AppLoginServices(
        {m_serverConfigs, m_activeServer, m_server, m_user, m_addServerMode, m_embyApi}, this);
    // Pages reach the services through ServerListAccess::current(); a test that
    // installed stand-ins first keeps them.
    if (!ServerListAccess::current())
        ServerListAccess::setCurrent(m_loginServices);
    // A change of active server reloads the list and also resets the home sections, since a switch
    // of server need not come with a change of the user's state.
    connect(m_activeServer, &ActiveServerNotifier::activeServerChanged, this, &AppScope::loadServersGuarded);
    connect(m_activeServer, &ActiveServerNotifier::activeServerChanged, m_homescreenConfig,
            &HomescreenConfigNotifier::userChanged);

    // The stored list and the saved sign-in; both finish at once when the
    // stores answer synchronously, so the first frame already knows.
    loadServersGuarded();
    // Runs after the connections above, so a state change emitted during the restore reaches its
    // listeners. The locale, shell and update providers are not made yet, so nothing set off here
    // may rely on them.
    m_user->build();
    m_locale = makeProvider<LocaleNotifier>(m_settings);
    m_layoutMode = makeProvider<LayoutModeNotifier>();
    m_translations = new Translations(this);
    // The starting language needs this direct call: the connection below catches later changes
    // only.
    m_translations->apply(m_locale->language());
    connect(m_locale, &LocaleNotifier::localeAboutToChange, this, [this] { m_translations->apply(m_locale->language()); });

    m_shell = makeProvider<ShellServices>(this);
    // The shell gets the player as a callback and so needs no knowledge of how it is launched. An
    // episode with parentIndexNumber 2 and indexNumber 5 opens as season 2, episode 5; a missing
    // number leaves that parameter at its default.
    m_shell->setPlayerOpener([this](QObject *navigator, const MediaItem &episode, const QString &seriesId) {
        PlayerPage::Params params;
        params.itemId = episode.id;
        params.seriesId = seriesId;
        if (episode.parentIndexNumber)
            params.seasonNumber = int(*episode.parentIndexNumber);
        if (episode.indexNumber)
            params.episodeNumber = int(*episode.indexNumber);
        params.item = episode;
        auto *window = qobject_cast<QQuickItem *>(navigator)->window();
        auto *page = PlayerLauncher::open(navigator, params, playerAppServices(this, m_embyApi, window));
        // The home may lie under whatever page asked for the next episode.
        if (page)
            PlayerLauncher::whenClosed(page, this, [this] { home::refreshAfterPlayback(this); });
        // Tells the caller whether a player page was opened; with no page there is also no refresh
        // to wait for.
        return page != nullptr;
    });
    m_updates = makeProvider<UpdateCheckService>(m_settings);
    m_externalPlayers = makeProvider<ExternalPlayerListNotifier>(m_settings);

    m_tv = tvMode();
    // Either source of a layout change leads to applyTheme. The mode at start is set directly
    // below, as these connections see later changes only.
    connect(m_layoutMode, &LayoutModeNotifier::modeChanged, this, &AppScope::applyTheme);
    connect(ResponsiveUtils::instance(), &ResponsiveUtils::layoutModeChanged, this, &AppScope::applyTheme);
    AppTheme::instance()->setTvMode(m_tv);
}

// Starts the load and returns without waiting for it. The pointer is a coroutine parameter, not a
// capture: parameters are copied into the coroutine frame, while the lambda object dies at the end
// of this statement and its captures would dangle after the first suspension. Nobody awaits the
// task, so exceptions are caught and logged inside it.
void AppScope::loadServersGuarded() {
    [](QPointer<ServerConfigNotifier> servers) -> QCoro::Task<> {
        try {
            co_await servers->load();
        } catch (const std::exception &e) {
            AppLogger::general().error(QString::fromUtf8("Uncaught error in zone"), QString::fromUtf8(e.what()));
        }
    }(m_serverConfigs);
}

AppScope::~AppScope() {
    if (ServerListAccess::current() == m_loginServices)
        ServerListAccess::setCurrent(nullptr);
    if (current() == this)
        setCurrent(nullptr);
    // The event socket goes first, while everything else still lives: its end
    // resumes a sign-in or probe waiting for it, which then reports to the
    // pages, and they read the client. Children would otherwise die in the
    // order they were made, the client before the socket.
    delete m_eventHandler;
    m_eventHandler = nullptr;
    delete m_webSocketManager;
    m_webSocketManager = nullptr;
}

} // namespace noxa
