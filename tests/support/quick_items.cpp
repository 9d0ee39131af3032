/*
 * Looks through the visual tree of a Qt Quick scene and watches a window over time, for tests. The
 * finders and the search for cut texts walk depth first from an item through its child items;
 * those that deal in shown items drop a whole subtree at its first invisible item. The fault watch
 * and the focus trace hang on signals instead, and undo their connections when the wait ends or
 * the trace is destroyed.
 */
#include "support/quick_items.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QTest>

namespace noxa::test {

QQuickItem *findItem(QQuickItem *from, const QString &name) {
    if (!from)
        return nullptr;
    if (from->objectName() == name)
        return from;
    for (QQuickItem *child : from->childItems())
        if (QQuickItem *hit = findItem(child, name))
            return hit;
    return nullptr;
}

QQuickItem *findShownItem(QQuickItem *from, const QString &name) {
    // An item under a hidden ancestor also reports itself as not visible, so a search that starts
    // inside a hidden page finds nothing.
    if (!from || !from->isVisible())
        return nullptr;
    if (from->objectName() == name)
        return from;
    for (QQuickItem *child : from->childItems())
        if (QQuickItem *hit = findShownItem(child, name))
            return hit;
    return nullptr;
}

QQuickItem *findShownOfType(QQuickItem *from, const char *type) {
    if (!from || !from->isVisible())
        return nullptr;
    // Longer type names match too: "Card" would take a "CardRow_QMLTYPE_3" that comes first in the
    // walk.
    if (QString::fromLatin1(from->metaObject()->className()).startsWith(QLatin1String(type)))
        return from;
    for (QQuickItem *child : from->childItems())
        if (QQuickItem *hit = findShownOfType(child, type))
            return hit;
    return nullptr;
}

QStringList cutTexts(QQuickItem *from) {
    QStringList cut;
    if (!from || !from->isVisible())
        return cut;
    if (from->inherits("QQuickText") && from->property("truncated").toBool())
        cut << QLatin1Char('"') + from->property("text").toString() + QLatin1Char('"');
    for (QQuickItem *child : from->childItems())
        cut << cutTexts(child);
    return cut;
}

QString firstFaultUntil(QQuickWindow *window, const std::function<QStringList()> &faultsNow,
                        const std::function<bool()> &done, int ms) {
    QString first;
    const auto look = [&] {
        // The check runs at every look, even once a fault is kept, but only the first non-empty
        // list is stored: "a" and "b" become "a; b".
        if (const QStringList faults = faultsNow(); first.isEmpty() && !faults.isEmpty())
            first = faults.join(QStringLiteral("; "));
    };
    const auto frames = QObject::connect(window, &QQuickWindow::afterAnimating, window, look);
    (void)QTest::qWaitFor([&] {
        // Looking before asking `done` means the state that ends the wait is checked as well.
        look();
        return done();
    }, ms);
    // `look` refers to locals of this call, so no later frame may reach it.
    QObject::disconnect(frames);
    return first;
}

FocusTrace::FocusTrace(QQuickWindow *window) {
    m_clock.start();
    const auto log = [this, window](const char *what) {
        QQuickItem *item = window->activeFocusItem();
        m_lines << QStringLiteral("%1 ms %2: window %3, focus on %4")
                       .arg(m_clock.elapsed())
                       .arg(QLatin1String(what))
                       .arg(window->isActive() ? QStringLiteral("active") : QStringLiteral("inactive"))
                       .arg(item ? item->objectName() + QLatin1Char(' ') + QLatin1String(item->metaObject()->className())
                                 : QStringLiteral("nothing"));
    };
    log("start");
    m_connections << QObject::connect(window, &QWindow::activeChanged, window, [log] { log("activeChanged"); });
    m_connections << QObject::connect(window, &QQuickWindow::activeFocusItemChanged, window,
                                      [log] { log("activeFocusItemChanged"); });
    m_connections << QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, window, [this, log](QWindow *w) {
        log("focusWindowChanged");
        // Adds to the line that `log` has just appended, so it must come after that call.
        m_lines.last() += QStringLiteral(" (now %1)").arg(w ? w->objectName() + QLatin1Char(' ') +
                                                                  QLatin1String(w->metaObject()->className())
                                                            : QStringLiteral("none"));
    });
}

FocusTrace::~FocusTrace() {
    // The connected lambdas hold `this`, and the window may outlive the trace.
    for (const auto &c : m_connections)
        QObject::disconnect(c);
}

} // namespace noxa::test
