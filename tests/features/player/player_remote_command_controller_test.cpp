/*
 * Checks how remote commands become player actions, with no engine, server or page behind them.
 * SetUp hands the controller lambdas that append one line to a shared log, and every test compares
 * that whole list, so a missing, extra or misplaced action fails it. Most tests call the handlers
 * directly; the last one goes through a fake bus to cover subscribing and disposing.
 */
#include "features/player/player_remote_command_controller.h"

#include <QObject>

#include <cmath>

#include <gtest/gtest.h>

using namespace noxa;

namespace {

// Stands in for the command bus: one signal per stream.
class FakeBus : public QObject {
    Q_OBJECT
signals:
    void playstate(QString command, std::optional<qint64> ticks);
    void general(QString name, QMap<QString, QString> args);
};

class RemoteTest : public ::testing::Test {
protected:
    void SetUp() override {
        PlayerRemoteCommandController::Engine e;
        e.play = [this]() -> QCoro::Task<> { log << "play"; co_return; };
        e.pause = [this]() -> QCoro::Task<> { log << "pause"; co_return; };
        // The unit here is microseconds while the command carries ticks, so the logged number also
        // checks the conversion.
        e.seek = [this](std::chrono::microseconds us) -> QCoro::Task<> {
            log << QStringLiteral("seek %1").arg(us.count());
            co_return;
        };
        e.setRate = [this](double r) -> QCoro::Task<bool> {
            log << QStringLiteral("rate %1").arg(r);
            co_return std::isfinite(r); // as the engine: "nan" and "inf" are refused
        };
        PlayerRemoteCommandController::Volume v;
        v.setVolumeFromRemote = [this](double x) { log << QStringLiteral("volume %1").arg(x); };
        v.mute = [this] { log << "mute"; };
        v.unmute = [this] { log << "unmute"; };
        v.toggleMute = [this] { log << "toggleMute"; };
        PlayerRemoteCommandController::Callbacks c;
        // Reads the member at call time, so a test can flip `playing` between two commands.
        c.isPlaying = [this] { return playing; };
        c.stop = [this] { log << "stop"; };
        c.nextEpisode = [this] { log << "next"; };
        c.previousEpisode = [this] { log << "previous"; };
        c.rateChanged = [this](double r) { log << QStringLiteral("shown rate %1").arg(r); };
        c.showMessage = [this](const QString &t, const std::optional<QString> &h) {
            log << QStringLiteral("message %1|%2").arg(t, h.value_or("<none>"));
        };
        c.serverStatus = [this](RemoteServerStatus s) { log << QStringLiteral("status %1").arg(int(s)); };
        c.toggleFullscreen = [this] { log << "fullscreen"; };
        // The receiver in both connections is the bus, not the controller, so destroying the
        // controller does not cut them by itself. They are returned as a list so that the
        // controller can drop them.
        c.connectBus = [this](PlayerRemoteCommandController *self) {
            return QList<QMetaObject::Connection>{
                QObject::connect(&bus, &FakeBus::playstate, &bus,
                                 [self](QString cmd, std::optional<qint64> t) { self->handlePlaystate(cmd, t); }),
                QObject::connect(&bus, &FakeBus::general, &bus,
                                 [self](QString n, QMap<QString, QString> a) { self->handleGeneral(n, a); }),
            };
        };
        controller = std::make_unique<PlayerRemoteCommandController>(e, v, c);
        controller->bindTrackCallbacks([this](int i) { log << QStringLiteral("audio %1").arg(i); },
                                       [this](int i) { log << QStringLiteral("subtitle %1").arg(i); });
    }

    // Declared before the controller and therefore destroyed after it.
    FakeBus bus;
    std::unique_ptr<PlayerRemoteCommandController> controller;
    QStringList log;
    bool playing = true;
};

} // namespace

