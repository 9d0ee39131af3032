#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace noxa {

class AppScope;

// The display page's own values (layout mode, theme, accent colour, date and
// time format). A layout mode is stored first, then becomes the process-wide
// mode and the layout provider's state, so every page follows at once.
class DisplaySettingsPageModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString layoutMode READ layoutMode NOTIFY changed)
    Q_PROPERTY(QString theme READ theme NOTIFY changed)
    Q_PROPERTY(QString accentColor READ accentColor NOTIFY changed)
    Q_PROPERTY(QString dateTimeLocale READ dateTimeLocale NOTIFY changed)

public:
    explicit DisplaySettingsPageModel(QObject *parent = nullptr);
    DisplaySettingsPageModel(AppScope *scope, QObject *parent);

    QString layoutMode() const { return m_layoutMode; }
    QString theme() const { return m_theme; }
    QString accentColor() const { return m_accent; }
    QString dateTimeLocale() const { return m_dateTime; }

    Q_INVOKABLE void load();
    Q_INVOKABLE void chooseLayoutMode(const QString &mode);
    Q_INVOKABLE void chooseTheme(const QString &theme);
    Q_INVOKABLE void chooseAccentColor(const QString &accent);
    Q_INVOKABLE void chooseDateTimeLocale(const QString &locale);

signals:
    void changed();

private:
    QPointer<AppScope> m_scope;
    QString m_layoutMode = QStringLiteral("auto");
    QString m_theme = QStringLiteral("dark");
    QString m_accent = QStringLiteral("emby");
    QString m_dateTime = QStringLiteral("auto");
};

// The playback page's ten values, read once from the playback store and
// written back one by one as the rows change.
class PlaybackSettingsPageModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    // audioLanguage, playDefaultAudioTrack, rememberAudioTracks, videoQuality,
    // skipForwardLength, skipBackLength, enableCinemaMode, promptStillWatching,
    // nextEpisodePrompt, bufferMode (index 0..3).
    Q_PROPERTY(QVariantMap values READ values NOTIFY valuesChanged)

public:
    using QObject::QObject;

    bool loading() const { return m_loading; }
    QVariantMap values() const { return m_values; }

    Q_INVOKABLE void load();
    // Shows the value at once and writes it; an unknown name or an empty
    // choice changes nothing.
    Q_INVOKABLE void set(const QString &name, const QVariant &value);

signals:
    void loadingChanged();
    void valuesChanged();

private:
    QVariantMap m_values;
    bool m_loading = true;
};

// The subtitle page: four single preferences of its own and the appearance
// record of the process-wide subtitle notifier, which the player follows.
class SubtitleSettingsPageModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    // language, mode, burn, preview.
    Q_PROPERTY(QVariantMap values READ values NOTIFY valuesChanged)
    // The appearance record's nine fields.
    Q_PROPERTY(QVariantMap appearance READ appearance NOTIFY appearanceChanged)

public:
    explicit SubtitleSettingsPageModel(QObject *parent = nullptr);

    bool loading() const { return m_loading; }
    QVariantMap values() const { return m_values; }
    QVariantMap appearance() const;

    Q_INVOKABLE void load();
    Q_INVOKABLE void set(const QString &name, const QVariant &value);
    // One appearance field through the notifier (which publishes and saves).
    Q_INVOKABLE void updateAppearance(const QString &field, const QVariant &value);
    Q_INVOKABLE void resetAppearance();

signals:
    void loadingChanged();
    void valuesChanged();
    void appearanceChanged();

private:
    QVariantMap m_values;
    bool m_loading = true;
};

} // namespace noxa
