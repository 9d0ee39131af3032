/*
 * Gives typed access to stored display choices and offers part of them to QML as properties. The
 * store maps its getters and setters to fixed keys, while the notifier owns a store and caches an
 * optional record from which its properties are read, without touching the file. The properties
 * share one changed signal, so a single change makes QML read them all again. Call load before
 * relying on them, since until then they show the record defaults. Layout mode, theme, accent
 * colour, locale and library sorting go through the store alone, and writing them sends no signal.
 */
#pragma once

#include <QCoroTask>
#include <QObject>
#include <QSettings>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

namespace noxa {

class EmbyApi;

// Display choices in the key-value store, one reader and writer per key.
// A setter throws SettingsWriteError when the file could not be written.
class DisplaySettingsStore {
public:
    explicit DisplaySettingsStore(std::shared_ptr<QSettings> settings) : m_settings(std::move(settings)) {}

    // The key strings are the saved format: getter and setter must name the same one, and renaming
    // it loses the user's earlier choice. The second argument is the answer while the key is
    // absent.
    QString getLayoutMode() const { return text("layout_mode", "auto"); }
    QString getTheme() const { return text("display_theme", "dark"); }
    QString getAccentColor() const { return text("display_accent_color", "emby"); }
    QString getDateTimeLocale() const { return text("display_date_time_locale", "auto"); }
    bool getShowLogoAsTitle() const { return flag("show_logo_as_title", false); }
    bool getShowPoster() const { return flag("show_poster", true); }
    bool getEnableBackdrops() const { return flag("enable_backdrops", true); }
    bool getEnableHomeHero() const { return flag("enable_home_hero", true); }
    QString getHeroCarouselAlgorithm() const { return text("hero_carousel_algorithm", "latest"); }
    bool getHidePlayedInLatest() const { return flag("hide_played_in_latest", false); }
    QString getLibrarySortBy(const QString &libraryId) const;
    QString getLibrarySortOrder(const QString &libraryId) const;

    void setLayoutMode(const QString &v) { set("layout_mode", v); }
    void setTheme(const QString &v) { set("display_theme", v); }
    void setAccentColor(const QString &v) { set("display_accent_color", v); }
    void setDateTimeLocale(const QString &v) { set("display_date_time_locale", v); }
    void setShowLogoAsTitle(bool v) { set("show_logo_as_title", v); }
    void setShowPoster(bool v) { set("show_poster", v); }
    void setEnableBackdrops(bool v) { set("enable_backdrops", v); }
    void setEnableHomeHero(bool v) { set("enable_home_hero", v); }
    void setHeroCarouselAlgorithm(const QString &v) { set("hero_carousel_algorithm", v); }
    void setHidePlayedInLatest(bool v) { set("hide_played_in_latest", v); }
    void setLibrarySortBy(const QString &libraryId, const QString &v);
    void setLibrarySortOrder(const QString &libraryId, const QString &v);

private:
    // Both readers take the key as Latin-1, and text() takes its default the same way, so these
    // literals must stay within that character set.
    QString text(const char *key, const char *def) const;
    bool flag(const char *key, bool def) const;
    // Fixed keys arrive here as literals; the QString form below serves keys that are built at run
    // time from a library id.
    void set(const char *key, const QVariant &value);
    void set(const QString &key, const QVariant &value);

    // Shared with the code that passed it in. It must not be null, because reads and writes
    // dereference it without a check.
    std::shared_ptr<QSettings> m_settings;
};

// The home-screen display choices as one record.
struct DisplaySettingsState {
    // These values are visible until something is published. They are separate from the getters'
    // defaults, which apply to missing keys when load runs.
    bool showLogoAsTitle = false;
    bool showPoster = true;
    bool enableBackdrops = true;
    bool enableHomeHero = false;
    QString heroCarouselAlgorithm = QStringLiteral("latest");
    bool hidePlayedInLatest = false;
    // Compares member by member, so a field added later takes part without a change here.
    bool operator==(const DisplaySettingsState &) const = default;
};

// Publishes DisplaySettingsState, writes every change back, and keeps "hide
// played in latest" in step with the signed-in user's server configuration.
class DisplaySettingsNotifier : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by AppScope")
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    Q_PROPERTY(bool showLogoAsTitle READ showLogoAsTitle WRITE setShowLogoAsTitle NOTIFY changed)
    Q_PROPERTY(bool showPoster READ showPoster WRITE setShowPoster NOTIFY changed)
    Q_PROPERTY(bool enableBackdrops READ enableBackdrops WRITE setEnableBackdrops NOTIFY changed)
    Q_PROPERTY(bool enableHomeHero READ enableHomeHero WRITE setEnableHomeHero NOTIFY changed)
    Q_PROPERTY(QString heroCarouselAlgorithm READ heroCarouselAlgorithm WRITE setHeroCarouselAlgorithm NOTIFY changed)
    Q_PROPERTY(bool hidePlayedInLatest READ hidePlayedInLatest WRITE setHidePlayedInLatestFromQml NOTIFY changed)

public:
    // A null api is allowed: local choices still work, and the two server coroutines turn the null
    // into a logged error. An empty callback is allowed too.
    DisplaySettingsNotifier(std::shared_ptr<QSettings> settings, EmbyApi *api,
                            std::function<void()> invalidateLatestItems, QObject *parent = nullptr);

    // The record as published, or the record defaults while there is none.
    const std::optional<DisplaySettingsState> &state() const { return m_state; }
    // Returns a copy, so the caller's record does not change with a later publish.
    DisplaySettingsState value() const { return m_state.value_or(DisplaySettingsState{}); }
    // Also becomes true when a setter or the server's answer publishes before load has run.
    bool loaded() const { return m_state.has_value(); }
    void load();

    bool showLogoAsTitle() const { return value().showLogoAsTitle; }
    bool showPoster() const { return value().showPoster; }
    bool enableBackdrops() const { return value().enableBackdrops; }
    bool enableHomeHero() const { return value().enableHomeHero; }
    QString heroCarouselAlgorithm() const { return value().heroCarouselAlgorithm; }
    bool hidePlayedInLatest() const { return value().hidePlayedInLatest; }

    void setShowLogoAsTitle(bool v);
    void setShowPoster(bool v);
    void setEnableBackdrops(bool v);
    void setEnableHomeHero(bool v);
    void setHeroCarouselAlgorithm(const QString &v);
    // Stores, publishes, then pushes the choice to the server.
    QCoro::Task<> setHidePlayedInLatest(bool v);
    // Takes the server's choice (after a sign-in); failures are logged.
    QCoro::Task<> loadHidePlayedInLatestFromServer();

    // A write through this reference skips publish and the toast: the properties keep their old
    // values, and a SettingsWriteError goes to the caller.
    DisplaySettingsStore &store() { return m_store; }

signals:
    // Sent after m_state has been replaced, so a slot can read the new values at once. It is also
    // sent when the new record equals the old one.
    void changed();

private:
    // Private, yet QML can reach it, because the property code that Qt generates is a member of
    // this class.
    void setHidePlayedInLatestFromQml(bool v);
    void publish(const std::function<void(DisplaySettingsState &)> &change);
    // Runs a write of the store; a write that did not reach the file is said in a toast.
    void store(const std::function<void(DisplaySettingsStore &)> &write);

    DisplaySettingsStore m_store;
    // Not owned. It must stay alive while a server coroutine is waiting, since the coroutine uses
    // it again after the first reply.
    EmbyApi *m_api;
    std::function<void()> m_invalidateLatestItems;
    std::optional<DisplaySettingsState> m_state;
};

} // namespace noxa
