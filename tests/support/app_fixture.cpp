#include "support/app_fixture.h"

#include <QMutex>

namespace noxa::test {

ScopeFixture::ScopeFixture()
    : settings(std::make_shared<QSettings>(dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat)),
      database(std::make_shared<AppDatabase>(dir.filePath(QStringLiteral("noxa_cache.sqlite")))) {}

ScopeFixture::~ScopeFixture() { scope.reset(); }

void ScopeFixture::makeScope() {
    scope = std::make_unique<AppScope>(settings, database, clock, nullptr, credentials);
    AppScope::setCurrent(scope.get());
}

namespace {
QStringList &collected() {
    static QStringList list;
    return list;
}
QtMessageHandler &previous() {
    static QtMessageHandler handler = nullptr;
    return handler;
}
void collect(QtMsgType type, const QMessageLogContext &ctx, const QString &msg) {
    if (type != QtDebugMsg && type != QtInfoMsg)
        collected().append(msg);
    if (previous())
        previous()(type, ctx, msg);
}
} // namespace

WarningCollector::WarningCollector() {
    collected().clear();
    previous() = qInstallMessageHandler(collect);
}

WarningCollector::~WarningCollector() { qInstallMessageHandler(previous()); }

const QStringList &WarningCollector::messages() const { return collected(); }

} // namespace noxa::test
