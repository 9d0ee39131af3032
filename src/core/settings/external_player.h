#pragma once

#include <QObject>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>

namespace noxa {

// Picks an entry's glyph.
enum class BuiltinPlayerId { potplayer, kikoplay, danplay, generic };

// A program the user can hand an item to. `arguments` is a template in which
// "{url}" stands for the stream address.
struct ExternalPlayer {
    static inline const QString kDefaultArguments = QStringLiteral("\"{url}\"");

    QString id;
    QString name;
    QString executablePath;
    QString arguments = kDefaultArguments;
    bool isBuiltin = false;
    std::optional<QString> iconId;

    // Throws on a missing or wrongly typed "id" or "name" or member.
    static ExternalPlayer fromJson(const nlohmann::ordered_json &json);
    nlohmann::ordered_json toJson() const;
    ExternalPlayer copyWith(const QString &path) const;
    BuiltinPlayerId resolvedBuiltinId() const;
    QString glyph() const;
    bool operator==(const ExternalPlayer &) const = default;
};

// The user's external players, saved under "external_players" as a compact
// JSON list. An empty store starts with the built-in entries, plus, on
// Linux, the common players found on PATH; a stored list is used as stored.
class ExternalPlayerListNotifier : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by AppScope")
    // Every entry: id, name, executablePath, arguments, isBuiltin, glyph.
    Q_PROPERTY(QVariantList players READ playersModel NOTIFY playersChanged)
    // The entries that can be started (a program file is set).
    Q_PROPERTY(QVariantList usablePlayers READ usablePlayersModel NOTIFY playersChanged)

public:
    static inline const QString kKey = QStringLiteral("external_players");

    // `searchPath` is where detection looks (PATH when empty).
    ExternalPlayerListNotifier(std::shared_ptr<QSettings> settings, QObject *parent = nullptr,
                               QStringList searchPath = {});

    const QList<ExternalPlayer> &players() const { return m_players; }
    QVariantList playersModel() const;
    QVariantList usablePlayersModel() const;
    std::optional<ExternalPlayer> find(const QString &id) const;

    void addPlayer(const ExternalPlayer &player);
    void removePlayer(const QString &id);
    void updatePlayer(const ExternalPlayer &player);

    static QList<ExternalPlayer> builtinDefaults();
    // The Linux players found in `searchPath` (or PATH), as ready entries.
    static QList<ExternalPlayer> detectInstalled(const QStringList &searchPath = {});

signals:
    void playersChanged();

private:
    QList<ExternalPlayer> load() const;
    void persist();
    void publish(QList<ExternalPlayer> list);

    std::shared_ptr<QSettings> m_settings;
    QStringList m_searchPath;
    QList<ExternalPlayer> m_players;
};

} // namespace noxa