TEST_F(RemoteTest, PlaystateCommandsAreMatchedExactly) {
    // Waits for the returned task, so each command has finished logging before the next one
    // starts.
    const auto run = [&](const char *cmd, std::optional<qint64> ticks = std::nullopt) {
        QCoro::waitFor(controller->handlePlaystate(QString::fromLatin1(cmd), ticks));
    };
    // The same command gives "pause" while `playing` is true and "play" once it is false.
    run("PlayPause");
    playing = false;
    run("PlayPause");
    run("Pause");
    run("Unpause");
    run("pause"); // lower case is not a command
    // Ten ticks make one microsecond: 1234567890 becomes 123456789. The second Seek has no
    // position and must log nothing.
    run("Seek", 1234567890);
    run("Seek");
    run("NextTrack");
    run("PreviousTrack");
    run("Stop");
    // Ten commands leave eight entries; the lower-case "pause" and the Seek without ticks are the
    // two that vanish.
    EXPECT_EQ(log, QStringList({"pause", "play", "pause", "play", "seek 123456789", "next", "previous", "stop"}));
}

TEST_F(RemoteTest, GeneralCommandsParseTheirArguments) {
    using Args = QMap<QString, QString>;
    controller->handleGeneral("SetVolume", Args{{"Volume", "50"}});
    // The controller does not clamp: 150 reaches the volume callback as it is. A fraction such as
    // "5.5" or a missing argument is dropped.
    controller->handleGeneral("SetVolume", Args{{"Volume", "150"}});
    controller->handleGeneral("SetVolume", Args{{"Volume", "5.5"}});
    controller->handleGeneral("SetVolume", Args{});
    controller->handleGeneral("SetAudioStreamIndex", Args{{"Index", "2"}});
    // A negative index is a valid argument and is passed on, whereas "x" does not parse and is
    // dropped.
    controller->handleGeneral("SetSubtitleStreamIndex", Args{{"Index", "-1"}});
    controller->handleGeneral("SetSubtitleStreamIndex", Args{{"Index", "x"}});
    controller->handleGeneral("SetPlaybackRate", Args{{"PlaybackRate", "1.5"}});
    controller->handleGeneral("SetPlaybackRate", Args{{"PlaybackRate", ""}});
    // Both "nan" and "inf" parse as numbers, so they get as far as the engine; the empty string
    // before them does not.
    controller->handleGeneral("SetPlaybackRate", Args{{"PlaybackRate", "nan"}});
    controller->handleGeneral("SetPlaybackRate", Args{{"PlaybackRate", "inf"}});
    controller->handleGeneral("ToggleFullscreen", {});
    controller->handleGeneral("Mute", {});
    controller->handleGeneral("Unmute", {});
    controller->handleGeneral("ToggleMute", {});
    controller->handleGeneral("togglemute", {});
    // A refused rate is asked for but never shown.
    EXPECT_EQ(log, QStringList({"volume 50", "volume 150", "audio 2", "subtitle -1", "rate 1.5", "shown rate 1.5",
                                "rate nan", "rate inf", "fullscreen", "mute", "unmute", "toggleMute"}));
}

TEST_F(RemoteTest, MessagesAndStatus) {
    controller->handleDisplayMessage("", "hello");
    controller->handleDisplayMessage("Admin", "bye");
    // Without text the header alone shows; with neither nothing does.
    controller->handleDisplayMessage("Admin", "");
    controller->handleDisplayMessage("", "");
    // Logged as the enumerator's number, so reordering the enum would change the expected "status
    // 0".
    controller->handleServerStatus(RemoteServerStatus::restarting);
    EXPECT_EQ(log, QStringList({"message hello|<none>", "message bye|Admin", "message Admin|<none>", "status 0"}));
}

TEST_F(RemoteTest, OnlySubscribedCommandsAreSeen) {
    // Sent before subscribe(), so it must leave no entry; the one sent after dispose() must not
    // either.
    emit bus.playstate("Pause", std::nullopt);
    controller->subscribe();
    emit bus.playstate("Pause", std::nullopt);
    emit bus.general("Mute", {});
    controller->dispose();
    emit bus.playstate("Pause", std::nullopt);
    EXPECT_EQ(log, QStringList({"pause", "mute"}));
}

#include "player_remote_command_controller_test.moc"
