#pragma once

#include <QCoroTask>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <QtQml/qqmlregistration.h>

namespace noxa {

class AppScope;
class EmbyApi;

// The user account page: who is signed in where, renaming, the password,
// the picture and signing out, against the server of the signed-in user.
// Every wait checks that the page (this object) is still there.
class UserSettingsController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString userName READ userName NOTIFY userChanged)
    Q_PROPERTY(QString userId READ userId NOTIFY userChanged)
    Q_PROPERTY(QString serverName READ serverName NOTIFY serverChanged)
    Q_PROPERTY(QString serverVersion READ serverVersion NOTIFY serverChanged)
    // The picture's address with the avatar stamp; "" when nobody is signed in.
    Q_PROPERTY(QString avatarUrl READ avatarUrl NOTIFY avatarChanged)
    Q_PROPERTY(QString avatarInitial READ avatarInitial NOTIFY userChanged)
    Q_PROPERTY(bool uploading READ uploading NOTIFY busyChanged)
    Q_PROPERTY(bool savingName READ savingName NOTIFY busyChanged)
    Q_PROPERTY(bool changingPassword READ changingPassword NOTIFY busyChanged)
    // Whether the machine has a camera: a video device that captures. Asked
    // of the kernel, not of Qt Multimedia, which (with the sound server's
    // libraries) loads only when the camera dialog opens.
    Q_PROPERTY(bool hasCamera READ hasCamera CONSTANT)

public:
    explicit UserSettingsController(QObject *parent = nullptr);
    UserSettingsController(AppScope *scope, QObject *parent);

    QString userName() const;
    QString userId() const;
    QString serverName() const;
    QString serverVersion() const;
    QString avatarUrl() const;
    QString avatarInitial() const;
    bool uploading() const { return m_uploading; }
    bool savingName() const { return m_savingName; }
    bool changingPassword() const { return m_changingPassword; }
    static bool hasCamera();

    // Renames the user; blank is refused with a toast. `nameSaved` follows
    // whatever the outcome.
    Q_INVOKABLE void saveName(const QString &typed);
    // "" when the three texts may be sent, else the refusal (checked in order:
    // confirmation, then an empty new password).
    Q_INVOKABLE static QString passwordProblem(const QString &newPassword, const QString &confirmation);
    Q_INVOKABLE void changePassword(const QString &current, const QString &newPassword, const QString &confirmation);
    // A picture file the user picked.
    Q_INVOKABLE void uploadAvatarFile(const QUrl &file);
    // The gallery picker could not be shown (`error` says why).
    Q_INVOKABLE void reportPickerFailure(const QString &error);
    // A photo from the camera: re-encoded (at most 800 x 800) so none of the
    // camera's metadata (place, device) leaves the machine.
    Q_INVOKABLE void uploadCameraPhoto(const QUrl &file);
    Q_INVOKABLE void removeAvatar();
    Q_INVOKABLE void signOut();

    // The photo as it is uploaded: fitted into 800 x 800, JPEG without metadata.
    static QByteArray reencodePhoto(const QImage &image);

signals:
    void userChanged();
    void serverChanged();
    void avatarChanged();
    void busyChanged();
    void nameSaved(bool ok);
    void passwordChanged(bool ok);
    void signedOut();

private:
    using Request = std::function<QCoro::Task<>(EmbyApi &)>;
    // One change on the server: `busy` (if any) is set while it runs, the
    // outcome is toasted (`done`, or `failedPrefix` with the reason), and the
    // result says whether the server took it. Nothing of a page that went
    // away meanwhile is touched.
    QCoro::Task<bool> send(Request request, bool *busy, QString done, QString failedPrefix);
    // The signed-in server's client; throws when nobody is signed in.
    EmbyApi &signedInApi() const;
    QCoro::Task<> runSaveName(QString name);
    QCoro::Task<> runPassword(Request request);
    void runUpload(QByteArray bytes, QString contentType);
    // An avatar upload or removal; the avatar stamp moves once the server took it.
    QCoro::Task<> runAvatarChange(Request request, bool *busy, QString done, QString failedPrefix);
    QCoro::Task<> runSignOut();

    QPointer<AppScope> m_scope;
    bool m_uploading = false;
    bool m_savingName = false;
    bool m_changingPassword = false;
};

// The about page: cache sizes and clearing, versions, the update check and
// the log files.
class AboutController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qint64 databaseSize READ databaseSize NOTIFY sizesChanged)
    Q_PROPERTY(qint64 imageCacheSize READ imageCacheSize NOTIFY sizesChanged)
    Q_PROPERTY(bool clearingAll READ clearingAll NOTIFY busyChanged)
    Q_PROPERTY(bool clearingImages READ clearingImages NOTIFY busyChanged)
    Q_PROPERTY(bool checking READ checking NOTIFY busyChanged)

public:
    explicit AboutController(QObject *parent = nullptr);
    AboutController(AppScope *scope, QObject *parent);

    qint64 databaseSize() const { return m_dbSize; }
    qint64 imageCacheSize() const { return m_imageSize; }
    bool clearingAll() const { return m_clearingAll; }
    bool clearingImages() const { return m_clearingImages; }
    bool checking() const { return m_checking; }

    Q_INVOKABLE void loadSizes();
    Q_INVOKABLE void clearAll();
    Q_INVOKABLE void clearImages();
    // Asks the release site again; a newer release opens the update dialog
    // (`updateAvailable`), else a toast says the program is up to date, or
    // that the check failed when no answer came.
    Q_INVOKABLE void checkForUpdates();
    // The program writes its log to the console only: no files to list.
    Q_INVOKABLE QStringList logFiles();

signals:
    void sizesChanged();
    void busyChanged();
    void updateAvailable();

private:
    QCoro::Task<> runLoadSizes();
    QCoro::Task<> runClear(bool all);
    QCoro::Task<> runCheck();

    QPointer<AppScope> m_scope;
    qint64 m_dbSize = 0;
    qint64 m_imageSize = 0;
    bool m_clearingAll = false;
    bool m_clearingImages = false;
    bool m_checking = false;
    std::optional<QStringList> m_logFiles;
};

} // namespace noxa
