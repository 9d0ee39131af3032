#include "features/player/screenshot_controller.h"

#include "core/logging/app_logger.h"
#include "shared/widgets/file_picker.h"

#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>

#include <chrono>

namespace noxa {

namespace {
// A plain function: GCC 12 miscompiles init-captures of coroutine parameters.
QFuture<QByteArray> startPngEncoding(QImage frame) {
    return QtConcurrent::run([frame = std::move(frame)] {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        frame.save(&buffer, "PNG");
        return png;
    });
}
} // namespace

QCoro::Task<QByteArray> encodePng(QImage frame) {
    if (frame.isNull())
        co_return QByteArray();
    co_return co_await startPngEncoding(std::move(frame));
}

ScreenshotController::ScreenshotController(Deps deps, QObject *parent)
    : QObject(parent), m_deps(std::move(deps)) {
    m_popupTimer.setSingleShot(true);
    connect(&m_popupTimer, &QTimer::timeout, this, [this] {
        m_popupVisible = false;
        emit changed();
    });
}

ScreenshotController::~ScreenshotController() = default;

QString ScreenshotController::imageSource() const {
    if (m_data.isEmpty())
        return {};
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(m_data.toBase64());
}

void ScreenshotController::toast(PlayerToastKind kind, const QString &text, const QString &secondary) {
    if (m_disposed || !m_deps.toast)
        return;
    if (m_deps.isMounted && !m_deps.isMounted())
        return;
    m_deps.toast(kind, text, secondary);
}

QCoro::Task<> ScreenshotController::takeScreenshot() {
    QPointer<ScreenshotController> self(this);
    QByteArray bytes;
    try {
        bytes = co_await m_deps.capture();
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        AppLogger::player().warning(QStringLiteral("截图失败: ") + QString::fromUtf8(e.what()));
        toast(PlayerToastKind::Warning, tr("Screenshot Failed"));
        co_return;
    }
    if (!self || m_disposed)
        co_return;
    if (bytes.isEmpty()) {
        toast(PlayerToastKind::Warning, tr("Screenshot Failed"));
        co_return;
    }
    m_data = bytes;
    m_popupVisible = true;
    emit changed();
    runPopupTime();
}

QString ScreenshotController::fileTimeStamp(const QDateTime &local, int microsecond) {
    QString stamp = local.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")) + QLatin1Char('.') +
                    QStringLiteral("%1").arg(microsecond, 6, 10, QLatin1Char('0'));
    stamp.replace(QLatin1Char(':'), QLatin1Char('-'));
    stamp.replace(QLatin1Char('.'), QLatin1Char('-'));
    return stamp;
}

QString ScreenshotController::fileTimeStampNow() {
    using namespace std::chrono;
    const auto us = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(us / 1000);
    return fileTimeStamp(local, int(us % 1000000));
}

QString ScreenshotController::safeFileBaseName(const std::optional<QString> &name) {
    QString base = name.value_or(QString()).trimmed();
    if (base.isEmpty())
        return QStringLiteral("screenshot");
    QString out;
    out.reserve(base.size());
    for (const QChar c : base) {
        // Separators and what Windows, macOS or Linux forbid in a name; control
        // characters too, so the name never spans lines in a listing.
        static const QString forbidden = QStringLiteral("/\\:*?\"<>|");
        out.append(forbidden.contains(c) || c.unicode() < 0x20 || c.unicode() == 0x7f ? QLatin1Char('_') : c);
    }
    // Leading dots would hide the file (and a name of dots alone would read
    // as the folder itself or its parent).
    for (qsizetype i = 0; i < out.size() && out.at(i) == QLatin1Char('.'); ++i)
        out[i] = QLatin1Char('_');
    // Keep room for the time stamp within the usual 255-byte name limit.
    while (out.toUtf8().size() > 180)
        out.chop(1);
    return out;
}

QCoro::Task<QString> ScreenshotController::saveScreenshot(std::optional<QString> baseName) {
    if (m_data.isEmpty())
        co_return QString();
    QPointer<ScreenshotController> self(this);
    const QByteArray bytes = m_data;
    // Once a folder is chosen the save is seen through and told, even when
    // the page has gone meanwhile (the video ended, the next episode came):
    // the user asked for the file.
    const PlayerToastSink tell = m_deps.toast;
    const auto remember = m_deps.setLastDirectory;
    // `why` goes to the log; `detail`, for the user, under the message.
    const auto failed = [tell](const QString &why, const QString &detail) {
        AppLogger::player().warning(QStringLiteral("保存截图失败: ") + why);
        if (tell)
            tell(PlayerToastKind::Error, tr("Failed to save screenshot"), detail);
    };
    std::optional<QString> folder;
    try {
        std::optional<QString> start = m_deps.lastDirectory ? m_deps.lastDirectory() : std::nullopt;
        if (start && (start->isEmpty() || !QFileInfo(*start).isDir()))
            start.reset();
        if (m_deps.isMounted && !m_deps.isMounted())
            co_return QString();
        setPicking(true);
        try {
            folder = co_await m_deps.pickFolder(start);
        } catch (...) {
            if (self)
                setPicking(false);
            throw;
        }
        if (self)
            setPicking(false);
    } catch (const PickerUnavailableError &e) {
        // No picker could be shown: say so, rather than leave the user waiting.
        AppLogger::player().warning(QStringLiteral("保存截图失败: ") + e.message());
        if (self)
            toast(PlayerToastKind::Error, tr("Failed to save screenshot"), e.message());
        co_return QString();
    } catch (const std::exception &e) {
        AppLogger::player().warning(QStringLiteral("保存截图失败: ") + QString::fromUtf8(e.what()));
        if (self)
            toast(PlayerToastKind::Error, tr("Failed to save screenshot"));
        co_return QString();
    }
    // Cancelled: the user's own choice, nothing to tell.
    if (!folder)
        co_return QString();
    // Chosen, but nothing that can be written to.
    if (folder->isEmpty() || !QFileInfo(*folder).isDir()) {
        const QString why = folder->isEmpty() ? tr("No folder on this computer was chosen")
                                              : tr("The folder %1 does not exist").arg(*folder);
        failed(why, why);
        co_return QString();
    }
    if (remember)
        remember(*folder);

    const QString stem = safeFileBaseName(baseName) + QLatin1Char('_') + fileTimeStampNow();
    // Never replace a file that is already there: two saves in the same
    // microsecond, or a clock set back, would otherwise lose a picture.
    QString fileName;
    QFile file;
    for (int n = 0; n < 1000; ++n) {
        fileName = stem + (n ? QStringLiteral("_%1").arg(n) : QString()) + QStringLiteral(".png");
        file.setFileName(QDir(*folder).filePath(fileName));
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            break;
        if (!file.exists()) {
            // The system's reason (a read-only folder, no permission, a full disk).
            failed(file.errorString(), file.errorString());
            co_return QString();
        }
    }
    if (!file.isOpen()) {
        failed(QStringLiteral("no free file name"), tr("Every file name for this picture is taken"));
        co_return QString();
    }
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        const QString why = file.errorString();
        file.close();
        file.remove();
        failed(why, why);
        co_return QString();
    }
    file.close();
    if (self)
        hidePopup();
    if (tell)
        tell(PlayerToastKind::Success, tr("Screenshot Saved"), fileName);
    co_return file.fileName();
}

