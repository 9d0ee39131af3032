#pragma once

#include <QString>
#include <QStringList>
#include <QTime>

#include <functional>
#include <memory>
#include <optional>
#include <source_location>
#include <string>
#include <typeinfo>

namespace spdlog { class logger; }

namespace noxa {

enum class LogLevel { Trace, Debug, Info, Warning, Error, Fatal };

// C++ has no portable stack trace before C++23, so a "stack trace" here is the
// text of one or more frames, "#N package:noxa/<path>:<line>". `here()` gives
// the calling frame; callers that catch an exception pass the frame where
// they caught it. Only frames of our own package ever name the caller.
struct StackTrace {
    QString text;

    static StackTrace here(std::source_location loc = std::source_location::current());
    static StackTrace fromText(QString text) { return StackTrace{std::move(text)}; }
};

// Replaces the value of every "api_key" query key in `text` with asterisks, so a
// logged address never carries an access token.
QString maskApiKey(const QString &text);

// Formats one log line: time, level emoji, [module], message, error, caller, all
// wrapped in the level's 256-colour escape. Exposed for tests and for the
// spdlog formatter.
class ModulePrinter {
public:
    explicit ModulePrinter(QString module) : m_module(std::move(module)) {}

    QString format(LogLevel level, const QString &message, const std::optional<QString> &error,
                   const std::optional<StackTrace> &stack, const QTime &time) const;

    static QString formatTime(const QTime &time);
    static QString extractCaller(const QString &stackTrace);
    static QString levelEmoji(LogLevel level);
    static int levelColor(LogLevel level);

private:
    QString m_module;
};

class ModuleLogger {
public:
    explicit ModuleLogger(QString module);
    ~ModuleLogger();
    ModuleLogger(const ModuleLogger &) = delete;
    ModuleLogger &operator=(const ModuleLogger &) = delete;

    const QString &module() const { return m_module; }

    static constexpr LogLevel threshold = LogLevel::Warning;
    static constexpr bool enabled(LogLevel level) { return level >= threshold; }

    void log(LogLevel level, const QString &message, const std::optional<QString> &error = std::nullopt,
             const std::optional<StackTrace> &stack = std::nullopt);

    void trace(const QString &message) { log(LogLevel::Trace, message); }
    void debug(const QString &message) { log(LogLevel::Debug, message); }
    void info(const QString &message) { log(LogLevel::Info, message); }
    void warning(const QString &message, const std::optional<QString> &error = std::nullopt) {
        log(LogLevel::Warning, message, error);
    }
    void error(const QString &message, const std::optional<QString> &error = std::nullopt,
               const std::optional<StackTrace> &stack = std::nullopt) {
        log(LogLevel::Error, message, error, stack);
    }
    void fatal(const QString &message, const std::optional<QString> &error = std::nullopt,
               const std::optional<StackTrace> &stack = std::nullopt) {
        log(LogLevel::Fatal, message, error, stack);
    }

private:
    QString m_module;
    ModulePrinter m_printer;
    std::shared_ptr<spdlog::logger> m_logger;
};

class AppLogger {
public:
    static void init();
    static bool isInitialized();

    // Same name, same logger; made on first use and kept for the process.
    static ModuleLogger &get(const QString &module);

    static ModuleLogger &general() { return get(QStringLiteral("General")); }
    static ModuleLogger &emby() { return get(QStringLiteral("Emby")); }
    static ModuleLogger &ui() { return get(QStringLiteral("UI")); }
    static ModuleLogger &player() { return get(QStringLiteral("Player")); }
    static ModuleLogger &danmaku() { return get(QStringLiteral("Danmaku")); }
    static ModuleLogger &network() { return get(QStringLiteral("Network")); }
    static ModuleLogger &api() { return get(QStringLiteral("API")); }
    static ModuleLogger &storage() { return get(QStringLiteral("Storage")); }
    static ModuleLogger &resume() { return get(QStringLiteral("Resume")); }

    // The program writes no log files; the about page shows this (empty) list.
    static QStringList getAllLogFiles() { return {}; }

    // Routes qDebug/qWarning/qCritical/qFatal into the "General" logger.
    static void installQtMessageHandler();

    // Tests capture printed lines instead of standard output. Pass an empty
    // function to restore the console.
    using Output = std::function<void(const QString &line)>;
    static void setOutputForTesting(Output output);
};

// Per-class logging under the class's own runtime type name.
class LogMixin {
public:
    virtual ~LogMixin() = default;

protected:
    QString logModule() const;
    void logDebug(const QString &message) const { logger().debug(message); }
    void logInfo(const QString &message) const { logger().info(message); }
    void logWarning(const QString &message) const { logger().warning(message); }
    void logError(const QString &message, const std::optional<QString> &error = std::nullopt,
                  const std::optional<StackTrace> &stack = std::nullopt) const {
        logger().error(message, error, stack);
    }

private:
    ModuleLogger &logger() const;
    mutable ModuleLogger *m_logger = nullptr;
};

} // namespace noxa

#define NOXA_HERE ::noxa::StackTrace::here()
