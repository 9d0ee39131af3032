#pragma once

#include "core/cache/app_database.h"
#include "shared/scope/app_scope.h"
#include "core/utils/clock.h"
#include "modules/server/services/credential_store.h"

#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace noxa::test {

// A root scope over a temporary folder: an INI key-value store, a cache
// database file and a fast clock. It is the current scope QML engines see.
struct ScopeFixture {
    QTemporaryDir dir;
    std::shared_ptr<QSettings> settings;
    std::shared_ptr<AppDatabase> database;
    std::shared_ptr<ScaledClock> clock = std::make_shared<ScaledClock>(100);
    // Tokens stay in memory: tests never touch the platform's secure store.
    std::shared_ptr<InMemoryCredentialStore> credentials = std::make_shared<InMemoryCredentialStore>();
    std::unique_ptr<AppScope> scope;

    ScopeFixture();
    ~ScopeFixture();
    void makeScope();
};

// Collects every Qt warning or error printed while it lives.
class WarningCollector {
public:
    WarningCollector();
    ~WarningCollector();
    const QStringList &messages() const;
};

} // namespace noxa::test
