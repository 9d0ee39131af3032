#pragma once

#include <QAbstractListModel>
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
    EmbyApi *m_api;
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
    ShellServices(AppScope *scope, QObject *parent = nullptr);

    qint64 avatarStamp() const { return m_avatarStamp; }
    // Marks the avatar as changed (after an upload or a removal).
    Q_INVOKABLE void refreshAvatar();
    // The signed-in user's picture with the stamp; empty when nobody is.
    QString userImageUrl() const;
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
};

} // namespace noxa
