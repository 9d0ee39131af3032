#pragma once

#include "core/cache/app_database.h"
#include "shared/scope/app_scope.h"
#include "core/utils/clock.h"
#include "modules/server/services/credential_store.h"

#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <string>

namespace noxa::test {

// A root scope over a temporary folder: an INI key-value store, a cache
// database file and a fast clock. It is the current scope QML engines see.
// The update check it may start (the header asks for one) goes to a closed
// port of this machine unless a test names another host.
struct ScopeFixture {
    QTemporaryDir dir;
    std::shared_ptr<QSettings> settings;
    std::shared_ptr<AppDatabase> database;
    std::shared_ptr<ScaledClock> clock = std::make_shared<ScaledClock>(100);
    // Tokens stay in memory: tests never touch the platform's secure store.
    std::shared_ptr<InMemoryCredentialStore> credentials = std::make_shared<InMemoryCredentialStore>();
    std::unique_ptr<AppScope> scope;

    ScopeFixture();
    ~ScopeFixture(); // closeScope()
    // A new scope; one made before is closed first.
    void makeScope();
    // Waits until nothing the scope started is in flight (the client's
    // requests, the update check), then ends it. A request left on a client
    // that goes never resumes: its coroutines stay suspended for the life of
    // the process, which the sanitized run reports as leaks.
    void closeScope();
};

// Requests in flight of the media server's client and of the comment sites,
// and the players' stop reports still on their way to becoming one.
int requestsInFlightOfAnyClient();
// The same, told by kind for a message.
std::string requestsInFlightByKind();
// Runs the event loop until none of those is left (or 30 s pass); true when none is.
bool waitForRequestsToEnd();

// Declared after whatever owns a client (an AppScope on the test's stack), it
// goes first and waits for the client's requests to end: a client that goes
// with requests in flight leaves them suspended for ever.
struct RequestsEndFirst {
    RequestsEndFirst() = default;
    RequestsEndFirst(const RequestsEndFirst &) = delete;
    RequestsEndFirst &operator=(const RequestsEndFirst &) = delete;
    ~RequestsEndFirst();
};

// Collects every Qt warning or error printed while it lives, from any thread.
class WarningCollector {
public:
    WarningCollector();
    ~WarningCollector();
    QStringList messages() const;
    // Only those of QML: a binding's or a script's error in one of the
    // module's files, a QML type's own warning (`QML Image: ...`), and
    // console.warn. What Qt's C++ says beside them (a stand-in server's
    // socket, the network) is left out, for a test that guards the pages.
    QStringList qmlMessages() const;
};

} // namespace noxa::test
