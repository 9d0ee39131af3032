/*
 * Backs the account page and the about page with two QObject controllers that QML calls. On the
 * account page a call checks its input, then starts a coroutine that talks to the signed-in
 * server, shows the outcome as a toast and emits a signal where the page waits for one; password
 * and avatar changes share one sending routine, while renaming has its own. Busy flags are raised
 * before the first wait, so a repeated call can be turned away. After a wait the coroutines look
 * at a QPointer to the controller before touching its members, because the page may be destroyed
 * meanwhile. The about page uses the same pattern for cache sizes, clearing and the update check.
 */
#include "features/settings/account_controllers.h"

#include "core/api/emby_api.h"
#include "core/cache/emby_image_cache_manager.h"
#include "core/cache/media_cache_service.h"
#include "core/logging/app_logger.h"
#include "shared/scope/app_scope.h"
#include "core/services/update_check_service.h"
#include "features/settings/settings_logic.h"
#include "modules/server/providers/user_provider.h"
#include "core/services/emby_toast.h"
#include "shared/widgets/file_picker.h"
#include "shared/widgets/shell_services.h"
#include "core/utils/failure_message.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QImageReader>
#include <QPainter>

#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace noxa {

namespace {

// A picture larger than this is not read into memory, let alone sent.
constexpr qint64 kMaxPictureBytes = 20LL * 1024 * 1024;


// For messages that are neither a plain success nor an error; the about page's results go through
// here. An empty detail is passed on as the secondary text.
void neutralToast(const QString &text, const QString &detail = {}) {
    EmbyToast::instance().show(text, EmbyToast::Options{}.withSecondaryText(detail));
}

} // namespace

UserSettingsController::UserSettingsController(QObject *parent)
    : UserSettingsController(AppScope::current(), parent) {}

// Without a scope nothing is connected and the getters fall back to empty values. The scope is
// held in a QPointer, so it also reads as null once the scope is destroyed, and the same fallbacks
// then apply.
UserSettingsController::UserSettingsController(AppScope *scope, QObject *parent) : QObject(parent), m_scope(scope) {
    if (!scope)
        return;
    connect(scope->user(), &UserNotifier::stateChanged, this, &UserSettingsController::userChanged);
    // The avatar address depends on being signed in (see avatarUrl), so a change of user state
    // must announce it as well as the name and id.
    connect(scope->user(), &UserNotifier::stateChanged, this, &UserSettingsController::avatarChanged);
    connect(scope->shell(), &ShellServices::serverChanged, this, &UserSettingsController::serverChanged);
    connect(scope->shell(), &ShellServices::userImageUrlChanged, this, &UserSettingsController::avatarChanged);
    connect(scope->shell(), &ShellServices::avatarStampChanged, this, &UserSettingsController::avatarChanged);
}

QString UserSettingsController::userName() const { return m_scope ? m_scope->user()->userName() : QString(); }
QString UserSettingsController::userId() const { return m_scope ? m_scope->user()->userId() : QString(); }

// The name the server reports wins; the display name only fills in while the reported one is
// empty.
QString UserSettingsController::serverName() const {
    if (!m_scope)
        return {};
    const QString reported = m_scope->shell()->reportedServerName();
    return reported.isEmpty() ? m_scope->shell()->serverDisplayName() : reported;
}

QString UserSettingsController::serverVersion() const { return m_scope ? m_scope->shell()->serverVersion() : QString(); }

QString UserSettingsController::avatarUrl() const {
    // Checked before asking the shell, so an address it may still hold is not shown after signing
    // out.
    if (!m_scope || !m_scope->user()->isLoggedIn())
        return {};
    return m_scope->shell()->userImageUrl();
}

// Stands in for a picture: "anna" gives "A", and an empty name gives "?".
QString UserSettingsController::avatarInitial() const {
    const QString name = userName();
    return name.isEmpty() ? QStringLiteral("?") : name.left(1).toUpper();
}

