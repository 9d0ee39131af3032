#pragma once

#include <QObject>
#include <QString>

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>

class QSettings;

namespace noxa {

// How subtitles look. Field names are the JSON member names.
struct SubtitleAppearanceSettings {
    Q_GADGET
    Q_PROPERTY(QString textSize MEMBER textSize)
    Q_PROPERTY(QString textColor MEMBER textColor)
    Q_PROPERTY(QString textBackground MEMBER textBackground)
    Q_PROPERTY(double textBackgroundOpacity MEMBER textBackgroundOpacity)
    Q_PROPERTY(QString dropShadow MEMBER dropShadow)
    Q_PROPERTY(QString fontFamily MEMBER fontFamily)
    Q_PROPERTY(int positionBottom MEMBER positionBottom)
    Q_PROPERTY(QString borderColor MEMBER borderColor)
    Q_PROPERTY(double borderSize MEMBER borderSize)

public:
    QString textSize = QStringLiteral("medium");
    QString textColor = QStringLiteral("#ffffff");
    QString textBackground = QStringLiteral("transparent");
    double textBackgroundOpacity = 1.0;
    QString dropShadow = QStringLiteral("none");
    QString fontFamily = QStringLiteral("inherit");
    int positionBottom = 5;
    QString borderColor = QStringLiteral("#000000");
    double borderSize = 0.4;

    // Reads the nine members; absent or null members keep their defaults, and a
    // member of the wrong JSON type throws std::invalid_argument.
    static SubtitleAppearanceSettings fromJson(const nlohmann::ordered_json &json);
    nlohmann::ordered_json toJson() const;

    struct Changes {
        std::optional<QString> textSize = {};
        std::optional<QString> textColor = {};
        std::optional<QString> textBackground = {};
        std::optional<double> textBackgroundOpacity = {};
        std::optional<QString> dropShadow = {};
        std::optional<int> positionBottom = {};
        std::optional<QString> borderColor = {};
        std::optional<double> borderSize = {};
    };
    // The font family is not among the changes: a copy always keeps it.
    SubtitleAppearanceSettings copyWith(const Changes &changes) const;

    // The ranges the settings page writes within. A stored record is read
    // back within them too: the file may have been edited by hand.
    static constexpr double kMinBorderSize = 0.0, kMaxBorderSize = 4.0;
    static constexpr double kMinBackgroundOpacity = 0.1, kMaxBackgroundOpacity = 1.0;
    static constexpr int kMinPositionBottom = 0, kMaxPositionBottom = 60;
    SubtitleAppearanceSettings withinRanges() const;

    bool operator==(const SubtitleAppearanceSettings &) const = default;
};

// Subtitle preferences in the key-value store. The store is opened once by the
// first call (the root object passes the program's store to `init`).
class SubtitleSettingsStore {
public:
    SubtitleSettingsStore() = delete;

    static void init(std::shared_ptr<QSettings> store = nullptr);
    // A store the caller keeps alive for as long as the process uses it (tests).
    static void init(QSettings *store) { init(std::shared_ptr<QSettings>(store, [](QSettings *) {})); }
    static void resetForTesting();

    // An absent or unreadable stored text yields the defaults, silently; the
    // stored text stays until the next save or reset.
    static SubtitleAppearanceSettings loadSettings();
    static void saveSettings(const SubtitleAppearanceSettings &settings);
    static void resetToDefaults();

    static QString getSubtitleMode();
    static void setSubtitleMode(const QString &value);
    static QString getSubtitleLanguage();
    static void setSubtitleLanguage(const QString &value);
    static bool getEnableSubtitlePreview();
    static void setEnableSubtitlePreview(bool value);
    static bool getBurntSubtitles();
    static void setBurntSubtitles(bool value);

private:
    static QSettings &store();
};

// The current subtitle appearance for the views. Every update publishes first
// and then saves the whole record.
class SubtitleSettingsNotifier : public QObject {
    Q_OBJECT
    Q_PROPERTY(noxa::SubtitleAppearanceSettings state READ state NOTIFY changed)

public:
    explicit SubtitleSettingsNotifier(QObject *parent = nullptr);

    // The process-wide notifier (`subtitleSettingsProvider`).
    static SubtitleSettingsNotifier &instance();

    const SubtitleAppearanceSettings &state() const { return m_state; }
    // The store is read synchronously when the notifier is built, so the first
    // load has always finished by the time anyone can ask.
    SubtitleAppearanceSettings ensureInitialized() const { return m_state; }

    Q_INVOKABLE void updateTextSize(const QString &value);
    Q_INVOKABLE void updateTextColor(const QString &value);
    Q_INVOKABLE void updateTextBackground(const QString &value);
    Q_INVOKABLE void updateTextBackgroundOpacity(double value);
    Q_INVOKABLE void updateDropShadow(const QString &value);
    Q_INVOKABLE void updatePositionBottom(int value);
    Q_INVOKABLE void updateBorderColor(const QString &value);
    Q_INVOKABLE void updateBorderSize(double value);
    Q_INVOKABLE void resetToDefaults();

signals:
    void changed(const noxa::SubtitleAppearanceSettings &settings);

private:
    void publishAndSave(const SubtitleAppearanceSettings &next);

    SubtitleAppearanceSettings m_state;
};

} // namespace noxa
