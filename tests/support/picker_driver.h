#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <functional>
#include <memory>

namespace noxa::test {

// Answers Qt Quick's own file and folder pickers the way a user does: in the
// picker's list, a click on the entry, then the picker's Open or Cancel
// button. The pickers are popups in the window's overlay.
class PickerDriver {
public:
    explicit PickerDriver(QQuickWindow *window) : m_window(window) {}

    // The shown picker's popup item (opening, open or closing), or nullptr.
    QQuickItem *popup() const {
        QQuickItem *content = m_window ? m_window->contentItem() : nullptr;
        if (!content)
            return nullptr;
        for (QQuickItem *layer : content->childItems()) {
            if (!layer->inherits("QQuickOverlay"))
                continue;
            for (QQuickItem *item : layer->childItems()) {
                QObject *owner = item->parent();
                if (item->isVisible() && owner &&
                    (owner->inherits("QQuickFileDialogImpl") || owner->inherits("QQuickFolderDialogImpl")))
                    return item;
            }
        }
        return nullptr;
    }
    bool waitShown(int ms = 30000) const {
        return QTest::qWaitFor([&] { return popup() && popup()->parent()->property("opened").toBool(); }, ms);
    }
    bool waitGone(int ms = 30000) const { return QTest::qWaitFor([&] { return popup() == nullptr; }, ms); }

    // Clicks the picker's Cancel button.
    bool cancel() { return pressButton(QStringLiteral("Cancel")); }

    // Shows `folder` in the picker (as its path bar would; empty: the one it
    // shows), clicks the entry named `entry` in the list, then Open.
    bool choose(const QString &folder, const QString &entry) {
        QQuickItem *row = show(folder, entry);
        if (!row)
            return false;
        click(row);
        return pressButton(QStringLiteral("Open"));
    }

    // Shows `folder` in the picker (as its path bar would), then goes into
    // its entry `entry` with a double click, as a user moves down a level.
    bool enter(const QString &folder, const QString &entry) {
        QQuickItem *row = show(folder, entry);
        if (!row)
            return false;
        const QPointF c = row->mapToScene(QPointF(row->width() / 2, row->height() / 2));
        QTest::mouseDClick(m_window, Qt::LeftButton, {}, c.toPoint());
        const QString target = QDir(QFileInfo(row->property("file").toUrl().toLocalFile()).absoluteFilePath()).path();
        return QTest::qWaitFor([&] {
            return QDir(popup()->parent()->property("currentFolder").toUrl().toLocalFile()).path() == target;
        }, 10000);
    }
    // Clicks the picker's Open button, choosing what it shows.
    bool accept() { return pressButton(QStringLiteral("Open")); }

    // The picker's button reading `text`, once it shows and can be pressed.
    QQuickItem *button(const QString &text) {
        QQuickItem *found = nullptr;
        if (!QTest::qWaitFor([&] {
                found = find(popup(), [&](QQuickItem *item) {
                    return item->inherits("QQuickAbstractButton") && item->property("text").toString() == text &&
                           item->isVisible() && item->isEnabled();
                });
                return found != nullptr;
            }, 30000))
            qWarning("picker: no button %s", qPrintable(text));
        return found;
    }

private:
    // The entry named `entry` once `folder` (empty: the one shown) shows it.
    QQuickItem *show(const QString &folder, const QString &entry) {
        if (!waitShown())
            return nullptr;
        if (!folder.isEmpty())
            popup()->parent()->setProperty("currentFolder", QUrl::fromLocalFile(folder));
        QQuickItem *row = nullptr;
        if (!QTest::qWaitFor([&] { return (row = entryNamed(entry)) != nullptr && row->width() > 0; }, 30000)) {
            qWarning("picker: no entry %s in %s", qPrintable(entry), qPrintable(folder));
            return nullptr;
        }
        return row;
    }
    static QQuickItem *find(QQuickItem *from, const std::function<bool(QQuickItem *)> &match) {
        if (!from)
            return nullptr;
        if (match(from))
            return from;
        for (QQuickItem *child : from->childItems())
            if (QQuickItem *hit = find(child, match))
                return hit;
        return nullptr;
    }
    QQuickItem *entryNamed(const QString &name) const {
        return find(popup(), [&](QQuickItem *item) {
            return item->inherits("QQuickFileDialogDelegate") &&
                   QFileInfo(item->property("file").toUrl().toLocalFile()).fileName() == name;
        });
    }
    void click(QQuickItem *item) {
        const QPointF c = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(m_window, Qt::LeftButton, {}, c.toPoint());
    }
    bool pressButton(const QString &text) {
        QQuickItem *pressed = button(text);
        if (!pressed)
            return false;
        click(pressed);
        return true;
    }

    QQuickWindow *m_window;
};

// Import paths under which one QML module is missing, as on a machine where
// its package is not installed: every other module of Qt's own folder is
// linked into a temporary copy of that folder's layout.
class ImportsWithout {
public:
    explicit ImportsWithout(const QString &modulePath) {
        const QString qt = QLibraryInfo::path(QLibraryInfo::QmlImportsPath);
        mirror(qt, m_dir.path(), modulePath.split(QLatin1Char('/')));
    }
    // Puts the copy in place of Qt's folder.
    void applyTo(QQmlEngine &engine) const {
        const QString qt = QLibraryInfo::path(QLibraryInfo::QmlImportsPath);
        QStringList paths = engine.importPathList();
        paths.removeAll(qt);
        paths.prepend(m_dir.path());
        engine.setImportPathList(paths);
    }

private:
    static void mirror(const QString &from, const QString &to, QStringList left) {
        const QString skip = left.isEmpty() ? QString() : left.takeFirst();
        for (const QFileInfo &entry : QDir(from).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
            const QString target = to + QLatin1Char('/') + entry.fileName();
            if (entry.fileName() != skip) {
                QFile::link(entry.absoluteFilePath(), target);
            } else if (!left.isEmpty()) {
                QDir().mkpath(target);
                mirror(entry.absoluteFilePath(), target, left);
            }
        }
    }
    QTemporaryDir m_dir;
};

} // namespace noxa::test
