/*
 * Keeps one process-wide record of the current root scope and the functions that yield its
 * settings and clock. Both getters call their function only while the scope object exists, and
 * otherwise return null.
 */
#include "core/providers/root_scope.h"

#include "core/utils/clock.h"

#include <QObject>
#include <QPointer>

namespace noxa {
namespace {

struct Current {
    // Becomes null by itself when the scope is deleted, even if nobody calls setCurrent again.
    QPointer<QObject> scope;
    RootScope::SettingsSource settings;
    RootScope::ClockSource clock;
};

Current &current() {
    static Current c;
    return c;
}

} // namespace

void RootScope::setCurrent(QObject *scope, SettingsSource settings, ClockSource clock) {
    current() = scope ? Current{scope, std::move(settings), std::move(clock)} : Current{};
}

std::shared_ptr<QSettings> RootScope::settings() {
    const Current &c = current();
    return c.scope && c.settings ? c.settings() : nullptr;
}

std::shared_ptr<Clock> RootScope::clock() {
    const Current &c = current();
    return c.scope && c.clock ? c.clock() : nullptr;
}

} // namespace noxa
