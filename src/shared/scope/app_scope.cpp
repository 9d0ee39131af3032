/*
 * Implements the behaviour of the shared application scope: registering the current instance, the
 * stored device identity, the TV and full-screen flags, and the first contact with the server
 * after a restored sign-in. The flags are cached in members and signalled only on a real change.
 * setCurrent() has to run before QML first asks for the singleton, because create() hands out that
 * registered instance instead of making one.
 */
#include "shared/scope/app_scope.h"
#include <QPointer>

#include "core/services/pending_stop_reports.h"

#include "core/api/emby_api.h"
#include "core/providers/layout_mode_provider.h"
#include "core/providers/root_scope.h"
#include "core/theme/app_theme.h"
#include "core/utils/responsive_utils.h"
#include "modules/server/providers/server_providers.h"
#include "modules/server/providers/user_provider.h"

#include <QJSEngine>
#include <QQmlEngine>
#include <QSettings>
#include <QSysInfo>

namespace noxa {
namespace {
// The QPointer turns null when the scope is destroyed, so current() does not return a dangling
// pointer.
QPointer<AppScope> &currentScope() {
    static QPointer<AppScope> scope;
    return scope;
}
} // namespace

QString AppScope::getOrCreateDeviceId(QSettings &settings) {
    const QString stored = settings.value(QStringLiteral("device_id")).toString();
    if (!stored.isEmpty())
        return stored;
    const QString id = EmbyApi::generateDeviceId();
    // Written back so that later calls return the same id; a new one each time would make this
    // machine look like a new device.
    settings.setValue(QStringLiteral("device_id"), id);
    return id;
}

QString AppScope::defaultDeviceName() {
    const QString host = QSysInfo::machineHostName().trimmed();
    return host.isEmpty() || host == QLatin1String("localhost") ? QStringLiteral("Linux Device") : host;
}

QString AppScope::getOrCreateDeviceName(QSettings &settings) {
    const QString stored = settings.value(QStringLiteral("device_name")).toString();
    // "macOS Device" is what earlier builds stored on every machine; it names
    // no real device here, so it is replaced like an empty setting.
    if (!stored.isEmpty() && stored != QLatin1String("macOS Device"))
        return stored;
    // The host name is stored on first use, so renaming the machine later does not change the
    // device name.
    const QString name = defaultDeviceName();
    settings.setValue(QStringLiteral("device_name"), name);
    return name;
}

void AppScope::setCurrent(AppScope *scope) {
    currentScope() = scope;
    // The core reads the scope's store and clock through its own seam.
    QPointer<AppScope> held = scope;
    // The callbacks hold a weak pointer and yield null once the scope is gone, so the core must
    // not keep it alive or reach into a dead one.
    RootScope::setCurrent(scope, [held] { return held ? held->settings() : nullptr; },
                          [held] { return held ? held->clock() : nullptr; });
}
AppScope *AppScope::current() { return currentScope(); }

AppScope *AppScope::create(QQmlEngine *, QJSEngine *) {
    AppScope *scope = currentScope();
    Q_ASSERT_X(scope, "AppScope", "AppScope::setCurrent must run before QML uses AppScope");
    // The scope belongs to C++ code; without this the QML engine could delete it.
    QJSEngine::setObjectOwnership(scope, QJSEngine::CppOwnership);
    return scope;
}

bool AppScope::tvMode() const { return m_layoutMode->mode() == QLatin1String("tv") || ResponsiveUtils::isTVMode(); }

// m_tv holds the mode last applied and starts false, so a first call outside TV mode does nothing.
// The theme is switched before the signal, so listeners already see the new one.
void AppScope::applyTheme() {
    const bool tv = tvMode();
    if (tv == m_tv)
        return;
    m_tv = tv;
    AppTheme::instance()->setTvMode(tv, true);
    emit tvModeChanged();
}

void AppScope::setFullscreen(bool on) {
    if (on == m_fullscreen)
        return;
    m_fullscreen = on;
    emit fullscreenChanged();
}

void AppScope::followWindow(QWindow *window) {
    if (!window)
        return;
    const auto sync = [this](Qt::WindowState state) { setFullscreen(state == Qt::WindowFullScreen); };
    connect(window, &QWindow::windowStateChanged, this, sync);
    // The signal reports later changes only, so the present state is read once by hand.
    sync(window->windowState());
}

void AppScope::toggleWindowFullscreen(QWindow *window) {
    if (!window)
        return;
    const bool next = window->visibility() != QWindow::FullScreen;
    if (next)
        window->showFullScreen();
    else
        window->showNormal();
    // Recorded at once, so the flag is right even for a window that followWindow() does not watch.
    // For a watched one, the later state signal brings the same value and setFullscreen() ignores
    // it.
    setFullscreen(next);
}

void AppScope::reportProviderFailure(const QString &provider, const QString &error,
                                     const std::optional<StackTrace> &stack) {
    AppLogger::general().error(QStringLiteral("Provider %1 failed").arg(provider), error, stack);
}

QCoro::Task<> AppScope::connectRestoredSession() {
    if (!m_user->isLoggedIn() || !m_user->takeRestoredSignIn() || m_embyApi->baseUrl.isEmpty())
        co_return;
    // The scope can be destroyed while the connection is awaited, so it is checked before
    // m_pendingStops is touched.
    QPointer<AppScope> self(this);
    co_await m_server->connectToServer(m_embyApi->baseUrl);
    // What the last run could not report goes out now that the sign-in met its server.
    if (self)
        co_await m_pendingStops->flush();
}

void AppScope::attachEngine(QQmlEngine *engine) { m_translations->setEngine(engine); }

} // namespace noxa
