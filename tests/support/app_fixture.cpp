/*
 * Supplies what tests need around the program: a scope that is built and closed in order, a wait
 * for open requests, and a record of Qt's warnings. Closing and waiting both turn the event loop,
 * because requests can only finish there, and give up after 30 seconds with a failed expectation.
 * The warning record is one list for the whole process, fed by a message handler that passes
 * everything on to the handler before it. That list and the saved handler are shared, so one
 * collector should live at a time.
 */
#include "support/app_fixture.h"

#include "core/api/emby_api.h"
#include "core/danmu_api/utils/danmu_http_client.h"
#include "core/services/update_check_service.h"
#include "support/wait_until.h"

#include <QMutex>

#include <gtest/gtest.h>

namespace noxa::test {

// Both paths come from dir, which the struct declares first so that it exists by now. The host is
// written before any scope is made, so an update check finds it from the start.
ScopeFixture::ScopeFixture()
    : settings(std::make_shared<QSettings>(dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat)),
      database(std::make_shared<AppDatabase>(dir.filePath(QStringLiteral("noxa_cache.sqlite")))) {
    // Port 1 refuses at once: nothing leaves the machine, and the check ends.
    settings->setValue(UpdateCheckService::kHostKey, QStringLiteral("http://127.0.0.1:1"));
}

ScopeFixture::~ScopeFixture() { closeScope(); }

// The new scope gets the same settings, database, clock and credentials, so it sees what the one
// before stored, much like a restart of the program.
void ScopeFixture::makeScope() {
    closeScope();
    scope = std::make_unique<AppScope>(settings, database, clock, nullptr, credentials);
    AppScope::setCurrent(scope.get());
}

// Does nothing without a scope, so makeScope, a test and the destructor can each call it.
void ScopeFixture::closeScope() {
    if (!scope)
        return;
    UpdateCheckService *updates = scope->updates();
    // The request count is static, so it covers every EmbyApi in the process, not just this
    // scope's. After a timeout the test fails, but the scope still ends.
    const bool idle = noxa::testing::waitUntil(
        [updates] { return EmbyApi::requestsInFlight() == 0 && !(updates && updates->loading()); }, 30000);
    EXPECT_TRUE(idle) << EmbyApi::requestsInFlight() << " request(s) of the client still in flight, update check "
                      << (updates && updates->loading() ? "running" : "done") << ", when the scope ends";
    scope.reset();
}

// In the player harness's file: the player's and the comment sites' headers
// each name their own HttpHeaders.
int playerStopReportsUnderway();

// Stop reports are added so that the sum doesn't read zero while one has yet to become a request.
int requestsInFlightOfAnyClient() {
    return EmbyApi::requestsInFlight() + DanmuHttpClient::requestsInFlight() + playerStopReportsUnderway();
}

std::string requestsInFlightByKind() {
    return std::to_string(EmbyApi::requestsInFlight()) + " of the media server's client, " +
           std::to_string(DanmuHttpClient::requestsInFlight()) + " of the comment sites', " +
           std::to_string(playerStopReportsUnderway()) + " stop report(s) of a player";
}

bool waitForRequestsToEnd() {
    return noxa::testing::waitUntil([] { return requestsInFlightOfAnyClient() == 0; }, 30000);
}

// EXPECT, as gtest's ASSERT cannot be used in a destructor. The text is built only on failure, so
// it names what is left after the wait.
RequestsEndFirst::~RequestsEndFirst() {
    EXPECT_TRUE(waitForRequestsToEnd()) << requestsInFlightByKind() << " still in flight at the end";
}

namespace {
// Messages can come from any thread, so the lock guards both lists. What is in qml is also in all.
struct Collected {
    QMutex lock;
    QStringList all;
    QStringList qml;
};
Collected &collected() {
    static Collected list;
    return list;
}
QtMessageHandler &previous() {
    static QtMessageHandler handler = nullptr;
    return handler;
}
// The QML engine names the file (its URL) a warning comes from, and prints
// console.* under the "qml" and "js" categories; Qt's C++ in a release build
// names no file, and the program's own names a C++ source.
bool fromQml(const QMessageLogContext &ctx, const QString &msg) {
    // Category and file may be null, hence the empty fallbacks. The prefix also takes in
    // subcategories such as qt.qml.binding.
    const QLatin1String category(ctx.category ? ctx.category : "");
    if (category == QLatin1String("qml") || category == QLatin1String("js") || category.startsWith(QLatin1String("qt.qml")))
        return true;
    const QLatin1String file(ctx.file ? ctx.file : "");
    for (const char *suffix : {".qml", ".js", ".mjs"})
        if (file.endsWith(QLatin1String(suffix)))
            return true;
    // Last resort when the context names no file: the message itself may begin with the URL, as in
    // "qrc:/Page.qml:12: ...".
    return msg.startsWith(QLatin1String("qrc:/")) || msg.startsWith(QLatin1String("file:/"));
}
void collect(QtMsgType type, const QMessageLogContext &ctx, const QString &msg) {
    if (type != QtDebugMsg && type != QtInfoMsg) {
        Collected &c = collected();
        // Held for this block only, so the earlier handler runs without it.
        const QMutexLocker locked(&c.lock);
        c.all.append(msg);
        if (fromQml(ctx, msg))
            c.qml.append(msg);
    }
    if (previous())
        previous()(type, ctx, msg);
}
} // namespace

// The lists are emptied before the handler goes in, so what an earlier collector recorded doesn't
// count.
WarningCollector::WarningCollector() {
    {
        Collected &c = collected();
        const QMutexLocker locked(&c.lock);
        c.all.clear();
        c.qml.clear();
    }
    previous() = qInstallMessageHandler(collect);
}

WarningCollector::~WarningCollector() { qInstallMessageHandler(previous()); }

// Returns a copy made under the lock; messages that come later don't change it.
QStringList WarningCollector::messages() const {
    Collected &c = collected();
    const QMutexLocker locked(&c.lock);
    return c.all;
}

QStringList WarningCollector::qmlMessages() const {
    Collected &c = collected();
    const QMutexLocker locked(&c.lock);
    return c.qml;
}

} // namespace noxa::test
