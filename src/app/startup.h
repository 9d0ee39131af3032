#pragma once

#include "core/cache/app_database.h"

#include <QFuture>
#include <QList>
#include <QPointer>
#include <QSettings>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QQuickView;

namespace noxa {

class EmbyImageNetworkAccessManagerFactory;
class PlayerQuitGuard;
class AppScope;
class Clock;
class CredentialStore;

struct StartupStep {
    QString name;
    std::function<void()> run;
};

// Runs `steps` in order inside the guarded zone: the first step that throws
// ends start-up there, is logged as "Uncaught error in zone" on "General",
// and no later step runs. Returns whether every step ran.
bool runGuarded(const QList<StartupStep> &steps, QStringList *completed = nullptr);

struct StartupOptions {
    // Overrides for tests; empty means the program's own store and file.
    std::shared_ptr<QSettings> settings;
    QString databasePath;
    std::shared_ptr<Clock> clock;
    bool showWindow = true;
    // Set when the shader disk caches were turned off before the application
    // started (guardShaderDiskCache): the folder that could not take them.
    QString shaderCacheOffFolder;
};

// The program's bring-up after the application object exists: loggers, media
// engine, shortcut manager, cache database, key-value store and layout mode,
// the window, then the root user interface over the state container.
class Startup {
public:
    // Without a credential store the platform's secure store keeps the sign-in.
    explicit Startup(StartupOptions options = {}, std::shared_ptr<CredentialStore> credentials = nullptr);
    ~Startup();

    QList<StartupStep> steps();
    bool run();

    const QStringList &completed() const { return m_completed; }
    QQuickView *view() const { return m_view.get(); }
    AppScope *scope() const { return m_scope.get(); }
    const std::shared_ptr<AppDatabase> &database() const { return m_database; }

    // What this run cannot save (settings, cache, artwork), each with its folder.
    QStringList unsavedPlaces() const;
    // Messages start-up gives the user once the window shows (title, detail).
    const QList<std::pair<QString, QString>> &notices() const { return m_notices; }

private:
    std::shared_ptr<QSettings> settings();
    void tellNotices();

    StartupOptions m_options;
    std::shared_ptr<CredentialStore> m_credentials;
    QStringList m_completed;
    QList<std::pair<QString, QString>> m_notices;
    std::shared_ptr<QSettings> m_settings;
    std::shared_ptr<AppDatabase> m_database;
    std::unique_ptr<AppScope> m_scope;
    std::unique_ptr<EmbyImageNetworkAccessManagerFactory> m_imageNamFactory;
    std::unique_ptr<QQuickView> m_view;
    // Holds the window's close until open players reported their stop.
    std::unique_ptr<PlayerQuitGuard> m_quitGuard;
    QFuture<AppDatabase::Result<QVariant>> m_databaseProbe;
};

// Brings the program up in its fixed order and runs the event loop.
int runApplication(int argc, char *argv[]);

} // namespace noxa
