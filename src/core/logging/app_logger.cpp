#include "core/logging/app_logger.h"

#include <QHash>
#include <QRegularExpression>
#include <QTime>

#include <spdlog/logger.h>
#include <spdlog/pattern_formatter.h>
#include <spdlog/sinks/base_sink.h>

#include <cxxabi.h>
#include <cstdio>
#include <mutex>

namespace noxa {
namespace {

constexpr auto kPackagePrefix = "package:noxa/";

std::mutex &outputMutex() {
    static std::mutex m;
    return m;
}

AppLogger::Output &testOutput() {
    static AppLogger::Output out;
    return out;
}

// The line is already complete when it reaches the sink; the sink only writes
// it out, to the console or to a test's capture.
class LineSink final : public spdlog::sinks::base_sink<std::mutex> {
protected:
    void sink_it_(const spdlog::details::log_msg &msg) override {
        std::lock_guard lock(outputMutex());
        if (auto &out = testOutput()) {
            out(QString::fromUtf8(msg.payload.data(), qsizetype(msg.payload.size())));
            return;
        }
        std::fwrite(msg.payload.data(), 1, msg.payload.size(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }
    void flush_() override { std::fflush(stdout); }
};

std::shared_ptr<LineSink> sharedSink() {
    static auto sink = [] {
        auto s = std::make_shared<LineSink>();
        s->set_pattern("%v");
        return s;
    }();
    return sink;
}

spdlog::level::level_enum toSpd(LogLevel level) {
    switch (level) {
    case LogLevel::Trace: return spdlog::level::trace;
    case LogLevel::Debug: return spdlog::level::debug;
    case LogLevel::Info: return spdlog::level::info;
    case LogLevel::Warning: return spdlog::level::warn;
    case LogLevel::Error: return spdlog::level::err;
    case LogLevel::Fatal: return spdlog::level::critical;
    }
    return spdlog::level::info;
}

bool &initializedFlag() {
    static bool flag = false;
    return flag;
}

QString demangle(const char *name) {
    int status = 0;
    char *out = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    QString result = status == 0 && out ? QString::fromLatin1(out) : QString::fromLatin1(name);
    std::free(out);
    // The module is the class's own name, without its namespaces.
    const auto idx = result.lastIndexOf(QLatin1String("::"));
    return idx >= 0 ? result.mid(idx + 2) : result;
}

} // namespace

StackTrace StackTrace::here(std::source_location loc) {
    QString file = QString::fromUtf8(loc.file_name());
    const QString root = QStringLiteral(NOXA_SOURCE_ROOT);
    if (file.startsWith(root))
        file = file.mid(root.size());
    return StackTrace{QStringLiteral("#0 %1%2:%3").arg(QLatin1String(kPackagePrefix), file).arg(loc.line())};
}

QString maskApiKey(const QString &text) {
    static const QRegularExpression re(QStringLiteral("([?&]api_key=)[^&#\\s\"']*"),
                                       QRegularExpression::CaseInsensitiveOption);
    if (!text.contains(QLatin1String("api_key="), Qt::CaseInsensitive))
        return text;
    QString out = text;
    out.replace(re, QStringLiteral("\\1***"));
    return out;
}

QString ModulePrinter::formatTime(const QTime &t) {
    return QStringLiteral("%1:%2:%3.%4")
        .arg(t.hour(), 2, 10, QLatin1Char('0'))
        .arg(t.minute(), 2, 10, QLatin1Char('0'))
        .arg(t.second(), 2, 10, QLatin1Char('0'))
        .arg(t.msec(), 3, 10, QLatin1Char('0'));
}

QString ModulePrinter::extractCaller(const QString &stackTrace) {
    static const QRegularExpression frame(QStringLiteral("([^/\\s]+\\.(?:cpp|h|qml)):(\\d+)"));
    const auto lines = stackTrace.split(QLatin1Char('\n'));
    for (const auto &line : lines) {
        if (line.contains(QLatin1String("logger.cpp")) || line.contains(QLatin1String("logger.h")) ||
            line.contains(QLatin1String("log_printers")))
            continue;
        if (!line.contains(QLatin1String(kPackagePrefix)))
            continue;
        const auto m = frame.match(line);
        if (m.hasMatch())
            return QStringLiteral("(%1:%2)").arg(m.captured(1), m.captured(2));
    }
    return {};
}

QString ModulePrinter::levelEmoji(LogLevel level) {
    switch (level) {
    case LogLevel::Trace: return QStringLiteral("\U0001F50D");
    case LogLevel::Debug: return QStringLiteral("\U0001F41B");
    case LogLevel::Info: return QStringLiteral("\u2139\uFE0F");
    case LogLevel::Warning: return QStringLiteral("\u26A0\uFE0F");
    case LogLevel::Error: return QStringLiteral("\u274C");
    case LogLevel::Fatal: return QStringLiteral("\U0001F4A5");
    }
    return {};
}

int ModulePrinter::levelColor(LogLevel level) {
    switch (level) {
    case LogLevel::Trace: return 244;
    case LogLevel::Debug: return 12;
    case LogLevel::Info: return 10;
    case LogLevel::Warning: return 208;
    case LogLevel::Error: return 196;
    case LogLevel::Fatal: return 15;
    }
    return 15;
}

QString ModulePrinter::format(LogLevel level, const QString &message, const std::optional<QString> &error,
                              const std::optional<StackTrace> &stack, const QTime &time) const {
    QString line = formatTime(time);
    line += QLatin1Char(' ') + levelEmoji(level) + QLatin1Char(' ');
    line += QLatin1Char('[') + m_module + QLatin1Char(']');
    line += QLatin1Char(' ') + message;
    if (error)
        line += QLatin1String(" | ERROR: ") + *error;
    line += QLatin1Char(' ') + (stack ? extractCaller(stack->text) : QString());
    // Masking here, at the one place every line passes, keeps tokens out of the
    // console whatever the caller forgot.
    line = maskApiKey(line);
    return QStringLiteral("\x1b[38;5;%1m").arg(levelColor(level)) + line + QLatin1String("\x1b[0m");
}

ModuleLogger::ModuleLogger(QString module)
    : m_module(std::move(module)), m_printer(m_module),
      m_logger(std::make_shared<spdlog::logger>(m_module.toStdString(), sharedSink())) {
    m_logger->set_level(toSpd(threshold));
}

ModuleLogger::~ModuleLogger() = default;

void ModuleLogger::log(LogLevel level, const QString &message, const std::optional<QString> &error,
                       const std::optional<StackTrace> &stack) {
    // Below the threshold nothing is formatted: the check is the whole cost.
    if (!enabled(level))
        return;
    const QByteArray line = m_printer.format(level, message, error, stack, QTime::currentTime()).toUtf8();
    m_logger->log(toSpd(level), std::string_view(line.constData(), size_t(line.size())));
}

void AppLogger::init() { initializedFlag() = true; }
bool AppLogger::isInitialized() { return initializedFlag(); }

ModuleLogger &AppLogger::get(const QString &module) {
    // The database thread logs too, so the registry takes a lock.
    static std::mutex registryMutex;
    // Kept for the process and never destroyed: code running in static
    // destructors may still log, and a destroyed registry would also hide its
    // loggers from the leak checker, which then reports them as lost.
    static auto *loggers = new QHash<QString, ModuleLogger *>;
    std::lock_guard lock(registryMutex);
    auto it = loggers->find(module);
    if (it == loggers->end())
        it = loggers->insert(module, new ModuleLogger(module));
    return **it;
}

void AppLogger::setOutputForTesting(Output output) {
    std::lock_guard lock(outputMutex());
    testOutput() = std::move(output);
}

namespace {
void qtMessageHandler(QtMsgType type, const QMessageLogContext &ctx, const QString &msg) {
    std::optional<StackTrace> stack;
    if (ctx.file && ctx.line > 0) {
        QString file = QString::fromUtf8(ctx.file);
        const QString root = QStringLiteral(NOXA_SOURCE_ROOT);
        // QML messages name qrc files; our own sources become our own frames.
        if (file.startsWith(root) || file.startsWith(QLatin1String("qrc:/qt/qml/Noxa/")))
            stack = StackTrace{QStringLiteral("#0 %1%2:%3")
                                   .arg(QLatin1String(kPackagePrefix), file.section(QLatin1Char('/'), -1))
                                   .arg(ctx.line)};
    }
    auto &general = AppLogger::general();
    // The QML engine reports a broken binding, a type error or a file that
    // will not load as a warning naming the QML file; for the program these
    // are errors of its own views.
    // A picture the server would not give (a 401, a broken answer) is the
    // server's answer, not a fault of the view: image loads stay warnings.
    // One the server does not have (a user without an avatar) is no fault at
    // all: the view shows its placeholder, and the log says so in passing.
    const QByteArray file(ctx.file ? ctx.file : "");
    const bool image = msg.contains(QLatin1String("Image: "));
    const bool fromQml = (file.endsWith(".qml") || file.startsWith("qrc:") ||
                          (ctx.category && (qstrcmp(ctx.category, "qml") == 0 || qstrcmp(ctx.category, "js") == 0))) &&
                         !image;
    const bool missingPicture = image && msg.contains(QLatin1String("server replied: Not Found"), Qt::CaseInsensitive);
    switch (type) {
    case QtDebugMsg: general.debug(msg); break;
    case QtInfoMsg: general.info(msg); break;
    case QtWarningMsg:
        general.log(fromQml ? LogLevel::Error : missingPicture ? LogLevel::Info : LogLevel::Warning, msg, std::nullopt,
                    stack);
        break;
    case QtCriticalMsg: general.error(msg, std::nullopt, stack); break;
    case QtFatalMsg: general.fatal(msg, std::nullopt, stack); break;
    }
}
} // namespace

void AppLogger::installQtMessageHandler() { qInstallMessageHandler(qtMessageHandler); }

QString LogMixin::logModule() const { return demangle(typeid(*this).name()); }

ModuleLogger &LogMixin::logger() const {
    if (!m_logger)
        m_logger = &AppLogger::get(logModule());
    return *m_logger;
}

} // namespace noxa
