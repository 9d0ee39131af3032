/*
 * Checks how a log call becomes one coloured line and which calls become a line at all. The
 * printer cases format levels, times and stack traces directly, while the fixture cases send
 * messages through the loggers, the mixin or Qt's message handler and read the captured output.
 * The output hook and the Qt handler are global, so each is set for a case and taken off again
 * afterwards. A line is made of colour escape, time, emoji, module, message, optional error,
 * caller and colour reset.
 */
#include "core/logging/app_logger.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QTime>

#include <memory>

#include <gtest/gtest.h>

using namespace noxa;

namespace {

// Collects the lines that would be written, in order, afresh for each case.
class CapturedLog : public ::testing::Test {
protected:
    void SetUp() override {
        AppLogger::setOutputForTesting([this](const QString &line) { lines.append(line); });
    }
    // The hook set above holds a pointer to this fixture, so it must go before the fixture is
    // destroyed.
    void TearDown() override { AppLogger::setOutputForTesting({}); }
    QStringList lines;
};

QString strip(const QString &line) {
    // Drops the colour escape around the line and the time at its start.
    QString s = line;
    // The first "m" ends the colour escape, as in ESC[38;5;208m; nothing before it can hold
    // another.
    s.remove(0, s.indexOf(QLatin1Char('m')) + 1);
    // The reset at the end, ESC[0m, is four characters long.
    s.chop(4);
    // Twelve characters of time, such as 01:02:03.004, and the space after them.
    return s.mid(13);
}

class PlayerTrackController : public LogMixin {
public:
    void warn() { logWarning(QStringLiteral("track missing")); }
};
// Adds nothing but its name, to show which class the mixin logs under when warn() is inherited.
class SubController : public PlayerTrackController {};

} // namespace

TEST(ModulePrinterTest, FormatsTimeWithPaddedFields) {
    EXPECT_EQ(ModulePrinter::formatTime(QTime(9, 5, 3, 7)), "09:05:03.007");
    EXPECT_EQ(ModulePrinter::formatTime(QTime(23, 59, 59, 999)), "23:59:59.999");
}

TEST(ModulePrinterTest, LineCarriesColourEmojiModuleErrorAndCaller) {
    ModulePrinter printer(QStringLiteral("Player"));
    // The first frame belongs to the logger itself and the second to another package, so the third
    // is the caller; only its file name and line are kept.
    const auto trace = StackTrace::fromText(
        "#0 package:noxa/core/logging/app_logger.cpp:10\n"
        "#1 package:other/lib/thing.cpp:5\n"
        "#2 package:noxa/features/player/player_track_controller.cpp:42\n");
    const QString line = printer.format(LogLevel::Error, "boom", QStringLiteral("oops"), trace, QTime(1, 2, 3, 4));
    EXPECT_EQ(line, QStringLiteral("\x1b[38;5;196m01:02:03.004 \u274C [Player] boom | ERROR: oops "
                                   "(player_track_controller.cpp:42)\x1b[0m"));
}

TEST(ModulePrinterTest, CallerIsEmptyWithoutOwnFrames) {
    EXPECT_EQ(ModulePrinter::extractCaller(""), "");
    // The logger's own frame does not count even when no better one follows.
    EXPECT_EQ(ModulePrinter::extractCaller("#0 package:noxa/core/logging/app_logger.cpp:3\n#1 libc.so:9"), "");
    EXPECT_EQ(ModulePrinter::extractCaller("#0 package:noxa/a/b/c.cpp:17"), "(c.cpp:17)");
}

TEST(ModulePrinterTest, EveryLevelHasEmojiAndColour) {
    const std::pair<LogLevel, int> table[] = {{LogLevel::Trace, 244}, {LogLevel::Debug, 12}, {LogLevel::Info, 10},
                                              {LogLevel::Warning, 208}, {LogLevel::Error, 196}, {LogLevel::Fatal, 15}};
    for (auto [level, colour] : table) {
        EXPECT_EQ(ModulePrinter::levelColor(level), colour);
        EXPECT_FALSE(ModulePrinter::levelEmoji(level).isEmpty());
    }
    // The second character is the variation selector that asks for the emoji form of the sign.
    EXPECT_EQ(ModulePrinter::levelEmoji(LogLevel::Warning), QStringLiteral("\u26A0\uFE0F"));
}

