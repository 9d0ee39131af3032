/*
 * Opens the program's QML in real windows for tests: either the whole program on a given scope, or
 * the navigator alone with a plain page at its bottom. The wrapper class then reads the
 * navigator's state through its QML properties, and on destruction takes the window down before
 * flushing deferred deletions.
 */
#include "support/navigator_window.h"

#include "shared/scope/app_scope.h"

#include <QCoreApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

namespace noxa::test {

std::unique_ptr<QQuickView> openProgramWindow(AppScope *scope, QSize size,
                                              const std::function<void(QQmlEngine &)> &prepare) {
    auto view = std::make_unique<QQuickView>();
    // The scope and `prepare` get the engine before Main.qml loads, so what they set up is there
    // when its bindings first run.
    scope->attachEngine(view->engine());
    if (prepare)
        prepare(*view->engine());
    view->setResizeMode(QQuickView::SizeRootObjectToView);
    view->resize(size);
    view->setSource(QUrl(QStringLiteral("qrc:/qt/qml/Noxa/Main.qml")));
    if (view->status() != QQuickView::Ready) {
        // ADD_FAILURE records the failure but does not end the test, so callers must check for
        // null.
        ADD_FAILURE() << "Main.qml does not load";
        return nullptr;
    }
    view->show();
    if (!QTest::qWaitForWindowExposed(view.get())) {
        ADD_FAILURE() << "the window never shows";
        return nullptr;
    }
    return view;
}

std::unique_ptr<QQuickView> openNavigator(QSize size, QObject *&navigator) {
    auto view = std::make_unique<QQuickView>();
    view->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    view->setColor(Qt::black);
    view->setResizeMode(QQuickView::SizeRootObjectToView);
    view->setSource(QUrl(QStringLiteral("qrc:/qt/qml/Noxa/Navigator.qml")));
    view->resize(size);
    view->show();
    // The view owns its root object, so this pointer is good only while the view lives.
    navigator = view->rootObject();
    // The player always opens above some page; give the navigator one.
    auto *below = new QQmlComponent(view->engine(), view.get());
    below->setData("import QtQuick\nRectangle { color: \"#202020\" }", QUrl());
    QVariant ignored;
    // Functions written in QML take and return QVariant, so the arguments and the result are
    // wrapped for the call to match.
    QMetaObject::invokeMethod(navigator, "pushPage", Q_RETURN_ARG(QVariant, ignored),
                              Q_ARG(QVariant, QVariant::fromValue<QObject *>(below)), Q_ARG(QVariant, QVariantMap()),
                              Q_ARG(QVariant, 0));
    return view;
}

NavigatorWindow::NavigatorWindow() { view = openNavigator(QSize(960, 540), navigator); }

NavigatorWindow::~NavigatorWindow() {
    // Pending deleteLater() calls would otherwise wait for an event loop that may not run again;
    // sending them by hand frees those objects now.
    view.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Null when there is no current page or its `controller` is not a PlayerPage, as with the bare
// Rectangle pushed at opening.
PlayerPage *NavigatorWindow::player() const {
    auto *top = navigator ? navigator->property("currentItem").value<QObject *>() : nullptr;
    return top ? qobject_cast<PlayerPage *>(top->property("controller").value<QObject *>()) : nullptr;
}

int NavigatorWindow::depth() const { return navigator ? navigator->property("depth").toInt() : 0; }

} // namespace noxa::test
