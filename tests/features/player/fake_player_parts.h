#pragma once

#include "core/api/emby_api.h"
#include "features/player/player_server.h"
#include "support/emby_fixtures.h"
#include "support/fake_emby_server.h"
#include "support/fake_player_engine.h"

#include <QStringList>

#include <memory>

#include <QCoroSignal>

namespace noxa::test {

// The shared scripted engine, with a journal of the calls that matter to the
// page's order of events (and of its own end).
class FakeEngine : public noxa::testing::FakePlayerEngine {
    Q_OBJECT
public:
    explicit FakeEngine(QStringList *journal) : m_journal(journal) {}
    // The journal is written even here, so it must outlive the engine.
    ~FakeEngine() override { *m_journal << "destroyed"; }

    std::optional<QString> setProperty(const QString &name, const QString &value) override {
        // Only the start position is journalled; other properties pass through unrecorded.
        if (name == QLatin1String("start"))
            *m_journal << "start=" + value;
        return FakePlayerEngine::setProperty(name, value);
    }
    // The entry is made before the first suspension, so the journal keeps the order of the calls,
    // not of their completion.
    QCoro::Task<> open(QString url, HttpHeaders headers) override {
        *m_journal << "open";
        co_await FakePlayerEngine::open(url, headers);
    }
    // The count is divided as an integer, so 12500000 is noted as "seek 12". The position signal
    // follows only once the base seek has finished.
    QCoro::Task<> seek(Duration p) override {
        *m_journal << QStringLiteral("seek %1").arg(p.count() / 1000000);
        co_await FakePlayerEngine::seek(p);
        emit positionChanged(p);
    }
    void playOrPause() override { setPlaying(!playing); }
    void play() override { setPlaying(true); }
    void pause() override { setPlaying(false); }
    void stop() override {
        *m_journal << "stop";
        setPlaying(false);
    }
    std::optional<QString> selectNoSubtitle() override {
        // Throws before the base class is reached, so a refused call leaves the scripted engine
        // untouched.
        if (refuseSubtitles)
            throw EngineError(QStringLiteral("sid refused"));
        return FakePlayerEngine::selectNoSubtitle();
    }

    // The field is set before the signal, so a slot that reads it sees the new value. The signal
    // goes out even when the value is unchanged.
    void setPlaying(bool p) {
        playing = p;
        emit playingChanged(p);
    }
    void setPosition(Duration p) {
        positionValue = p;
        emit positionChanged(p);
    }
    void setDuration(Duration d) {
        durationValue = d;
        emit durationChanged(d);
    }
    // The order matters to listeners: completed is already true when playingChanged(false)
    // arrives, and completedChanged comes last.
    void complete() {
        completed = true;
        setPlaying(false);
        emit completedChanged(true);
    }

    bool refuseSubtitles = false;

private:
    // Borrowed from the test, never deleted here.
    QStringList *m_journal;
};

// Progress as the server received it.
struct ReceivedProgress {
    QString itemId;
    QString mediaSourceId;
    std::optional<QString> playSessionId;
    std::optional<int> audioStreamIndex;
    // Absent from the body: none.
    std::optional<int> subtitleStreamIndex;
    bool isPaused = false;
    QString playMethod;
    qint64 positionTicks = 0;
};

// A server whose playback-information answer the test releases by hand. The
// reports the page's controllers send through the client arrive over HTTP at
// a local stand-in server and are recorded in `progress` and `stops`.
class FakeServer : public QObject, public PlayerServer {
    Q_OBJECT
public:
    FakeServer() : http(std::make_unique<FakeEmbyServer>()) {
        api = std::make_unique<EmbyApi>(QStringLiteral("device-1"), QStringLiteral("test"), http->baseUrl());
        api->accessToken = QString::fromLatin1(fixtures::kToken); // the stand-in library asks for it
        http->installFixtures();
        api->userId = QStringLiteral("user-1");
        http->on("POST", "/Sessions/Playing/Progress", [this](const RecordedRequest &r) {
            const Json body = r.json();
            ReceivedProgress p;
            p.itemId = QString::fromStdString(body.value("ItemId", std::string()));
            p.mediaSourceId = QString::fromStdString(body.value("MediaSourceId", std::string()));
            if (body.contains("PlaySessionId") && body["PlaySessionId"].is_string())
                p.playSessionId = QString::fromStdString(body["PlaySessionId"].get<std::string>());
            if (body.contains("AudioStreamIndex"))
                p.audioStreamIndex = body["AudioStreamIndex"].get<int>();
            // An explicit null counts as absent, so both leave the index empty.
            if (body.contains("SubtitleStreamIndex") && !body["SubtitleStreamIndex"].is_null())
                p.subtitleStreamIndex = body["SubtitleStreamIndex"].get<int>();
            p.isPaused = body.value("IsPaused", false);
            p.playMethod = QString::fromStdString(body.value("PlayMethod", std::string()));
            p.positionTicks = body.value("PositionTicks", qint64(0));
            progress << p;
            return FakeResponse::empty();
        });
        http->on("POST", "/Sessions/Playing/Stopped", [this](const RecordedRequest &r) {
            const Json body = r.json();
            const QString session = body.contains("PlaySessionId")
                                        ? QString::fromStdString(body["PlaySessionId"].get<std::string>())
                                        : QStringLiteral("none");
            // Missing fields become empty text or 0: a body with only ItemId "a" is recorded as
            // "a///0" with the session "none" before the 0, that is "a//none/0".
            stops << QStringLiteral("%1/%2/%3/%4")
                         .arg(QString::fromStdString(body.value("ItemId", std::string())),
                              QString::fromStdString(body.value("MediaSourceId", std::string())), session)
                         .arg(body.value("PositionTicks", qint64(0)));
            return FakeResponse::empty();
        });
    }