TEST_F(CapturedLog, ThresholdDropsBelowWarning) {
    auto &log = AppLogger::get("ThresholdTest");
    log.trace("t");
    log.debug("d");
    log.info("i");
    // Checked before the warning is sent, so a line from a lower level cannot hide behind it.
    EXPECT_TRUE(lines.isEmpty());
    log.warning("w");
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith("\x1b[38;5;208m"));
    // The space at the end stands before the caller, which is empty here.
    EXPECT_EQ(strip(lines[0]), QStringLiteral("\u26A0\uFE0F [ThresholdTest] w "));
}

TEST_F(CapturedLog, ErrorWithoutStackEndsInSpace) {
    AppLogger::emby().error("failed", QStringLiteral("Exception: x"));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(strip(lines[0]).endsWith(" | ERROR: Exception: x "));
}

TEST_F(CapturedLog, CallerFromHereNamesThisFile) {
    // The location is passed in by hand here, and only the file name is compared, so the case
    // holds when lines move.
    AppLogger::general().error("e", std::nullopt, NOXA_HERE);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(strip(lines[0]).contains("(app_logger_test.cpp:"));
}

TEST_F(CapturedLog, ApiKeyIsMaskedInEveryLine) {
    // The key stands once inside a longer query and once at the very end, in the error text.
    // Masking stops at the next "&", so x=1 survives.
    AppLogger::emby().warning("GET http://h/Videos/1/stream?Static=true&api_key=SECRET&x=1",
                              QStringLiteral("at ws://h/socket?api_key=SECRET"));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_FALSE(lines[0].contains("SECRET"));
    EXPECT_TRUE(lines[0].contains("&api_key=***&x=1"));
    EXPECT_EQ(maskApiKey("http://h/a?b=1"), "http://h/a?b=1");
}

TEST_F(CapturedLog, RegistryAndMixinNames) {
    // The same name gives the same logger object, so loggers can be compared by address.
    EXPECT_EQ(&AppLogger::get("Emby"), &AppLogger::emby());
    EXPECT_NE(&AppLogger::get("Emby"), &AppLogger::get("UI"));
    PlayerTrackController{}.warn();
    SubController{}.warn();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(strip(lines[0]).startsWith("\u26A0\uFE0F [PlayerTrackController] track missing"));
    // warn() is defined in the base class, yet the line carries the name of the object's real
    // class.
    EXPECT_TRUE(strip(lines[1]).startsWith("\u26A0\uFE0F [SubController] track missing"));
    EXPECT_TRUE(AppLogger::getAllLogFiles().isEmpty());
}

TEST_F(CapturedLog, QtMessagesReachGeneral) {
    AppLogger::installQtMessageHandler();
    qWarning("qt said %d", 5);
    // Passing null puts Qt's default handler back; otherwise messages from later cases would still
    // go to the loggers.
    qInstallMessageHandler(nullptr);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(strip(lines[0]).startsWith("\u26A0\uFE0F [General] qt said 5"));
}

// A view's own fault (a binding on a name that does not exist) is an error
// of the program, not a passing warning.
TEST_F(CapturedLog, QmlErrorsAreLoggedAtErrorLevel) {
    AppLogger::installQtMessageHandler();
    {
        // The block destroys item, component and engine while the handler is still installed, so
        // what they report on the way out is caught too.
        QQmlEngine engine;
        QQmlComponent component(&engine);
        // The text is valid QML; the unknown name is an error only when the binding is evaluated,
        // after create().
        component.setData("import QtQuick\nItem { width: noSuchThing }", QUrl(QStringLiteral("qrc:/qt/qml/Noxa/Broken.qml")));
        std::unique_ptr<QObject> item(component.create());
    }
    qInstallMessageHandler(nullptr);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(strip(lines[0]).startsWith("\u274C [General] "));
    EXPECT_TRUE(lines[0].contains("noSuchThing"));

    // A picture that did not load is the server's answer: still a warning.
    lines.clear();
    AppLogger::installQtMessageHandler();
    // Writes the message as the QML engine would, with its file and the "qml" category, so no
    // server is needed. Its source and category match those of a view's fault, so the level has to
    // depend on the text.
    QMessageLogger("qrc:/qt/qml/Noxa/UserAvatar.qml", 33, nullptr, "qml")
        .warning("qrc:/qt/qml/Noxa/UserAvatar.qml:33:5: QML QQuickImage: Host requires authentication");
    qInstallMessageHandler(nullptr);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(strip(lines[0]).startsWith("\u26A0\uFE0F [General] "));
}
