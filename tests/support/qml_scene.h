#pragma once

#include "support/quick_items.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <functional>
#include <memory>

namespace noxa::test {

// A window showing one QML snippet (which may `import Noxa`), for tests that
// drive widgets with real key and mouse events.
class QmlScene {
public:
    explicit QmlScene(const QByteArray &qml, int width = 800, int height = 600)
        : QmlScene(qml, width, height, {}) {}
    // `prepare` sees the engine before the snippet loads (import paths).
    QmlScene(const QByteArray &qml, int width, int height, const std::function<void(QQmlEngine &)> &prepare) {
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        if (prepare)
            prepare(engine);
        QQmlComponent component(&engine);
        component.setData(qml, QUrl(QStringLiteral("qrc:/test/Scene.qml")));
        if (component.isError())
            qWarning("%s", qPrintable(component.errorString()));
        object.reset(component.create());
        window = qobject_cast<QQuickWindow *>(object.get());
        if (!window) {
            ownWindow = std::make_unique<QQuickWindow>();
            window = ownWindow.get();
            if (auto *item = qobject_cast<QQuickItem *>(object.get())) {
                item->setParentItem(window->contentItem());
                item->setSize(QSizeF(width, height));
            }
        }
        window->resize(width, height);
        window->show();
        (void)QTest::qWaitForWindowExposed(window);
        // The keys go to the window's focused item, which it has only while
        // active. Each test process has an X server of its own (or the
        // offscreen platform), where nothing else takes the focus away.
        window->requestActivate();
        (void)QTest::qWaitForWindowActive(window, 30000);
    }
    ~QmlScene() {
        object.reset();
        ownWindow.reset();
    }
    template <typename T = QQuickItem> T *find(const char *name) const {
        return object ? object->findChild<T *>(QString::fromLatin1(name)) : nullptr;
    }
    // Searches the visual item tree too: view delegates are not QObject children.
    static QQuickItem *findItem(QQuickItem *from, const QString &name) { return test::findItem(from, name); }
    QQuickItem *item(const char *name) const {
        return findItem(window ? window->contentItem() : nullptr, QString::fromLatin1(name));
    }
    QQuickItem *root() const { return qobject_cast<QQuickItem *>(object.get()); }
    bool ok() const { return object != nullptr; }

    QQmlEngine engine;
    std::unique_ptr<QObject> object;
    std::unique_ptr<QQuickWindow> ownWindow;
    QQuickWindow *window = nullptr;
};

} // namespace noxa::test