    EmbyApi *client() const override { return api.get(); }

    QCoro::Task<PlaybackInfo> getPlaybackInfo(QString itemId, CancelToken token) override {
        // Counted before any wait, so a test can see that a held request has arrived.
        ++infoRequests;
        requestedItems << itemId;
        token.onCancel(this, [this] { ++cancelledRequests; });
        // Only the signal wakes this wait. Cancelling raises the counter but the coroutine stays
        // suspended until release(), and a release() made before the wait began is not remembered.
        if (holdInfo)
            co_await qCoro(this, &FakeServer::released);
        // Checked after the wait, so a request cancelled while held ends as cancelled even when
        // failInfo is set.
        if (token.isCancelled())
            throw EmbyException(QStringLiteral("cancelled"));
        if (failInfo)
            throw EmbyException(QStringLiteral("连接超时，请检查网络"));
        // Hands out a copy, so info stays in place for the next request.
        co_return PlaybackInfo(info);
    }
    QString streamUrl(const QString &itemId, const QString &container, const QString &sourceId,
                      const std::optional<QString> &session, std::optional<int> audio,
                      std::optional<qint64> startTicks) const override {
        // Optional parts bring their own "&" and vanish when unset: source "s1", session "p",
        // container "mkv", audio 2 and no start give
        // MediaSourceId=s1&PlaySessionId=p&Container=mkv&AudioStreamIndex=2.
        return QStringLiteral("http://127.0.0.1:1/Videos/%1/stream?Static=true&MediaSourceId=%2%3&Container=%4%5%6"
                              "&api_key=tok")
            .arg(itemId, sourceId, session ? "&PlaySessionId=" + *session : QString(), container,
                 audio ? QStringLiteral("&AudioStreamIndex=%1").arg(*audio) : QString(),
                 startTicks ? QStringLiteral("&StartTimeTicks=%1").arg(*startTicks) : QString());
    }
    QString accessToken() const override { return QStringLiteral("tok"); }
    QCoro::Task<> reportPlaybackStart(PlayerStartReport report, CancelToken) override {
        starts << report;
        co_return;
    }
    QCoro::Task<> reportPlaybackStopped(PlaybackStopReport r) override {
        // Same form as the HTTP handler's entries, "none" included, so a test compares stops
        // without knowing which route they took.
        stops << QStringLiteral("%1/%2/%3/%4").arg(r.itemId, r.mediaSourceId, r.playSessionId.value_or("none")).arg(r.positionTicks);
        co_return;
    }

    // Wakes every request waiting at that moment; while holdInfo stays true, later ones wait for
    // another call.
    void release() { emit released(); }

    PlaybackInfo info;
    bool holdInfo = false;
    bool failInfo = false;
    int infoRequests = 0;
    int cancelledRequests = 0;
    QStringList requestedItems;
    QList<PlayerStartReport> starts;
    QList<ReceivedProgress> progress;
    QStringList stops;
    std::unique_ptr<FakeEmbyServer> http;
    std::unique_ptr<EmbyApi> api;

signals:
    void released();
};

} // namespace noxa::test
