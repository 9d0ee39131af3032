#pragma once

#include <QSettings>

#include <functional>
#include <memory>

class QObject;

namespace noxa {

class Clock;

// What code in the core reads of the program's root scope (AppScope, made in
// src/app) when nothing was handed in: its key-value store and its clock. The
// root scope installs itself here when it becomes current; both answer empty
// while there is none (a tool, a test without a scope), and the caller then
// uses its own default.
class RootScope {
public:
    using SettingsSource = std::function<std::shared_ptr<QSettings>()>;
    using ClockSource = std::function<std::shared_ptr<Clock>()>;

    // `scope` empty: no root scope is current any more.
    static void setCurrent(QObject *scope, SettingsSource settings, ClockSource clock);
    static std::shared_ptr<QSettings> settings();
    static std::shared_ptr<Clock> clock();
};

} // namespace noxa
