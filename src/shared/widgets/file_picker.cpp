#include "shared/widgets/file_picker.h"

#include "core/logging/app_logger.h"
#include "core/services/emby_toast.h"
#include "core/tv/tv_focus.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QFuture>
#include <QPromise>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlError>

#include <QCoroFuture>

#include <algorithm>
#include <functional>
#include <vector>

namespace noxa {

namespace {

const char *const kCheckedProperty = "_noxaPickerUnavailable";

// The engine that made the window's interface.
QQmlEngine *engineOf(QQuickWindow *window) {
    if (!window)
        return nullptr;
    if (QQmlEngine *engine = qmlEngine(window))
        return engine;
    if (QQuickItem *content = window->contentItem()) {
        if (QQmlEngine *engine = qmlEngine(content))
            return engine;
        for (QQuickItem *child : content->childItems())
            if (QQmlEngine *engine = qmlEngine(child))
                return engine;
    }
    return nullptr;
}

// The most telling line of a failed load: the last error names the missing
// piece ("module \"Qt.labs.folderlistmodel\" is not installed").
QString reasonOf(const QList<QQmlError> &errors) {
    if (errors.isEmpty())
        return QStringLiteral("unknown error");
    return errors.constLast().description();
}

} // namespace

// ---- the check ---------------------------------------------------------------

QString FilePicker::unavailableReason(QQmlEngine *engine) {
    if (!engine)
        return QStringLiteral("no QML engine");
    const QVariant known = engine->property(kCheckedProperty);
    if (known.isValid())
        return known.toString();
    // Qt's own pickers are QML files that import these; a module that is not
    // installed makes Qt crash when the picker opens (or never answer), so
    // the imports are compiled here first, where a failure is only an error.
    QQmlComponent probe(engine);
    probe.setData("import QtQuick\n"
                  "import QtQuick.Dialogs\n"
                  "import QtQuick.Dialogs.quickimpl\n"
                  "import Qt.labs.folderlistmodel\n"
                  "FolderListModel {}\n",
                  QUrl());
    const QString reason = probe.isReady() ? QString() : reasonOf(probe.errors());
    engine->setProperty(kCheckedProperty, reason);
    if (!reason.isEmpty())
        AppLogger::general().warning(QStringLiteral("File pickers cannot be shown: ") + reason);
    return reason;
}

QString FilePicker::unavailableText(Mode mode) {
    return mode == Folder ? tr("The folder picker cannot be opened") : tr("The file picker cannot be opened");
}

// ---- one dialog --------------------------------------------------------------

PickerSession *PickerSession::start(QQuickWindow *window, FilePicker::Mode mode, const QString &title,
                                    const QStringList &nameFilters, const std::optional<QString> &startFolder,
                                    QString *error, QObject *parent) {
    QQmlEngine *engine = engineOf(window);
    if (!window || !engine) {
        *error = QStringLiteral("no window");
        return nullptr;
    }
    *error = FilePicker::unavailableReason(engine);
    if (!error->isEmpty())
        return nullptr;
    QQmlComponent component(engine);
    component.setData(mode == FilePicker::Folder ? "import QtQuick.Dialogs\nFolderDialog {}\n"
                                                 : "import QtQuick.Dialogs\nFileDialog {}\n",
                      QUrl());
    std::unique_ptr<QObject> dialog(component.create(engine->rootContext()));
    if (!dialog) {
        *error = reasonOf(component.errors());
        return nullptr;
    }
    dialog->setProperty("parentWindow", QVariant::fromValue<QWindow *>(window));
    if (!title.isEmpty())
        dialog->setProperty("title", title);
    if (mode == FilePicker::OpenFile && !nameFilters.isEmpty())
        dialog->setProperty("nameFilters", nameFilters);
    if (startFolder && QFileInfo(*startFolder).isDir())
        dialog->setProperty("currentFolder", QUrl::fromLocalFile(*startFolder));

    auto *session = new PickerSession(parent);
    session->m_mode = mode;
    QObject *d = dialog.get();
    session->m_dialog = std::move(dialog);
    connect(d, SIGNAL(accepted()), session, SLOT(onAccepted()));
    connect(d, SIGNAL(rejected()), session, SLOT(onRejected()));
    connect(d, SIGNAL(visibleChanged()), session, SLOT(onVisibleChanged()));
    QMetaObject::invokeMethod(d, "open");
    // A picker that did not come up would never answer.
    if (!d->property("visible").toBool()) {
        *error = QStringLiteral("the picker did not open");
        session->m_done = true;
        delete session;
        return nullptr;
    }
    if (mode == FilePicker::Folder)
        session->watchFolderPicker(window);
    return session;
}

PickerSession::~PickerSession() {
    if (m_window)
        m_window->removeEventFilter(this);
}

// Qt's folder picker marks the first subfolder of every folder it shows (or
// the one the user came up from) as its choice, and offers no choice in a
// folder without subfolders: a user who went into a folder and pressed Open
// would get a subfolder, or could not press Open at all. Here the folder
// shown is the choice until the user picks an entry in it.
void PickerSession::watchFolderPicker(QQuickWindow *window) {
    QQuickItem *content = window ? window->contentItem() : nullptr;
    if (!content)
        return;
    for (QQuickItem *layer : content->childItems()) {
        if (!layer->inherits("QQuickOverlay"))
            continue;
        // The newest picker: an older one may still be fading out.
        const QList<QQuickItem *> items = layer->childItems();
        for (auto it = items.crbegin(); it != items.crend() && !m_folderPopup; ++it)
            if ((*it)->parent() && (*it)->parent()->inherits("QQuickFolderDialogImpl") && (*it)->isVisible())
                m_folderPopup = *it;
    }
    if (!m_folderPopup)
        return;
    m_window = window;
    window->installEventFilter(this);
    connect(m_folderPopup->parent(), SIGNAL(currentFolderChanged(QUrl)), this, SLOT(onFolderShown()));
    onFolderShown();
}

void PickerSession::onFolderShown() {
    m_entryPicked = false;
    QObject *impl = m_folderPopup ? m_folderPopup->parent() : nullptr;
    if (impl && impl->property("selectedFolder").toUrl().isEmpty())
        impl->setProperty("selectedFolder", impl->property("currentFolder"));
}

bool PickerSession::withinFolderList(QQuickItem *item) const {
    for (; item && item != m_folderPopup; item = item->parentItem())
        if (item->objectName() == QLatin1String("folderDialogListView"))
            return true;
    return false;
}

QQuickItem *PickerSession::folderList() const {
    std::function<QQuickItem *(QQuickItem *)> listIn = [&](QQuickItem *item) -> QQuickItem * {
        if (item->objectName() == QLatin1String("folderDialogListView"))
            return item;
        for (QQuickItem *child : item->childItems())
            if (QQuickItem *found = listIn(child))
                return found;
        return nullptr;
    };
    return m_folderPopup ? listIn(m_folderPopup) : nullptr;
}

// Whether an entry of the picker's list is under the point, inside the list's
// visible part.
bool PickerSession::entryAt(const QPointF &scenePoint) const {
    QQuickItem *list = folderList();
    if (!list || !list->isVisible() || !list->contains(list->mapFromScene(scenePoint)))
        return false;
    std::function<bool(QQuickItem *)> hit = [&](QQuickItem *item) {
        for (QQuickItem *child : item->childItems()) {
            if (!child->isVisible())
                continue;
            if (child->inherits("QQuickFileDialogDelegate")) {
                if (child->contains(child->mapFromScene(scenePoint)))
                    return true;
            } else if (hit(child)) {
                return true;
            }
        }
        return false;
    };
    return hit(list);
}

bool PickerSession::eventFilter(QObject *watched, QEvent *event) {
    if (watched != m_window || !m_folderPopup)
        return false;
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease) {
        const QPointF at = static_cast<QMouseEvent *>(event)->scenePosition();
        const bool onEntry = entryAt(at);
        const QUrl shown = m_folderPopup->parent()->property("currentFolder").toUrl();
        // A click picks an entry when it begins and ends on one in the same
        // folder: the last release of a double click that went into a
        // folder lands on whatever that folder shows there.
        if (event->type() == QEvent::MouseButtonPress)
            m_pressedIn = onEntry ? shown : QUrl();
        else if (onEntry && !m_pressedIn.isEmpty() && m_pressedIn == shown)
            m_entryPicked = true;
    } else if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        return folderKey(static_cast<QKeyEvent *>(event));
    }
    return false;
}

