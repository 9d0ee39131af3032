#include "support/leak_plants.h"

#include "core/api/emby_api.h"
#include "core/utils/clock.h"

#include <QList>
#include <QQmlComponent>
#include <QQmlEngine>

#include <chrono>
#include <cstdio>
#include <memory>

namespace noxa::test {

// Kept in globals that are cleared at once: the planted objects are
// unreachable when the check runs, as a real leak is.
namespace {
QObject *volatile g_planted = nullptr;

__attribute__((noinline)) void plantQmlObject() {
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    component.setData("import Noxa\nFilePicker { title: \"planted\" }\n", QUrl(QStringLiteral("qrc:/leak/Planted.qml")));
    g_planted = component.create();
    if (!g_planted)
        std::fprintf(stderr, "the planted QML object was not made: %s\n", qPrintable(component.errorString()));
    g_planted = nullptr;
}

__attribute__((noinline)) void plantQmlWrittenObject() {
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    component.setData("import Noxa\nSpinner { running: false }\n", QUrl(QStringLiteral("qrc:/leak/PlantedSpinner.qml")));
    g_planted = component.create();
    if (!g_planted)
        std::fprintf(stderr, "the planted QML-written object was not made: %s\n", qPrintable(component.errorString()));
    g_planted = nullptr;
}

__attribute__((noinline)) void plantParentlessObject() {
    g_planted = new EmbyApi(QStringLiteral("planted"), QStringLiteral("planted"), QString());
    g_planted = nullptr;
}

// A wait on a bare timer: the program's own waits also end when it leaves
// (ProgramExit), whose token then names their frames and keeps them from the
// leak scan, so the plant waits as a coroutine written without that would.
__attribute__((noinline)) QCoro::Task<> waitOnAnUnendingTimer(std::chrono::milliseconds ms) {
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(ms);
    co_await timer;
}

__attribute__((noinline)) void plantSuspendedCoroutine() {
    // The task is dropped unfinished: its frame waits on a timer that ends
    // with the application and never resumes.
    (void)waitOnAnUnendingTimer(std::chrono::hours(1));
}
} // namespace

void plantLeaks(const QByteArray &kinds) {
    for (const QByteArray &kind : kinds.split(',')) {
        if (kind == "qml-object")
            plantQmlObject();
        else if (kind == "qml-written")
            plantQmlWrittenObject();
        else if (kind == "parentless-qobject")
            plantParentlessObject();
        else if (kind == "coroutine")
            plantSuspendedCoroutine();
        else if (!kind.isEmpty())
            std::fprintf(stderr, "no such leak to plant: %s\n", kind.constData());
    }
}

} // namespace noxa::test
