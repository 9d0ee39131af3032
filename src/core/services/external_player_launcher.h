#pragma once

#include "core/settings/external_player.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QProcess;

namespace noxa {

class EmbyApi;

// Plays a server item in an external program: asks the server for the
// playback information, builds the direct stream address, turns the
// player's template into an argument list and starts the program directly
// (never through a shell), reporting the start and the end to the server.
// Never fails towards the caller; failures go to the "API" log and, when the
// caller gives `tellUser`, to the user in a sentence of their language.
class ExternalPlayerLauncher {
public:
    // A failure for the user: what went wrong, and a detail (a path, an error) or nothing.
    using TellUser = std::function<void(const QString &message, const QString &detail)>;

    // Splits the template first and puts the address into the pieces that
    // held "{url}", so nothing in the address can split or join arguments.
    static QStringList buildArguments(const QString &argumentTemplate, const QString &url);
    static QStringList parseArguments(const QString &text);
    // The address with the value of "api_key" (and any token) hidden.
    static QString maskToken(const QString &text);

    // Completes once the program was asked to start (or the attempt failed).
    // `onProcess` sees the started process (tests wait for its end). A start
    // the system refuses is told later, when the process reports it.
    static QCoro::Task<> launch(EmbyApi *api, QString itemId, std::optional<QString> mediaSourceId,
                                ExternalPlayer player, std::function<void(QProcess *)> onProcess = {},
                                TellUser tellUser = {});
};

} // namespace noxa
