/*
 * Turns edits from the settings page into calls on a shared player list. Each edit looks an entry
 * up or builds a new one, then hands it to the list notifier; nothing is cached here. The notifier
 * is held in a QPointer, so without an app scope, or once the list is destroyed, edits do nothing
 * and add() answers false. The icon choices and the default template are static and need no list.
 */
#include "features/settings/external_player_settings.h"

#include "shared/scope/app_scope.h"
#include "core/settings/external_player.h"

#include <QDateTime>

namespace noxa {

ExternalPlayerSettingsController::ExternalPlayerSettingsController(QObject *parent)
    : ExternalPlayerSettingsController(AppScope::current() ? AppScope::current()->externalPlayers() : nullptr,
                                       parent) {}

ExternalPlayerSettingsController::ExternalPlayerSettingsController(ExternalPlayerListNotifier *players,
                                                                   QObject *parent)
    : QObject(parent), now([] { return QDateTime::currentMSecsSinceEpoch(); }), m_players(players) {}

void ExternalPlayerSettingsController::setPath(const QString &id, const QString &path) {
    if (!m_players)
        return;
    // An unknown id or an unchanged path ends here, so the list isn't written again for text it
    // already holds.
    if (const auto entry = m_players->find(id); entry && entry->executablePath != path)
        m_players->updatePlayer(entry->copyWith(path));
}

void ExternalPlayerSettingsController::remove(const QString &id) {
    if (!m_players)
        return;
    // Built-in entries stay.
    if (const auto entry = m_players->find(id); entry && !entry->isBuiltin)
        m_players->removePlayer(id);
}

bool ExternalPlayerSettingsController::add(const QString &name, const QString &path, const QString &arguments,
                                           const QString &iconId) {
    // Unlike setPath, this stores the trimmed path.
    const QString trimmedName = name.trimmed();
    const QString trimmedPath = path.trimmed();
    if (!m_players || trimmedName.isEmpty() || trimmedPath.isEmpty())
        return false;
    ExternalPlayer player;
    // The id is the millisecond clock behind a prefix: a clock fixed at 5 gives "custom_5".
    player.id = QStringLiteral("custom_") + QString::number(now());
    player.name = trimmedName;
    player.executablePath = trimmedPath;
    const QString args = arguments.trimmed();
    player.arguments = args.isEmpty() ? ExternalPlayer::kDefaultArguments : args;
    player.isBuiltin = false;
    player.iconId = iconId.isEmpty() ? QStringLiteral("generic") : iconId;
    m_players->addPlayer(player);
    return true;
}

QVariantList ExternalPlayerSettingsController::iconChoices() {
    QVariantList out;
    for (const char *id : {"potplayer", "kikoplay", "danplay", "generic"}) {
        // This throwaway entry carries just an id, so glyph() has to answer from that; iconId
        // keeps its default.
        ExternalPlayer p;
        p.id = QString::fromLatin1(id);
        out.append(QVariantMap{{QStringLiteral("id"), p.id}, {QStringLiteral("glyph"), p.glyph()}});
    }
    return out;
}

QString ExternalPlayerSettingsController::defaultArguments() { return ExternalPlayer::kDefaultArguments; }

} // namespace noxa
