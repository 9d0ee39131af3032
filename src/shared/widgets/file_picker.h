#pragma once

#include <QKeyEvent>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

class QQmlEngine;

namespace noxa {

// What one opening of a picker came to. An accepted folder picker is Chosen
// even when its url is empty or not local: its caller tells the user.
struct PickOutcome {
    enum Kind { Chosen, Cancelled, Unavailable };
    Kind kind = Cancelled;
    QUrl url;       // the chosen file or folder (Chosen)
    QString error;  // why no picker could be shown (Unavailable)
};

// Thrown by pickers awaited from program logic when no picker could be shown.
class PickerUnavailableError : public std::runtime_error {
public:
    explicit PickerUnavailableError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

class PickerSession;

// The program's file and folder pickers (Qt Quick's dialogs). Opening one
// whose implementation cannot load (a QML module missing on the machine)
// would crash inside Qt or leave a picker that never answers, so `open`
// first checks that the engine can build it; when it cannot, `failed` says
// why (and a toast tells the user, unless `showsErrors` is off) and nothing
// waits. Cancel is told apart from a choice: `cancelled` never carries the
// folder the picker happened to show.
class FilePicker : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Mode mode READ mode WRITE setMode NOTIFY settingsChanged)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY settingsChanged)
    Q_PROPERTY(QStringList nameFilters READ nameFilters WRITE setNameFilters NOTIFY settingsChanged)
    Q_PROPERTY(bool showsErrors READ showsErrors WRITE setShowsErrors NOTIFY settingsChanged)
    Q_PROPERTY(bool isOpen READ isOpen NOTIFY openChanged)
    // The Qt Quick dialog while a picker shows (tests answer it).
    Q_PROPERTY(QObject *dialog READ dialog NOTIFY openChanged)

public:
    enum Mode { OpenFile, Folder };
    Q_ENUM(Mode)

    explicit FilePicker(QObject *parent = nullptr);
    ~FilePicker() override;

    Mode mode() const { return m_mode; }
    void setMode(Mode mode);
    QString title() const { return m_title; }
    void setTitle(const QString &title);
    QStringList nameFilters() const { return m_nameFilters; }
    void setNameFilters(const QStringList &filters);
    bool showsErrors() const { return m_showsErrors; }
    void setShowsErrors(bool shows);
    bool isOpen() const;
    QObject *dialog() const;

    // Shows the picker, starting in `startFolder` (a local path) when it is
    // an existing folder. False when no picker could be shown (`failed` has
    // been emitted by then); a second open while one shows does nothing.
    Q_INVOKABLE bool open(const QString &startFolder = {});

    // Empty when `engine` can build the non-native pickers, else why not.
    // The answer is kept for the engine's life.
    static QString unavailableReason(QQmlEngine *engine);
    // The text a toast shows when a picker cannot be shown.
    static QString unavailableText(Mode mode);

    // One pick over `window`, awaited. Ends Unavailable (never hangs) when no
    // picker can be shown, and Cancelled when the window goes away.
    static QCoro::Task<PickOutcome> pick(QPointer<QQuickWindow> window, Mode mode, QString title,
                                         QStringList nameFilters, std::optional<QString> startFolder);

signals:
    void settingsChanged();
    void openChanged();
    void picked(const QUrl &url);
    void cancelled();
    void failed(const QString &error);

private:
    QQuickWindow *hostWindow() const;

    Mode m_mode = OpenFile;
    QString m_title;
    QStringList m_nameFilters;
    bool m_showsErrors = true;
    QPointer<PickerSession> m_session;
};

// One shown dialog, made in the window's engine; answers once through
// `finished`. Used by FilePicker; not for QML.
class PickerSession : public QObject {
    Q_OBJECT
public:
    // Nullptr with `error` set when no picker could be shown.
    static PickerSession *start(QQuickWindow *window, FilePicker::Mode mode, const QString &title,
                                const QStringList &nameFilters, const std::optional<QString> &startFolder,
                                QString *error, QObject *parent);
    ~PickerSession() override;

    QObject *dialog() const { return m_dialog.get(); }

signals:
    void finished(const noxa::PickOutcome &outcome);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void onAccepted();
    void onRejected();
    void onVisibleChanged();
    void onFolderShown();

private:
    explicit PickerSession(QObject *parent) : QObject(parent) {}
    void answer(bool accepted);
    void watchFolderPicker(QQuickWindow *window);
    bool withinFolderList(QQuickItem *item) const;
    QQuickItem *folderList() const;
    // The entry of the picker's list that holds `item` (the keys), or none.
    QQuickItem *entryOf(QQuickItem *item) const;
    bool folderKey(const QKeyEvent *key);
    // Where Tab (or Shift+Tab) goes from `focused`: round the picker's controls.
    QQuickItem *tabStop(QQuickItem *focused, bool forward) const;
    bool entryAt(const QPointF &scenePoint) const;

    FilePicker::Mode m_mode = FilePicker::OpenFile;
    std::unique_ptr<QObject> m_dialog;
    bool m_done = false;
    // The folder picker's own view (Qt's implementation) and whether the
    // user has picked an entry in the folder it shows.
    // Held as a plain object: its last events come from ~QWindow, when it is
    // no longer a QQuickWindow to cast to.
    QPointer<QObject> m_window;
    QPointer<QQuickItem> m_folderPopup;
    bool m_entryPicked = false;
    // An Enter the picker used up (it went into a folder): its release
    // must not reach the entry that holds the keys in the folder shown now.
    int m_usedKey = 0;
    QUrl m_pressedIn;
};

} // namespace noxa
