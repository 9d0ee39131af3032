#pragma once

#include <QAbstractListModel>
#include <QCoroTask>
#include <QJSValue>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

namespace noxa {

class AppScope;
class Clock;
class EmbyApi;
class LibraryListModel;
struct MediaItem;
struct MediaLibrary;

// The signed-in user's library views, as the drawer lists them. Reloads when
// the sign-in changes and when server events invalidate the libraries.
class LibraryViewsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by ShellServices")
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

public:
    enum Role { IdRole = Qt::UserRole + 1, NameRole, CollectionTypeRole, IconRole, ImageUrlRole };

    LibraryViewsModel(EmbyApi *api, QObject *parent = nullptr);
    // Shows `source` (the session's one library list) instead of asking the
    // server itself; reload() reloads the source.
    LibraryViewsModel(EmbyApi *api, LibraryListModel *source, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    bool loading() const { return m_loading; }
    QString error() const { return m_error; }
    Q_INVOKABLE void reload();
    // The library at `row` as a plain map (id, name, collectionType).
    Q_INVOKABLE QVariantMap get(int row) const;
    void clear();

signals:
    void loadingChanged();
    void errorChanged();
    void countChanged();

private:
    struct Row {
        QString id, name, collectionType, imageTag;
    };
    void follow();

    EmbyApi *m_api;
    QPointer<LibraryListModel> m_source;
    QList<Row> m_rows;
    bool m_loading = false;
    QString m_error;
    int m_generation = 0;
};

// What the window frame and the shared widgets need from the program's
// services: the signed-in user's avatar, the active server's names, the
// artwork addresses, and the item actions that wait for the server before
// calling their host back (nothing is changed locally first).
class ShellServices : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by AppScope")
    Q_PROPERTY(qint64 avatarStamp READ avatarStamp NOTIFY avatarStampChanged)
    Q_PROPERTY(QString userImageUrl READ userImageUrl NOTIFY userImageUrlChanged)
    Q_PROPERTY(QString serverDisplayName READ serverDisplayName NOTIFY serverChanged)
    Q_PROPERTY(QString reportedServerName READ reportedServerName NOTIFY serverChanged)
    Q_PROPERTY(QString serverVersion READ serverVersion NOTIFY serverChanged)
    Q_PROPERTY(QString activeServerId READ activeServerId NOTIFY serverChanged)
    Q_PROPERTY(noxa::LibraryViewsModel *libraries READ libraries CONSTANT)

public:
    // How the shell opens the player on a navigator: one episode of a series.
    // The shell sits below the player page, so the program (src/app) fills
    // this with the page's launcher; true when a page was opened.
    using PlayerOpener = std::function<bool(QObject *navigator, const MediaItem &episode, const QString &seriesId)>;

    ShellServices(AppScope *scope, QObject *parent = nullptr);
    void setPlayerOpener(PlayerOpener opener) { m_openPlayer = std::move(opener); }

    qint64 avatarStamp() const { return m_avatarStamp; }
    // Marks the avatar as changed (after an upload or a removal).
    Q_INVOKABLE void refreshAvatar();
    // The signed-in user's picture with the stamp; empty when nobody is, and
    // once that address failed to load (a user without a picture): the other
    // avatars of the window then show the initial without asking again. A new
    // sign-in or a changed picture gives a new address, which is asked once.
    QString userImageUrl() const;
    Q_INVOKABLE void avatarFailed(const QString &url);
    // The server's own name, else the name the user gave it; empty without one.
    QString serverDisplayName() const;
    // Only a name the server reported.
    QString reportedServerName() const;
    QString serverVersion() const;
    QString activeServerId() const;
    LibraryViewsModel *libraries() const { return m_libraries; }

    Q_INVOKABLE QString imageUrl(const QString &itemId, const QString &tag,
                                 const QString &imageType = QStringLiteral("Primary")) const;
    Q_INVOKABLE QString publicUserImageUrl(const QString &userId) const;

    // Switches to a stored server: connects, signs out (the login page then
    // asks for a sign-in there) and makes it the active server, also when the
    // menu that asked has gone meanwhile. `activeIdAtOpen` is the server that
    // was active when the picker opened; picking it again does nothing.
    Q_INVOKABLE void switchServer(const QString &serverId, const QString &activeIdAtOpen);
    QCoro::Task<bool> switchServerTask(QString serverId, QString activeIdAtOpen);
    // The picker's "Add New Server": add-server mode, no active server, signed out.
    Q_INVOKABLE void addNewServer();
    QCoro::Task<> addNewServerTask();

    // Hands the item to an external player (its first media source); the
    // launcher logs its own failures.
    Q_INVOKABLE void playWithExternal(const QString &itemId, const QString &playerId);

    // The episode after `episodeId` in its season, opened in the player on
    // `navigator`, only while `opener` (the view that opened the menu) is
    // still shown; a toast when there is none or it fails.
    Q_INVOKABLE void playNextEpisode(QObject *navigator, QObject *opener, const QString &seriesId,
                                     const QString &episodeId);

    // Asks every home list to load again (the narrow form's return from the
    // background): resume, the sign-in, libraries, latest, hero, next up.
    Q_INVOKABLE void reloadHomeLists();

    // Ask the server for the flag; `onDone()` runs once it has accepted, also
    // when the caller is gone by then. Failures are logged and call nothing.
    Q_INVOKABLE void setFavorite(const QString &itemId, bool favorite, const QJSValue &onDone = {});
    Q_INVOKABLE void setPlayed(const QString &itemId, bool played, const QJSValue &onDone = {});

    // C++ callers (and tests) get a plain callback.
    void setFavorite(const QString &itemId, bool favorite, std::function<void()> onDone);
    void setPlayed(const QString &itemId, bool played, std::function<void()> onDone);

signals:
    void avatarStampChanged();
    void userImageUrlChanged();
    void serverChanged();
    // Next up has no scope signal of its own; its list listens here.
    void nextUpInvalidated();

private:
    AppScope *m_scope;
    EmbyApi *m_api;
    LibraryViewsModel *m_libraries;
    qint64 m_avatarStamp;
    QString m_failedAvatar;
    PlayerOpener m_openPlayer;
};

} // namespace noxa
