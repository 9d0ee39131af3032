/*
 * Keeps the list of external player programs, converts it to and from JSON, and hands it to QML as
 * lists of maps. The constructor reads the list from QSettings once, and from then on m_players is
 * the working copy. Adding, removing or replacing an entry builds a new list, publishes it with a
 * signal and then saves the whole list again. When the stored text cannot be read, even because of
 * one bad entry, the built-in entries and the detected programs take its place. Entries are
 * matched by id.
 */
#include "core/settings/external_player.h"

#include "core/utils/guarded_json.h"

#include <QStandardPaths>
#include <QVariantMap>

namespace noxa {
namespace {

// Checks presence and type only, so an empty string is accepted.
QString requiredText(const nlohmann::ordered_json &json, const char *key) {
    const auto it = json.find(key);
    if (it == json.end() || !it->is_string())
        throw std::runtime_error(std::string("missing or wrong ") + key);
    return QString::fromStdString(it->get<std::string>());
}

// The fallback covers an absent key only. A null or a number under the key throws, and load then
// gives up the whole list.
QString optionalText(const nlohmann::ordered_json &json, const char *key, const QString &fallback) {
    const auto it = json.find(key);
    if (it == json.end())
        return fallback;
    if (!it->is_string())
        throw std::runtime_error(std::string("wrong ") + key);
    return QString::fromStdString(it->get<std::string>());
}

// The comparison is case-sensitive. An unknown name gives nullopt, not generic, so that the caller
// can still try another name.
std::optional<BuiltinPlayerId> idNamed(const QString &name) {
    if (name == QLatin1String("potplayer")) return BuiltinPlayerId::potplayer;
    if (name == QLatin1String("kikoplay")) return BuiltinPlayerId::kikoplay;
    if (name == QLatin1String("danplay")) return BuiltinPlayerId::danplay;
    if (name == QLatin1String("generic")) return BuiltinPlayerId::generic;
    return std::nullopt;
}

// QML reads these keys by name, so they must match what it uses. iconId is left out; only the
// glyph chosen from it is passed on.
QVariantMap toMap(const ExternalPlayer &p) {
    return {{QStringLiteral("id"), p.id},
            {QStringLiteral("name"), p.name},
            {QStringLiteral("executablePath"), p.executablePath},
            {QStringLiteral("arguments"), p.arguments},
            {QStringLiteral("isBuiltin"), p.isBuiltin},
            {QStringLiteral("glyph"), p.glyph()}};
}

} // namespace

ExternalPlayer ExternalPlayer::fromJson(const nlohmann::ordered_json &json) {
    if (!json.is_object())
        throw std::runtime_error("entry is not an object");
    ExternalPlayer p;
    p.id = requiredText(json, "id");
    p.name = requiredText(json, "name");
    p.executablePath = optionalText(json, "executablePath", QString());
    p.arguments = optionalText(json, "arguments", kDefaultArguments);
    if (const auto it = json.find("isBuiltin"); it != json.end()) {
        if (!it->is_boolean())
            throw std::runtime_error("wrong isBuiltin");
        p.isBuiltin = it->get<bool>();
    }
    // Unlike the other optional members, iconId may also be null, which means the same as leaving
    // it out.
    if (const auto it = json.find("iconId"); it != json.end() && !it->is_null()) {
        if (!it->is_string())
            throw std::runtime_error("wrong iconId");
        p.iconId = QString::fromStdString(it->get<std::string>());
    }
    return p;
}

nlohmann::ordered_json ExternalPlayer::toJson() const {
    nlohmann::ordered_json json;
    json["id"] = id.toStdString();
    json["name"] = name.toStdString();
    json["executablePath"] = executablePath.toStdString();
    json["arguments"] = arguments.toStdString();
    json["isBuiltin"] = isBuiltin;
    // Written only when set; fromJson leaves a missing iconId unset, so an entry comes back equal
    // after saving and loading.
    if (iconId)
        json["iconId"] = iconId->toStdString();
    return json;
}

// The id is kept, so the copy can be given to updatePlayer to replace the original entry.
ExternalPlayer ExternalPlayer::copyWith(const QString &path) const {
    ExternalPlayer copy = *this;
    copy.executablePath = path;
    return copy;
}

BuiltinPlayerId ExternalPlayer::resolvedBuiltinId() const {
    // iconId goes first, so an entry can borrow a known player's glyph. An unknown one falls
    // through to the id: iconId "foo" with id "kikoplay" gives kikoplay, while id "mpv" without an
    // iconId gives generic.
    if (iconId)
        if (const auto named = idNamed(*iconId))
            return *named;
    return idNamed(id).value_or(BuiltinPlayerId::generic);
}

QString ExternalPlayer::glyph() const {
    switch (resolvedBuiltinId()) {
    case BuiltinPlayerId::potplayer: return QStringLiteral("play_circle");
    case BuiltinPlayerId::kikoplay: return QStringLiteral("ondemand_video");
    case BuiltinPlayerId::danplay: return QStringLiteral("subtitles");
    case BuiltinPlayerId::generic: break;
    }
    return QStringLiteral("play_circle_outline");
}

ExternalPlayerListNotifier::ExternalPlayerListNotifier(std::shared_ptr<QSettings> settings, QObject *parent,
                                                       QStringList searchPath)
    : QObject(parent), m_settings(std::move(settings)), m_searchPath(std::move(searchPath)) {
    // load reads m_settings and m_searchPath, so both must be set before this. Nothing is saved or
    // signalled here.
    m_players = load();
}

// The entries have no executablePath, so they appear in playersModel but stay out of
// usablePlayersModel until a path is set.
QList<ExternalPlayer> ExternalPlayerListNotifier::builtinDefaults() {
    QList<ExternalPlayer> list;
    for (const auto &[id, name] : {std::pair{"potplayer", "PotPlayer"}, std::pair{"kikoplay", "KikoPlay"},
                                   std::pair{"danplay", "弹弹play"}}) {
        ExternalPlayer p;
        p.id = QString::fromUtf8(id);
        // One of the names has characters outside Latin-1, so it must be decoded as UTF-8.
        p.name = QString::fromUtf8(name);
        p.isBuiltin = true;
        list.append(p);
    }
    return list;
}

QList<ExternalPlayer> ExternalPlayerListNotifier::detectInstalled(const QStringList &searchPath) {
    QList<ExternalPlayer> found;
#if defined(Q_OS_LINUX)
    for (const auto &[id, name] : {std::pair{"mpv", "mpv"}, std::pair{"vlc", "VLC"},
                                   std::pair{"celluloid", "Celluloid"}, std::pair{"smplayer", "SMPlayer"}}) {
        // The id doubles as the program's file name. An empty result means it was not found, and
        // the entry is left out.
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(id), searchPath);
        if (path.isEmpty())
            continue;
        ExternalPlayer p;
        p.id = QString::fromLatin1(id);
        p.name = QString::fromLatin1(name);
        p.executablePath = path;
        found.append(p);
    }
#else
    Q_UNUSED(searchPath)
#endif
    return found;
}

