#pragma once

#include "core/l10n/app_localizations.h"
#include "core/logging/app_logger.h"

#include <QObject>
#include <QPointer>
#include <QSettings>
#include <QWindow>
#include <QtQml/qqmlregistration.h>

#include <memory>

class QQmlEngine;
class QJSEngine;

namespace noxa {

class AppDatabase;
class Clock;
class LayoutModeNotifier;
class LocaleNotifier;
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
    QML_NAMED_ELEMENT(AppScope)
    QML_SINGLETON
    Q_PROPERTY(noxa::UserNotifier *user READ user CONSTANT)
    Q_PROPERTY(noxa::LocaleNotifier *locale READ locale CONSTANT)
    Q_PROPERTY(noxa::LayoutModeNotifier *layoutMode READ layoutMode CONSTANT)
    Q_PROPERTY(bool tvMode READ tvMode NOTIFY tvModeChanged)
    Q_PROPERTY(bool fullscreen READ fullscreen WRITE setFullscreen NOTIFY fullscreenChanged)

public:
    AppScope(std::shared_ptr<QSettings> settings, std::shared_ptr<AppDatabase> database,
             std::shared_ptr<Clock> clock, QObject *parent = nullptr);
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

    // Async providers report a failed load here; it is logged as the failure
    // of that provider and changes nothing about the provider's own state.
    static void reportProviderFailure(const QString &provider, const QString &error,
                                      const std::optional<StackTrace> &stack = std::nullopt);

    // Texts follow the locale: the table is swapped and `engine` retranslated.
    void attachEngine(QQmlEngine *engine);

signals:
    void tvModeChanged();
    void fullscreenChanged();

private:
    // Every provider is made through here, so creation and disposal are
    // logged the same way for all of them.
    template <typename T, typename... Args> T *makeProvider(Args &&...args);
    void applyTheme();

    std::shared_ptr<QSettings> m_settings;
    std::shared_ptr<AppDatabase> m_database;
    std::shared_ptr<Clock> m_clock;
    std::unique_ptr<ShortcutSettings> m_shortcuts;
    UserNotifier *m_user = nullptr;
    LocaleNotifier *m_locale = nullptr;
    LayoutModeNotifier *m_layoutMode = nullptr;
    Translations *m_translations = nullptr;
    bool m_fullscreen = false;
    bool m_tv = false;
};

} // namespace noxa
