/*
 * Holds the application-wide state objects and wires them together. A language change flows from
 * the LocaleNotifier into the Translations, while layout changes from two sources meet in
 * applyTheme, which passes the combined TV state on to AppTheme. QML receives the same scope
 * through create, so setCurrent has to run first.
 */
#include "core/providers/app_scope.h"

#include "core/cache/app_database.h"
#include "core/logging/app_logger.h"
#include "core/providers/layout_mode_provider.h"
#include "core/providers/locale_provider.h"
#include "core/shortcuts/shortcut_settings.h"
#include "core/theme/app_theme.h"
#include "core/utils/clock.h"
#include "core/utils/responsive_utils.h"
#include "modules/server/providers/user_provider.h"

#include <QJSEngine>
#include <QQmlEngine>

namespace noxa {
namespace {
// A QPointer turns null by itself when the scope is destroyed, so current() then gives null
// instead of a dangling pointer.
QPointer<AppScope> &currentScope() {
    static QPointer<AppScope> scope;
    return scope;
}
} // namespace

template <typename T, typename... Args> T *AppScope::makeProvider(Args &&...args) {
    // The scope goes in as the last constructor argument, the QObject parent, so Qt deletes the
    // provider along with it.
    auto *provider = new T(std::forward<Args>(args)..., this);
    const QString label = QString::fromLatin1(T::staticMetaObject.className()).section(QLatin1String("::"), -1);
    AppLogger::general().debug(QStringLiteral("Provider initialized: ") + label);
    // The label is captured by value because the provider's own class part is already gone when
    // destroyed is emitted: "noxa::UserNotifier" was cut to "UserNotifier" beforehand.
    connect(provider, &QObject::destroyed, [label] {
        AppLogger::general().debug(QStringLiteral("Provider disposed: ") + label);
    });
    return provider;
}

// m_shortcuts reads the member m_settings, as the parameter has been moved from; members
// initialise in declaration order, so m_settings must stay declared before it.
AppScope::AppScope(std::shared_ptr<QSettings> settings, std::shared_ptr<AppDatabase> database,
                   std::shared_ptr<Clock> clock, QObject *parent)
    : QObject(parent), m_settings(std::move(settings)), m_database(std::move(database)), m_clock(std::move(clock)),
      m_shortcuts(std::make_unique<ShortcutSettings>(m_settings)) {
    m_user = makeProvider<UserNotifier>();
    m_locale = makeProvider<LocaleNotifier>(m_settings);
    m_layoutMode = makeProvider<LayoutModeNotifier>();
    m_translations = new Translations(this);
    // localeChanged reports only later changes, so the starting language is applied by hand.
    m_translations->apply(m_locale->language());
    connect(m_locale, &LocaleNotifier::localeChanged, this, [this] { m_translations->apply(m_locale->language()); });

    // The first value is pushed to AppTheme directly, since applyTheme returns early while the
    // state equals m_tv.
    m_tv = tvMode();
    connect(m_layoutMode, &LayoutModeNotifier::modeChanged, this, &AppScope::applyTheme);
    connect(ResponsiveUtils::instance(), &ResponsiveUtils::layoutModeChanged, this, &AppScope::applyTheme);
    AppTheme::instance()->setTvMode(m_tv);
}

AppScope::~AppScope() {
    // Destroying a scope that has already been replaced must not clear its successor.
    if (currentScope() == this)
        currentScope().clear();
}

void AppScope::setCurrent(AppScope *scope) { currentScope() = scope; }
AppScope *AppScope::current() { return currentScope(); }

AppScope *AppScope::create(QQmlEngine *, QJSEngine *) {
    AppScope *scope = currentScope();
    Q_ASSERT_X(scope, "AppScope", "AppScope::setCurrent must run before QML uses AppScope");
    // Keeps the QML engine from deleting an object that belongs to C++.
    QJSEngine::setObjectOwnership(scope, QJSEngine::CppOwnership);
    return scope;
}

bool AppScope::tvMode() const { return m_layoutMode->mode() == QLatin1String("tv") || ResponsiveUtils::isTVMode(); }

void AppScope::applyTheme() {
    const bool tv = tvMode();
    // Either source can change without changing the result: leaving "tv" mode while isTVMode()
    // holds still gives true, and nothing is emitted.
    if (tv == m_tv)
        return;
    m_tv = tv;
    AppTheme::instance()->setTvMode(tv);
    emit tvModeChanged();
}

void AppScope::setFullscreen(bool on) {
    if (on == m_fullscreen)
        return;
    m_fullscreen = on;
    emit fullscreenChanged();
}

void AppScope::toggleWindowFullscreen(QWindow *window) {
    if (!window)
        return;
    // Decided before the window is touched, so the stored flag follows the state requested here.
    const bool next = window->visibility() != QWindow::FullScreen;
    if (next)
        window->showFullScreen();
    else
        window->showNormal();
    setFullscreen(next);
}

void AppScope::reportProviderFailure(const QString &provider, const QString &error,
                                     const std::optional<StackTrace> &stack) {
    AppLogger::general().error(QStringLiteral("Provider %1 failed").arg(provider), error, stack);
}

void AppScope::attachEngine(QQmlEngine *engine) { m_translations->setEngine(engine); }

} // namespace noxa
