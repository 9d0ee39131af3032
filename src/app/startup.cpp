#include "app/startup.h"

#include "app/mapped_cache_guard.h"
#include "app/shader_cache_guard.h"

#include "core/settings/playback_settings.h"
#include "core/settings/subtitle_settings.h"
#include "core/settings/settings_writes.h"
#include "core/services/emby_toast.h"

#include "core/cache/app_database.h"
#include "core/cache/emby_image_cache_manager.h"
#include "core/logging/app_logger.h"
#include "shared/scope/app_scope.h"
#include "core/shortcuts/app_shortcut_manager.h"
#include "core/utils/clock.h"
#include "core/utils/heap_release.h"
#include "core/utils/owner_only.h"
#include "core/utils/program_exit.h"
#include "core/utils/responsive_utils.h"
#include "core/mpv/mpv_probe.h"
#include "features/player/player_quit_guard.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QQuickView>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QScreen>
#include <QStandardPaths>
#include <QFileInfo>
#include <QTimer>

#include <cstdio>
#include <exception>
#include <memory>

#include <unistd.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace noxa {
namespace {

const QString kZoneError = QStringLiteral("Uncaught error in zone");

void logZoneError(const QString &what) { AppLogger::general().error(kZoneError, what, NOXA_HERE); }

// The guarded zone of the running program: an exception that escapes an event
// handler is logged instead of taking the process down.
class GuardedApplication : public QGuiApplication {
public:
    using QGuiApplication::QGuiApplication;
    bool notify(QObject *receiver, QEvent *event) override {
        try {
            return QGuiApplication::notify(receiver, event);
        } catch (const std::exception &e) {
            logZoneError(QString::fromUtf8(e.what()));
        } catch (...) {
            logZoneError(QStringLiteral("unknown exception"));
        }
        return false;
    }
};

// Last resort for exceptions nobody caught (a detached task, a destructor).
void onTerminate() {
    QString what = QStringLiteral("unknown");
    if (auto e = std::current_exception()) {
        try {
            std::rethrow_exception(e);
        } catch (const std::exception &ex) {
            what = QString::fromUtf8(ex.what());
        } catch (...) {
        }
    }
    AppLogger::general().fatal(QStringLiteral("std::terminate error"), what, NOXA_HERE);
    std::abort();
}

// Start-up frees much of what it allocated (the QML type loading on this
// thread, the rasteriser's shader compiles on the render thread), but the
// allocator keeps those pages. Once the first page has settled they are
// handed back, so the idle program does not hold them.
void releaseFreedHeapWhenSettled(QQuickWindow *view) {
#if defined(__GLIBC__)
    QObject::connect(view, &QQuickWindow::frameSwapped, view, [view] {
        QTimer::singleShot(std::chrono::seconds(1), view, [] { malloc_trim(0); });
    }, Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
#else
    Q_UNUSED(view);
#endif
}

} // namespace

bool runGuarded(const QList<StartupStep> &steps, QStringList *completed) {
    for (const auto &step : steps) {
        try {
            step.run();
        } catch (const std::exception &e) {
            logZoneError(QStringLiteral("%1: %2").arg(step.name, QString::fromUtf8(e.what())));
            return false;
        } catch (...) {
            logZoneError(step.name);
            return false;
        }
        if (completed)
            completed->append(step.name);
    }
    return true;
}

Startup::Startup(StartupOptions options, std::shared_ptr<CredentialStore> credentials)
    : m_options(std::move(options)), m_credentials(std::move(credentials)) {}

Startup::~Startup() {
    // The view's QML reads the scope: tear the view down first.
    m_quitGuard.reset();
    m_view.reset();
    m_imageNamFactory.reset();
    m_scope.reset();
}

std::shared_ptr<QSettings> Startup::settings() {
    if (!m_settings) {
        QString keptAs;
        m_settings = m_options.settings ? m_options.settings
                                        : openSettings([] { return std::make_shared<QSettings>(); }, &keptAs);
        // Server addresses, user ids and what was played: the user's alone.
        makeOwnerOnlyFile(m_settings->fileName());
        if (!keptAs.isEmpty())
            m_notices.append({QCoreApplication::translate("Startup", "Settings could not be read; defaults apply"),
                              QCoreApplication::translate("Startup", "The old file was kept as %1").arg(keptAs)});
    }
    return m_settings;
}

QStringList Startup::unsavedPlaces() const {
    QStringList places;
    if (m_settings && !canWriteIn(QFileInfo(m_settings->fileName()).absolutePath()))
        places << QCoreApplication::translate("Startup", "settings (%1)").arg(QFileInfo(m_settings->fileName()).absolutePath());
    if (m_database && m_database->isInMemory())
        places << QCoreApplication::translate("Startup", "cache (%1)").arg(QFileInfo(m_database->path()).absolutePath());
    const QString artwork = EmbyImageCacheManager::cacheDirectory();
    if (!canWriteIn(artwork))
        places << QCoreApplication::translate("Startup", "artwork (%1)").arg(artwork);
    return places;
}

void Startup::tellNotices() {
    if (!m_options.shaderCacheOffFolder.isEmpty()) {
        AppLogger::storage().warning(QStringLiteral("缓存文件夹无法写入或空间不足，已关闭着色器磁盘缓存"),
                                     m_options.shaderCacheOffFolder);
        m_notices.append({QCoreApplication::translate("Startup", "Shader caching is off"),
                          QCoreApplication::translate("Startup",
                                                      "The cache folder %1 cannot be written or is full: "
                                                      "pages may take a little longer to appear.")
                              .arg(m_options.shaderCacheOffFolder)});
    }
    const QStringList places = unsavedPlaces();
    if (!places.isEmpty()) {
        AppLogger::storage().warning(QStringLiteral("无法写入的文件夹"), places.join(QStringLiteral(", ")));
        m_notices.append({QCoreApplication::translate("Startup", "Some data cannot be saved on this computer"),
                          places.join(QStringLiteral(", "))});
    }
    // Queued now, drawn by the window's toast host once it shows.
    for (const auto &[message, detail] : std::as_const(m_notices))
        EmbyToast::instance().show(message, EmbyToast::Options{}
                                                .withSecondaryText(detail)
                                                .withIcon(EmbyToast::kWarning)
                                                .withDuration(std::chrono::seconds(6)));
}

QList<StartupStep> Startup::steps() {
    return {
        {QStringLiteral("loggers"),
         [] {
             AppLogger::init();
             AppLogger::general().info(QStringLiteral("应用启动"));
         }},
        {QStringLiteral("window manager"), [] {
             if (!QGuiApplication::primaryScreen())
                 throw std::runtime_error("no screen to show the window on");
         }},
        // Only what every engine needs of the process. The engine itself is
        // loaded and checked by the first play (noteMediaEngineStart): the
        // login and home pages never map libmpv and its dependencies.
        {QStringLiteral("media engine"), [] { prepareMediaEngineLocale(); }},
        {QStringLiteral("shortcut manager"),
         [this] {
             AppShortcutManager::instance().init(settings());
             AppLogger::general().info(QStringLiteral("AppShortcutManager 初始化完成"));
         }},
        {QStringLiteral("cache database"),
         [this] {
             const QString path = m_options.databasePath.isEmpty() ? AppDatabase::defaultPath() : m_options.databasePath;
             m_database = std::make_shared<AppDatabase>(path);
             // Opens the file now rather than at the first real query.
             m_databaseProbe = m_database->submitScalar(QStringLiteral("SELECT 1"));
         }},
        {QStringLiteral("key-value store"),
         [this] {
             PlaybackSettingsStore::init(settings());
             SubtitleSettingsStore::init(settings());
         }},
        {QStringLiteral("layout mode"),
         [this] {
             ResponsiveUtils::setCurrentLayoutMode(
                 settings()->value(QStringLiteral("layout_mode"), QStringLiteral("auto")).toString());
         }},
        {QStringLiteral("window"),
         [this] {
             m_view = std::make_unique<QQuickView>();
             m_view->setTitle(QStringLiteral("Noxa"));
             // The program draws its own title bar (move, maximise, close).
             m_view->setFlags(Qt::Window | Qt::FramelessWindowHint);
             m_view->setColor(Qt::black);
             m_view->setResizeMode(QQuickView::SizeRootObjectToView);
             // 1280x800, but never larger than the screen: on a small one the
             // window would hang off its edges.
             const QRect screen = m_view->screen()->availableGeometry();
             const QSize size = QSize(1280, 800).boundedTo(screen.size());
             m_view->resize(size);
             m_view->setPosition(screen.center() - QPoint(size.width() / 2, size.height() / 2));
             if (m_options.showWindow) {
                 // Shown once the loop runs; start-up does not wait for it.
                 QTimer::singleShot(0, m_view.get(), [view = m_view.get()] {
                     view->show();
                     view->requestActivate();
                 });
             }
         }},
        {QStringLiteral("root"),
         [this] {
             auto clock = m_options.clock ? m_options.clock : Clock::system();
             m_scope = std::make_unique<AppScope>(settings(), m_database, clock, nullptr, m_credentials);
             AppScope::setCurrent(m_scope.get());
             m_scope->attachEngine(m_view->engine());
             m_scope->followWindow(m_view.get());
             // Quitting while a video plays ends its session first; the
             // window hides at once and the program quits after the report.
             m_quitGuard = std::make_unique<PlayerQuitGuard>(m_view.get(), [] { QCoreApplication::quit(); });
             // The interface's own ways out (the narrow form's second Back, the
             // TV drawer's Exit App) leave as the window's close button does:
             // through the guard above, then the last window's close. Queued,
             // so the QML handler that asked is through first.
             QObject::connect(m_view->engine(), &QQmlEngine::quit, m_view.get(), &QWindow::close, Qt::QueuedConnection);
             // Every network image of the interface goes through the artwork cache.
             m_imageNamFactory =
                 std::make_unique<EmbyImageNetworkAccessManagerFactory>(ArtworkLimits::fromSettings(*settings()));
             m_view->engine()->setNetworkAccessManagerFactory(m_imageNamFactory.get());
             m_view->setSource(QUrl(QStringLiteral("qrc:/qt/qml/Noxa/Main.qml")));
             if (m_view->status() != QQuickView::Ready)
                 throw std::runtime_error("the root user interface failed to load");
         }},
        {QStringLiteral("probes"),
         [this] {
             // Waits without running the event loop: nothing (the window's
             // show included) may happen before start-up is through.
             try {
                 m_databaseProbe.result().take();
             } catch (const std::exception &e) {
                 throw std::runtime_error(std::string("cache database: ") + e.what());
             }
         }},
        {QStringLiteral("notices"), [this] { tellNotices(); }},
    };
}

bool Startup::run() {
    auto list = steps();
    // The start-up benchmark asks for each step's share of the time.
    if (qEnvironmentVariableIsSet("NOXA_EXIT_AFTER_FIRST_FRAME")) {
        for (auto &step : list)
            step.run = [name = step.name, run = std::move(step.run)] {
                QElapsedTimer timer;
                timer.start();
                run();
                std::fprintf(stderr, "step %s: %lld ms\n", qPrintable(name), timer.elapsed());
            };
    }
    return runGuarded(list, &m_completed);
}

int runApplication(int argc, char *argv[]) {
    std::set_terminate(onTerminate);
    tuneHeapForLongSessions();
    // Without a session runtime folder (a bare X server) Qt warns and picks
    // one itself; pick the same private folder quietly.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QByteArray dir = "/tmp/runtime-" + QByteArray::number(uint(getuid()));
        if (QDir().mkpath(QString::fromLocal8Bit(dir)) &&
            QFile::setPermissions(QString::fromLocal8Bit(dir), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
            qputenv("XDG_RUNTIME_DIR", dir);
    }
    // The driver reads its cache switch when it loads, before any window.
    StartupOptions options;
    if (const ShaderCacheCheck shaderCache = guardShaderDiskCache(); shaderCache.disabled)
        options.shaderCacheOffFolder = shaderCache.folder;
    // Named first: Qt's cache folders, guarded below, lie under the name.
    QGuiApplication::setOrganizationName(QStringLiteral("Noxa"));
    QGuiApplication::setApplicationName(QStringLiteral("Noxa"));
    QGuiApplication::setApplicationVersion(QStringLiteral(NOXA_VERSION));
    // The check above sees the disk once; it may fill, turn read-only or go
    // away later, under files the driver has mapped.
    guardMappedCacheFiles(mappedCacheFolders());
    AppLogger::installQtMessageHandler();
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    GuardedApplication app(argc, argv);

    if (qEnvironmentVariableIsSet("NOXA_EXIT_AFTER_FIRST_FRAME"))
        std::fprintf(stderr, "application-ready-epoch-ms=%lld\n", QDateTime::currentMSecsSinceEpoch());
    Startup startup(std::move(options));
    if (!startup.run())
        return 1;

    // Start-up measurement: report the first frame's wall-clock time, then
    // quit, or stay idle (NOXA_REPORT_FIRST_FRAME) for a memory reading.
    const bool exitAfterFrame = qEnvironmentVariableIsSet("NOXA_EXIT_AFTER_FIRST_FRAME");
    if (exitAfterFrame) {
        // What happens between the end of start-up and the first frame.
        auto since = std::make_shared<QElapsedTimer>();
        since->start();
        const auto mark = [since](const char *what) {
            std::fprintf(stderr, "after start-up, %s: %lld ms\n", what, since->elapsed());
        };
        QQuickWindow *view = startup.view();
        QObject::connect(view, &QWindow::visibleChanged, &app, [mark] { mark("shown"); }, Qt::SingleShotConnection);
        QObject::connect(view, &QQuickWindow::sceneGraphInitialized, &app, [mark] { mark("scene graph ready"); },
                         Qt::ConnectionType(Qt::DirectConnection | Qt::SingleShotConnection));
        QObject::connect(view, &QQuickWindow::beforeSynchronizing, &app, [mark] { mark("first sync"); },
                         Qt::ConnectionType(Qt::DirectConnection | Qt::SingleShotConnection));
        QObject::connect(view, &QQuickWindow::beforeRendering, &app, [mark] { mark("first render"); },
                         Qt::ConnectionType(Qt::DirectConnection | Qt::SingleShotConnection));
        QObject::connect(view, &QQuickWindow::afterRendering, &app, [mark] { mark("rendered"); },
                         Qt::ConnectionType(Qt::DirectConnection | Qt::SingleShotConnection));
    }
    if (exitAfterFrame || qEnvironmentVariableIsSet("NOXA_REPORT_FIRST_FRAME")) {
        // Told from the render thread the moment the frame is out: the UI
        // thread may be busy with what follows it.
        QObject::connect(startup.view(), &QQuickWindow::frameSwapped, &app, [exitAfterFrame] {
            std::fprintf(stderr, "first-frame-epoch-ms=%lld\n", QDateTime::currentMSecsSinceEpoch());
            std::fflush(stderr);
            if (exitAfterFrame)
                QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        }, Qt::ConnectionType(Qt::DirectConnection | Qt::SingleShotConnection));
    }

    releaseFreedHeapWhenSettled(startup.view());
    const int rc = app.exec();
    // Every way out ends here. What is still under way (requests waiting for
    // their answers, retries' waits, secure-store jobs) ends before the state
    // it reports to is torn down with `startup`.
    ProgramExit::settle();
    AppShortcutManager::instance().dispose();
    return rc;
}

} // namespace noxa
