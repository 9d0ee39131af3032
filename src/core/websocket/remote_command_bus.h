/*
 * Carries remote commands and server status from the socket side to whoever listens. A sender
 * fills one of the plain structs and passes it to the matching emit method, which forwards it
 * through a signal of its own. Listeners on direct connections run before that method returns.
 */
#pragma once

#include <QMap>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace noxa {

struct RemotePlaystateCommand {
    QString command;
    // Unset means no position was given, which differs from position 0.
    std::optional<qint64> seekPositionTicks;
};

struct RemoteGeneralCommand {
    QString name;
    // Values are text, whatever JSON type they arrived as.
    QMap<QString, QString> arguments;
};

struct RemoteDisplayMessage {
    QString header;
    QString text;
};

struct RemotePlayCommand {
    // Keeps the order of the message; an empty list is possible.
    QStringList itemIds;
    std::optional<QString> playCommand;
    std::optional<qint64> startPositionTicks;
    std::optional<QString> mediaSourceId;
    std::optional<qint64> audioStreamIndex;
    std::optional<qint64> subtitleStreamIndex;
    std::optional<qint64> startIndex;
};

enum class ServerStatusType { restarting, shuttingDown, restartRequired };
QString serverStatusTypeText(ServerStatusType type);

struct ServerStatusEvent {
    ServerStatusType type;
};

// Remote-control commands from the server, as broadcast signals the player
// obeys. One bus for the whole program; nothing is stored for late listeners.
class RemoteCommandBus : public QObject {
    Q_OBJECT
public:
    // The private constructor makes this the way to reach the bus.
    static RemoteCommandBus &instance();

    void emitPlayCommand(const RemotePlayCommand &c) { emit playCommands(c); }
    void emitPlaystateCommand(const RemotePlaystateCommand &c) { emit playstateCommands(c); }
    void emitGeneralCommand(const RemoteGeneralCommand &c) { emit generalCommands(c); }
    void emitDisplayMessage(const RemoteDisplayMessage &m) { emit displayMessages(m); }
    void emitServerStatus(const ServerStatusEvent &e) { emit serverStatusEvents(e); }

signals:
    // Payload types are written with their namespace so that the names moc records match the
    // registered ones.
    void playCommands(const noxa::RemotePlayCommand &command);
    void playstateCommands(const noxa::RemotePlaystateCommand &command);
    void generalCommands(const noxa::RemoteGeneralCommand &command);
    void displayMessages(const noxa::RemoteDisplayMessage &message);
    void serverStatusEvents(const noxa::ServerStatusEvent &event);

private:
    RemoteCommandBus();
};

} // namespace noxa

// These declarations must stand outside the namespace.
Q_DECLARE_METATYPE(noxa::RemotePlaystateCommand)
Q_DECLARE_METATYPE(noxa::RemoteGeneralCommand)
Q_DECLARE_METATYPE(noxa::RemoteDisplayMessage)
Q_DECLARE_METATYPE(noxa::RemotePlayCommand)
Q_DECLARE_METATYPE(noxa::ServerStatusEvent)