QList<ExternalPlayer> ExternalPlayerListNotifier::load() const {
    const QString text = m_settings->value(kKey).toString();
    // Only missing or empty text brings the defaults. A user who removed every player has "[]"
    // stored, which is not empty text, so the list stays empty after a restart.
    if (text.isEmpty())
        return builtinDefaults() + detectInstalled(m_searchPath);
    try {
        const auto json = parseGuardedJson(text.toUtf8());
        if (!json.is_array())
            throw std::runtime_error("not a list");
        QList<ExternalPlayer> list;
        for (const auto &entry : json)
            list.append(ExternalPlayer::fromJson(entry));
        return list;
    } catch (const std::exception &) {
        // Nothing is written here, so the unreadable text stays in the store until the next edit
        // saves over it.
        return builtinDefaults() + detectInstalled(m_searchPath);
    }
}

void ExternalPlayerListNotifier::persist() {
    // Must start as an array: a default-made value would be saved as null for an empty list, and
    // load would reject that and bring the defaults back.
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const ExternalPlayer &p : m_players)
        list.push_back(p.toJson());
    m_settings->setValue(kKey, QString::fromStdString(list.dump()));
}

void ExternalPlayerListNotifier::publish(QList<ExternalPlayer> list) {
    // The list is replaced before the signal, because QML answers the signal by reading the models
    // again.
    m_players = std::move(list);
    emit playersChanged();
}

// The id is not compared with existing ones. If it repeats, find and updatePlayer act on the first
// match, while removePlayer drops all of them.
void ExternalPlayerListNotifier::addPlayer(const ExternalPlayer &player) {
    publish(m_players + QList<ExternalPlayer>{player});
    persist();
}

void ExternalPlayerListNotifier::removePlayer(const QString &id) {
    QList<ExternalPlayer> list = m_players;
    list.removeIf([&](const ExternalPlayer &p) { return p.id == id; });
    publish(list);
    persist();
}

void ExternalPlayerListNotifier::updatePlayer(const ExternalPlayer &player) {
    // Works on a copy, so m_players changes only inside publish. An unknown id leaves the list
    // alone and sends no signal.
    QList<ExternalPlayer> list = m_players;
    const auto it = std::find_if(list.begin(), list.end(), [&](const ExternalPlayer &p) { return p.id == player.id; });
    if (it != list.end()) {
        *it = player;
        publish(list);
    }
    persist();
}

// Returns a copy, which stays valid when a later edit replaces the list.
std::optional<ExternalPlayer> ExternalPlayerListNotifier::find(const QString &id) const {
    for (const ExternalPlayer &p : m_players)
        if (p.id == id)
            return p;
    return std::nullopt;
}

QVariantList ExternalPlayerListNotifier::playersModel() const {
    QVariantList list;
    for (const ExternalPlayer &p : m_players)
        list.append(toMap(p));
    return list;
}

QVariantList ExternalPlayerListNotifier::usablePlayersModel() const {
    QVariantList list;
    for (const ExternalPlayer &p : m_players)
        if (!p.executablePath.isEmpty())
            list.append(toMap(p));
    return list;
}

} // namespace noxa