// The list holds the keys itself (its entries take none): its entry is the
// current one.
QQuickItem *PickerSession::entryOf(QQuickItem *item) const {
    for (; item && item != m_folderPopup; item = item->parentItem()) {
        if (item->inherits("QQuickFileDialogDelegate"))
            return item;
        if (item->objectName() == QLatin1String("folderDialogListView"))
            return item->property("currentItem").value<QQuickItem *>();
    }
    return nullptr;
}

// The keys in the picker's list: the arrows move the pick, Space picks the
// current entry as a click does, and Enter goes into it, as a double click
// does (and as Qt's own Enter on an entry would; then Open chooses it). Qt's
// list, which holds the keys itself, answers neither key, and Enter on an
// entry that holds them never arrives: the window hands it on as Space.
bool PickerSession::folderKey(const QKeyEvent *key) {
    auto *window = qobject_cast<QQuickWindow *>(m_window.data());
    if (key->type() == QEvent::KeyRelease) {
        if (key->key() != m_usedKey || !m_usedKey)
            return false;
        if (!key->isAutoRepeat())
            m_usedKey = 0;
        return true;
    }
    QQuickItem *focused = window ? window->activeFocusItem() : nullptr;
    switch (key->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        if (withinFolderList(focused))
            m_entryPicked = true;
        return false;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space: {
        QQuickItem *entry = entryOf(focused);
        if (!entry || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
            return false;
        QObject *impl = m_folderPopup->parent();
        const QUrl file = entry->property("file").toUrl();
        m_usedKey = key->key();
        if (key->key() == Qt::Key_Space) {
            impl->setProperty("selectedFolder", file);
            m_entryPicked = true;
        } else {
            impl->setProperty("currentFolder", file);
        }
        return true;
    }
    case Qt::Key_Tab:
    case Qt::Key_Backtab: {
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return false;
        QQuickItem *next = tabStop(focused, key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier));
        if (!next)
            return false;
        next->forceActiveFocus(key->key() == Qt::Key_Tab ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }
    default: return false;
    }
}

// Qt's picker sends Tab from an entry of its list to the button box itself
// (no control) and on to the buttons and the path bar, whose chain never
// leads back into the list: Tab and Shift+Tab go round the picker's controls
// in reading order here, the list one stop among them (its current entry, the
// one the arrows move).
QQuickItem *PickerSession::tabStop(QQuickItem *focused, bool forward) const {
    QQuickItem *list = folderList();
    std::vector<QQuickItem *> stops;
    // Shown and in sight: a crumb of a long path lies outside its bar's clip.
    const auto inSight = [this](QQuickItem *item) {
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        for (QQuickItem *p = item->parentItem(); p && p != m_folderPopup; p = p->parentItem())
            if (p->clip() && !p->contains(p->mapFromScene(centre)))
                return false;
        return true;
    };
    std::function<void(QQuickItem *)> collect = [&](QQuickItem *item) {
        if (!item->isVisible() || !item->isEnabled())
            return;
        if (item == list) {
            stops.push_back(list);
            return;
        }
        if (item->activeFocusOnTab() && item->width() > 0 && item->height() > 0 && inSight(item))
            stops.push_back(item);
        for (QQuickItem *child : item->childItems())
            collect(child);
    };
    if (m_folderPopup)
        collect(m_folderPopup);
    const std::vector<QQuickItem *> order = TvFocus::inReadingOrder(stops);
    if (order.empty())
        return nullptr;
    const auto at = std::find_if(order.begin(), order.end(),
                                 [focused](QQuickItem *stop) { return stop == focused || stop->isAncestorOf(focused); });
    const auto n = qsizetype(order.size());
    // From no stop (the button box, the picker itself) Tab starts at the first.
    const qsizetype i = at == order.end() ? (forward ? 0 : n - 1)
                                          : (qsizetype(at - order.begin()) + (forward ? 1 : n - 1)) % n;
    QQuickItem *next = order[size_t(i)];
    if (next == list)
        if (auto *entry = list->property("currentItem").value<QQuickItem *>(); entry && entry->isVisible())
            return entry;
    return next;
}

void PickerSession::onAccepted() { answer(true); }
void PickerSession::onRejected() { answer(false); }

// A dialog hides before it says accepted or rejected; one that went without
// saying either would leave its caller waiting for good (a page that hid its
// card for it among them). After the current turn it counts as a cancel.
void PickerSession::onVisibleChanged() {
    if (!m_dialog || m_dialog->property("visible").toBool())
        return;
    QMetaObject::invokeMethod(this, [this] {
        if (m_dialog && !m_dialog->property("visible").toBool())
            answer(false);
    }, Qt::QueuedConnection);
}

void PickerSession::answer(bool accepted) {
    if (m_done)
        return;
    m_done = true;
    PickOutcome outcome;
    if (accepted && m_dialog) {
        // Only an accepted picker's choice counts: after a cancel the dialog
        // still names the folder it showed, which the user did not choose.
        QUrl url = m_dialog->property(m_mode == FilePicker::Folder ? "selectedFolder" : "selectedFile").toUrl();
        if (QObject *impl = m_folderPopup ? m_folderPopup->parent() : nullptr)
            url = impl->property(m_entryPicked ? "selectedFolder" : "currentFolder").toUrl();
        // Open in a folder whose own view was not found: the folder shown.
        if (url.isEmpty() && m_mode == FilePicker::Folder)
            url = m_dialog->property("currentFolder").toUrl();
        // A folder picker accepted is a choice even when it names nothing
        // usable: the caller says so rather than take it for a cancel.
        if (!url.isEmpty() || m_mode == FilePicker::Folder) {
            outcome.kind = PickOutcome::Chosen;
            outcome.url = url;
        }
    }
    emit finished(outcome);
}

// ---- the QML element -----------------------------------------------------------

FilePicker::FilePicker(QObject *parent) : QObject(parent) {}

FilePicker::~FilePicker() { delete m_session.data(); }

void FilePicker::setMode(Mode mode) {
    if (mode == m_mode)
        return;
    m_mode = mode;
    emit settingsChanged();
}

void FilePicker::setTitle(const QString &title) {
    if (title == m_title)
        return;
    m_title = title;
    emit settingsChanged();
}

void FilePicker::setNameFilters(const QStringList &filters) {
    if (filters == m_nameFilters)
        return;
    m_nameFilters = filters;
    emit settingsChanged();
}

void FilePicker::setShowsErrors(bool shows) {
    if (shows == m_showsErrors)
        return;
    m_showsErrors = shows;
    emit settingsChanged();
}

bool FilePicker::isOpen() const { return m_session != nullptr; }

QObject *FilePicker::dialog() const { return m_session ? m_session->dialog() : nullptr; }

QQuickWindow *FilePicker::hostWindow() const {
    for (QObject *p = parent(); p; p = p->parent())
        if (auto *item = qobject_cast<QQuickItem *>(p))
            if (item->window())
                return item->window();
    return nullptr;
}

bool FilePicker::open(const QString &startFolder) {
    if (m_session)
        return true;
    QString error;
    std::optional<QString> start;
    if (!startFolder.isEmpty())
        start = startFolder;
    PickerSession *session = PickerSession::start(hostWindow(), m_mode, m_title, m_nameFilters, start, &error, this);
    if (!session) {
        AppLogger::general().warning(QStringLiteral("Picker not shown: ") + error);
        if (m_showsErrors)
            EmbyToast::instance().showError(unavailableText(m_mode), error);
        emit failed(error);
        return false;
    }
    m_session = session;
    connect(session, &PickerSession::finished, this, [this, session](const PickOutcome &outcome) {
        m_session = nullptr;
        session->deleteLater();
        emit openChanged();
        if (outcome.kind == PickOutcome::Chosen)
            emit picked(outcome.url);
        else
            emit cancelled();
    });
    emit openChanged();
    return true;
}

QCoro::Task<PickOutcome> FilePicker::pick(QPointer<QQuickWindow> window, Mode mode, QString title,
                                          QStringList nameFilters, std::optional<QString> startFolder) {
    QString error;
    PickerSession *session = PickerSession::start(window, mode, title, nameFilters, startFolder, &error, window);
    if (!session) {
        AppLogger::general().warning(QStringLiteral("Picker not shown: ") + error);
        co_return PickOutcome{PickOutcome::Unavailable, {}, error};
    }
    // The answer comes through a future: awaiting a signal of the session
    // would resume queued to it, and a window closed meanwhile takes the
    // session along; its destruction then ends the wait as a cancel.
    auto promise = std::make_shared<QPromise<PickOutcome>>();
    auto done = std::make_shared<bool>(false);
    promise->start();
    QFuture<PickOutcome> answer = promise->future();
    const auto settle = [promise, done](const PickOutcome &outcome) {
        if (*done)
            return;
        *done = true;
        promise->addResult(outcome);
        promise->finish();
    };
    connect(session, &PickerSession::finished, session, settle);
    connect(session, &QObject::destroyed, [settle] { settle(PickOutcome{}); });
    QPointer<PickerSession> guard(session);
    const PickOutcome outcome = co_await answer;
    if (guard)
        guard->deleteLater();
    co_return outcome;
}

} // namespace noxa