// Asks each /dev/video* node for its capabilities and stops at the first one that can capture.
// Nodes that cannot be opened are skipped, so a camera this process may not open counts as absent.
// The property is CONSTANT: bindings are not told of a camera plugged in later.
bool UserSettingsController::hasCamera() {
    // QDir::System is needed because device nodes are not regular files and a plain file listing
    // leaves them out.
    const QFileInfoList devices = QDir(QStringLiteral("/dev")).entryInfoList({QStringLiteral("video*")}, QDir::System);
    for (const QFileInfo &device : devices) {
        // Opening must not block on the device, and O_CLOEXEC keeps the descriptor from leaking
        // into programs started meanwhile.
        const int fd = ::open(QFile::encodeName(device.absoluteFilePath()).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        v4l2_capability caps{};
        const bool ok = ::ioctl(fd, VIDIOC_QUERYCAP, &caps) == 0;
        ::close(fd);
        // A camera's metadata node shares the card but captures no pictures.
        const quint32 c = (caps.capabilities & V4L2_CAP_DEVICE_CAPS) ? caps.device_caps : caps.capabilities;
        // Both flags are accepted because some drivers offer capture only through the multi-planar
        // interface.
        if (ok && (c & (V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_VIDEO_CAPTURE_MPLANE)))
            return true;
    }
    return false;
}

// Trims the text first, so "  Anna " is sent as "Anna" and spaces alone are refused. The refusal
// still emits nameSaved(false), while a call during a running rename is dropped without a signal
// of its own.
void UserSettingsController::saveName(const QString &typed) {
    const QString name = typed.trimmed();
    if (name.isEmpty()) {
        EmbyToast::instance().showError(tr("Please enter username"));
        emit nameSaved(false);
        return;
    }
    if (m_savingName)
        return;
    runSaveName(name);
}

// Works in three steps: rename on the server, read the name back, then update the saved sign-in.
// The name is taken by value, since a reference to the caller's string would dangle after the
// first wait.
QCoro::Task<> UserSettingsController::runSaveName(QString name) {
    QPointer<UserSettingsController> self(this);
    // A QCoro task runs at once up to its first wait, so the flag is already set when saveName
    // returns and a second call sees it.
    m_savingName = true;
    emit busyChanged();
    bool ok = false;
    try {
        co_await signedInApi().updateUserName(name);
        // The server may keep the name in its own form: what it answers is
        // what the saved sign-in and every view show from now on.
        std::optional<QString> confirmed;
        // The read-back has its own try block: the rename has already succeeded by then, so a
        // failure here is only logged and must not be reported as a failed save.
        try {
            if (self && self->m_scope)
                confirmed = co_await self->m_scope->embyApi()->getCurrentUserName();
        } catch (const std::exception &e) {
            AppLogger::ui().warning(QStringLiteral("无法读取更新后的用户名称"), failureMessage(e));
        }
        // Falls back to the typed name when the read-back gave nothing.
        if (self && self->m_scope)
            self->m_scope->user()->applyRename(confirmed.value_or(name));
        ok = true;
        if (self)
            EmbyToast::instance().showSuccess(tr("Changes saved"));
    } catch (const std::exception &e) {
        if (self)
            EmbyToast::instance().showError(tr("Load Failed: ") + failureMessage(e));
    }
    if (!self)
        co_return;
    // The flag drops before nameSaved, so a handler of that signal may start another rename
    // straight away.
    m_savingName = false;
    emit busyChanged();
    emit nameSaved(ok);
}

// The order decides which message appears: "abc" with "" is a mismatch, and only two empty fields
// reach the second check. Nothing is trimmed, so spaces count as part of a password.
QString UserSettingsController::passwordProblem(const QString &newPassword, const QString &confirmation) {
    if (newPassword != confirmation)
        return tr("Passwords do not match");
    if (newPassword.isEmpty())
        return tr("New password cannot be empty");
    return {};
}

void UserSettingsController::changePassword(const QString &current, const QString &newPassword,
                                            const QString &confirmation) {
    if (m_changingPassword)
        return;
    // A refused entry ends with the toast; passwordChanged comes only from runPassword, after an
    // attempt.
    if (const QString problem = passwordProblem(newPassword, confirmation); !problem.isEmpty()) {
        EmbyToast::instance().showError(problem);
        return;
    }
    // The request is made here, outside any coroutine: lambdas that capture a
    // coroutine's parameters are miscompiled by GCC 12.
    runPassword([current, newPassword](EmbyApi &api) { return api.updateUserPassword(current, newPassword); });
}

// Parameters are taken by value so the coroutine's frame owns them across the wait. `busy` must be
// null or point to a member of this object, because it is written again only while the object is
// alive.
QCoro::Task<bool> UserSettingsController::send(Request request, bool *busy, QString done, QString failedPrefix) {
    QPointer<UserSettingsController> self(this);
    if (busy) {
        *busy = true;
        emit busyChanged();
    }
    bool ok = false;
    try {
        // signedInApi is called inside the try block, so being signed out ends as an ordinary
        // failure toast and a false result.
        co_await request(signedInApi());
        ok = true;
        if (self)
            EmbyToast::instance().showSuccess(done);
    } catch (const std::exception &e) {
        if (self)
            EmbyToast::instance().showError(failedPrefix + failureMessage(e));
    }
    // `self` has to be tested first: with the page gone, `busy` points into freed memory.
    if (self && busy) {
        *busy = false;
        emit busyChanged();
    }
    co_return ok;
}

// Throws rather than returning null, so callers must call it within a try block, as send and
// runSaveName do.
EmbyApi &UserSettingsController::signedInApi() const {
    EmbyApi *api = m_scope ? m_scope->embyApi() : nullptr;
    if (!api)
        throw std::runtime_error("Exception: User not authenticated");
    return *api;
}

QCoro::Task<> UserSettingsController::runPassword(Request request) {
    QPointer<UserSettingsController> self(this);
    const bool ok = co_await send(std::move(request), &m_changingPassword, tr("Password changed successfully"),
                                  tr("Failed to change password: "));
    if (self)
        emit passwordChanged(ok);
}

void UserSettingsController::uploadAvatarFile(const QUrl &file) {
    const QString path = file.isLocalFile() ? file.toLocalFile() : file.toString();
    QFile f(path);
    // The size is checked first, so an oversized file is never opened. The limit itself is
    // allowed: 20 * 1024 * 1024 = 20971520 bytes pass, one more is refused. A missing file has
    // size 0 and fails at open, which supplies the error text.
    if (f.size() > kMaxPictureBytes || !f.open(QIODevice::ReadOnly)) {
        EmbyToast::instance().showError(tr("Failed to upload avatar: ") +
                                        (f.size() > kMaxPictureBytes ? tr("The picture is larger than 20 MB")
                                                                     : f.errorString()));
        return;
    }
    // An empty file ends here without a request or a toast.
    const QByteArray bytes = f.readAll();
    if (bytes.isEmpty())
        return;
    runUpload(bytes, SettingsLogic::imageContentType(path));
}

void UserSettingsController::reportPickerFailure(const QString &error) {
    EmbyToast::instance().showError(tr("Failed to upload avatar: ") + FilePicker::unavailableText(FilePicker::OpenFile),
                                    error);
}

// Only shrinks, keeping the proportions: 1600 x 1200 becomes 800 x 600, while 640 x 480 keeps its
// size. A null image gives an empty array, which uploadCameraPhoto treats as failure.
QByteArray UserSettingsController::reencodePhoto(const QImage &image) {
    if (image.isNull())
        return {};
    QImage fitted = image.width() > 800 || image.height() > 800
                        ? image.scaled(800, 800, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                        : image;
    // A fresh image carries no text keys or other metadata of the original.
    QImage clean(fitted.size(), QImage::Format_RGB32);
    // JPEG has no transparency, so see-through parts of the source come out black.
    clean.fill(Qt::black);
    {
        // The inner block ends the painter before the image is saved.
        QPainter painter(&clean);
        painter.drawImage(0, 0, fitted);
    }
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    clean.save(&buffer, "JPEG", 90);
    return out;
}

void UserSettingsController::uploadCameraPhoto(const QUrl &file) {
    const QString path = file.isLocalFile() ? file.toLocalFile() : file.toString();
    QImageReader reader(path);
    // Applies the stored orientation to the pixels; re-encoding drops that tag, and the photo
    // would otherwise be uploaded sideways.
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    // The camera's own file stays only as long as it takes to read it.
    if (path.contains(QStringLiteral("noxa-avatar-")))
        QFile::remove(path);
    // A file that could not be decoded arrives here as a null image, after the removal above, so a
    // failed read leaves no temporary photo behind either.
    const QByteArray bytes = reencodePhoto(image);
    if (bytes.isEmpty()) {
        EmbyToast::instance().showError(tr("Failed to upload avatar: ") + reader.errorString());
        return;
    }
    runUpload(bytes, QStringLiteral("image/jpeg"));
}

// An ordinary function, not a coroutine, for the compiler reason given in changePassword. The
// lambda holds its own copy of the bytes for as long as the request runs.
void UserSettingsController::runUpload(QByteArray bytes, QString contentType) {
    runAvatarChange([bytes, contentType](EmbyApi &api) { return api.uploadUserImage(bytes, contentType); },
                    &m_uploading, tr("Avatar uploaded successfully"), tr("Failed to upload avatar: "));
}

QCoro::Task<> UserSettingsController::runAvatarChange(Request request, bool *busy, QString done,
                                                      QString failedPrefix) {
    QPointer<UserSettingsController> self(this);
    const bool ok = co_await send(std::move(request), busy, std::move(done), std::move(failedPrefix));
    // `self` comes before m_scope because m_scope is a member and cannot be read once the object
    // is gone. The refresh makes the shell announce a new stamp, which the constructor forwards as
    // avatarChanged.
    if (ok && self && m_scope)
        m_scope->shell()->refreshAvatar();
}

// Passes no busy flag, so `uploading` stays as it is during a removal.
void UserSettingsController::removeAvatar() {
    runAvatarChange([](EmbyApi &api) { return api.deleteUserImage(); }, nullptr, tr("Avatar removed"),
                    tr("Failed to remove avatar: "));
}


void UserSettingsController::signOut() { runSignOut(); }

// signedOut follows once logout has finished; without a scope there is nothing to sign out of and
// no signal is sent.
QCoro::Task<> UserSettingsController::runSignOut() {
    QPointer<UserSettingsController> self(this);
    if (!m_scope)
        co_return;
    co_await m_scope->user()->logout();
    if (self)
        emit signedOut();
}

AboutController::AboutController(QObject *parent) : AboutController(AppScope::current(), parent) {}

AboutController::AboutController(AppScope *scope, QObject *parent) : QObject(parent), m_scope(scope) {}

void AboutController::loadSizes() { runLoadSizes(); }

// Gathers both sizes before storing either, so sizesChanged announces a matching pair. Without a
// cache service the database counts as 0 bytes.
QCoro::Task<> AboutController::runLoadSizes() {
    QPointer<AboutController> self(this);
    qint64 db = 0;
    if (m_scope && m_scope->cacheService()) {
        const auto service = m_scope->cacheService();
        db = co_await service->getDatabaseFileSize();
    }
    if (!self)
        co_return;
    const qint64 images = co_await EmbyImageCacheManager::getCacheSizeBytes();
    if (!self)
        co_return;
    m_dbSize = db;
    m_imageSize = images;
    emit sizesChanged();
}

void AboutController::clearAll() {
    if (!m_clearingAll)
        runClear(true);
}

void AboutController::clearImages() {
    if (!m_clearingImages)
        runClear(false);
}

// `all` clears the database cache and then the pictures; otherwise only the pictures go. It also
// picks the flag that is raised here and lowered at the end.
QCoro::Task<> AboutController::runClear(bool all) {
    QPointer<AboutController> self(this);
    (all ? m_clearingAll : m_clearingImages) = true;
    emit busyChanged();
    bool failed = false;
    if (all && m_scope && m_scope->cacheService()) {
        const auto service = m_scope->cacheService();
        try {
            co_await service->clearAllCache();
        } catch (const std::exception &e) {
            AppLogger::storage().error(QStringLiteral("清除缓存失败"), failureMessage(e));
            // Remembered instead of returning, so the pictures are still cleared when the database
            // part fails.
            failed = true;
        }
    }
    // A folder that cannot be changed keeps every picture: that is no success.
    const bool imagesCleared = co_await EmbyImageCacheManager::clearCache();
    if (!self)
        co_return;
    const QString imagesFailed = tr("Could not clear the image cache");
    // Clearing only pictures names the folder on failure. Clearing everything reports "with
    // errors" if either part failed, and adds the picture message only if that part did.
    if (!all && !imagesCleared)
        neutralToast(imagesFailed, EmbyImageCacheManager::cacheDirectory());
    else if (failed || !imagesCleared)
        neutralToast(tr("Cache cleared with errors"), imagesCleared ? QString() : imagesFailed);
    else
        neutralToast(tr("Cache cleared successfully"));
    (all ? m_clearingAll : m_clearingImages) = false;
    emit busyChanged();
    // Measures again, so the page shows what is really left, also after a partial failure.
    runLoadSizes();
}

void AboutController::checkForUpdates() {
    if (!m_checking)
        runCheck();
}

QCoro::Task<> AboutController::runCheck() {
    QPointer<AboutController> self(this);
    // Leaves before the flag is raised; otherwise `checking` would stay true with no check
    // running.
    if (!m_scope || !m_scope->updates())
        co_return;
    m_checking = true;
    emit busyChanged();
    const auto release = co_await m_scope->updates()->recheck();
    if (!self)
        co_return;
    m_checking = false;
    emit busyChanged();
    // A found release decides first; failed() is consulted only when there is none, to tell
    // "nothing newer" from "no answer".
    if (release)
        emit updateAvailable();
    else if (m_scope && m_scope->updates() && m_scope->updates()->failed())
        // No answer is no news: never "up to date" for a check that failed.
        neutralToast(tr("Could not check for updates. Check your network and try again."));
    else
        neutralToast(tr("You're up to date"));
}

// Asks the logger once and keeps the answer. The optional tells "not asked yet" from an empty
// list, so an empty answer is not fetched again.
QStringList AboutController::logFiles() {
    if (!m_logFiles)
        m_logFiles = AppLogger::getAllLogFiles();
    return *m_logFiles;
}

} // namespace noxa