QCoro::Task<bool> ScreenshotController::copyToClipboard() {
    if (m_data.isEmpty())
        co_return false;
    // Qt's clipboard takes the image directly; no temporary file is needed.
    QImage image;
    if (!image.loadFromData(m_data, "PNG") || !QGuiApplication::clipboard()) {
        AppLogger::player().warning(QStringLiteral("复制截图到剪贴板失败: ") +
                                    QStringLiteral("invalid image"));
        toast(PlayerToastKind::Warning, tr("Failed to copy screenshot to clipboard"));
        co_return false;
    }
    QGuiApplication::clipboard()->setImage(image);
    hidePopup();
    toast(PlayerToastKind::Success, tr("Screenshot copied to clipboard"));
    co_return true;
}

void ScreenshotController::hidePopup() {
    m_popupTimer.stop();
    m_popupVisible = false;
    emit changed();
}

// The card's time runs only while nothing holds it: not while it stands
// aside for its picker, nor while the pointer is on it (a card that went on
// the pointer's way to Save took the press with it). Once let go it shows
// for its full time.
void ScreenshotController::runPopupTime() {
    if (m_picking || m_held || m_disposed || !m_popupVisible)
        m_popupTimer.stop();
    else
        m_popupTimer.start(m_deps.popupMs);
}

void ScreenshotController::setPicking(bool picking) {
    if (picking == m_picking)
        return;
    m_picking = picking;
    runPopupTime();
    emit changed();
}

void ScreenshotController::dismissPopup() { hidePopup(); }

void ScreenshotController::holdPopup(bool held) {
    if (held == m_held)
        return;
    m_held = held;
    runPopupTime();
}

void ScreenshotController::dispose() {
    m_disposed = true;
    m_popupTimer.stop();
    disconnect(this, &ScreenshotController::changed, nullptr, nullptr);
}

} // namespace noxa
