#pragma once

#include "features/player/player_toast.h"

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>

#include <QCoroTask>

#include <functional>
#include <optional>

class QImage;

namespace noxa {

// The frame as PNG bytes, encoded on a worker thread: a 4K frame takes about
// half a second, which the window must not stand still for.
QCoro::Task<QByteArray> encodePng(QImage frame);

// Captures the current video frame, keeps it for the page's preview popup
// (hidden again after 8 s), and saves it to a folder the user picks or puts it
// on the clipboard.
class ScreenshotController : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isPopupVisible READ isPopupVisible NOTIFY changed)
    Q_PROPERTY(bool hasScreenshot READ hasScreenshot NOTIFY changed)
    Q_PROPERTY(QString imageSource READ imageSource NOTIFY changed)
    // The folder picker of a save is open: the card steps aside for it.
    Q_PROPERTY(bool isPicking READ isPicking NOTIFY changed)

public:
    struct Deps {
        // Asks the engine for the current frame as PNG bytes; empty when it has none.
        std::function<QCoro::Task<QByteArray>()> capture;
        // Opens the folder picker, starting in the given folder when one is given;
        // nullopt when the user cancels, an empty text when what the user chose
        // is no folder on this computer.
        std::function<QCoro::Task<std::optional<QString>>(const std::optional<QString> &start)> pickFolder;
        std::function<std::optional<QString>()> lastDirectory;
        std::function<void(const QString &)> setLastDirectory;
        std::function<bool()> isMounted;
        PlayerToastSink toast;
        // Interval of the popup's 8 s; tests shorten it.
        int popupMs = 8000;
    };

    explicit ScreenshotController(Deps deps, QObject *parent = nullptr);
    ~ScreenshotController() override;

    bool isPopupVisible() const { return m_popupVisible; }
    bool hasScreenshot() const { return !m_data.isEmpty(); }
    bool isPicking() const { return m_picking; }
    bool isPopupHeld() const { return m_held; }
    const QByteArray &screenshotData() const { return m_data; }
    QString imageSource() const;

    QCoro::Task<> takeScreenshot();
    // Returns the path written, empty when nothing was saved. Every save
    // that gets a folder writes the file and says so, or tells why not.
    QCoro::Task<QString> saveScreenshot(std::optional<QString> baseName);
    QCoro::Task<bool> copyToClipboard();
    Q_INVOKABLE void dismissPopup();
    // The pointer is over the card: its 8 s wait until the pointer leaves.
    Q_INVOKABLE void holdPopup(bool held);
    void dispose();

    // "2024-05-01T20-15-03-123456": local ISO time with ':' and '.' made file-safe.
    static QString fileTimeStamp(const QDateTime &local, int microsecond);
    static QString fileTimeStampNow();
    // Reduces an item name to something that can only ever be one file name in
    // the chosen folder.
    static QString safeFileBaseName(const std::optional<QString> &name);

signals:
    void changed();

private:
    void hidePopup();
    void setPicking(bool picking);
    void runPopupTime();
    void toast(PlayerToastKind kind, const QString &text, const QString &secondary = {});

    Deps m_deps;
    QByteArray m_data;
    bool m_popupVisible = false;
    bool m_disposed = false;
    bool m_picking = false;
    bool m_held = false;
    QTimer m_popupTimer;
};

} // namespace noxa
