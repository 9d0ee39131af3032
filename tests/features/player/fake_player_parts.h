#pragma once

#include "features/player/player_engine.h"
#include "features/player/player_server.h"

#include <QStringList>

#include <QCoroSignal>

namespace noxa::test {

// A scripted engine: records every call; tests move its state by hand.
class FakeEngine : public PlayerEngine {
    Q_OBJECT
public:
    explicit FakeEngine(QStringList *journal) : m_journal(journal) {}
    ~FakeEngine() override { *m_journal << "destroyed"; }

    bool playing() const override { return m_playing; }
    bool buffering() const override { return false; }
    bool completed() const override { return m_completed; }
    std::chrono::microseconds position() const override { return m_position; }
    std::chrono::microseconds duration() const override { return m_duration; }

    QCoro::Task<> setProperty(QString name, QString value) override {
        properties.append({name, value});
        if (name == QLatin1String("start"))
            *m_journal << "start=" + value;
        co_return;
    }
    QCoro::Task<> open(QString url, HeaderList headers) override {
        *m_journal << "open";
        openedUrl = url;
        openedHeaders = headers;
        if (failOpen)
            throw std::runtime_error("cannot open");
        co_return;
    }
    QCoro::Task<> play() override { *m_journal << "play"; setPlaying(true); co_return; }
    QCoro::Task<> pause() override { *m_journal << "pause"; setPlaying(false); co_return; }
    QCoro::Task<> playOrPause() override { setPlaying(!m_playing); co_return; }
    QCoro::Task<> seek(std::chrono::microseconds p) override {
        *m_journal << QStringLiteral("seek %1").arg(p.count() / 1000000);
        setPosition(p);
        co_return;
    }
    QCoro::Task<> setRate(double) override { co_return; }
    QCoro::Task<> setVolume(double v) override { volume = v; co_return; }
    QCoro::Task<> stop() override { *m_journal << "stop"; setPlaying(false); co_return; }
    QCoro::Task<QByteArray> screenshot(QString) override { co_return QByteArray(); }
    QCoro::Task<> dispose() override { *m_journal << "dispose"; co_return; }

    void setPlaying(bool p) { m_playing = p; emit playingChanged(p); }
    void setPosition(std::chrono::microseconds p) { m_position = p; emit positionChanged(p); }
    void setDuration(std::chrono::microseconds d) { m_duration = d; emit durationChanged(d); }
    void complete() { m_completed = true; setPlaying(false); emit completedChanged(true); }

    QList<QPair<QString, QString>> properties;
    QString openedUrl;
    HeaderList openedHeaders;
    bool failOpen = false;
    double volume = -1;

private:
    QStringList *m_journal;
    bool m_playing = false;
    bool m_completed = false;
    std::chrono::microseconds m_position{0};
    std::chrono::microseconds m_duration{0};
};

// A server whose playback-information answer the test releases by hand.
class FakeServer : public QObject, public PlayerServer {
    Q_OBJECT
public:
    QCoro::Task<PlaybackInfo> getPlaybackInfo(QString itemId, CancelToken token) override {
        ++infoRequests;
        requestedItems << itemId;
        token.onCancel(this, [this] { ++cancelledRequests; });
        if (holdInfo)
            co_await qCoro(this, &FakeServer::released);
        if (token.isCancelled())
            throw EmbyException(QStringLiteral("cancelled"));
        if (failInfo)
            throw EmbyException(QStringLiteral("连接超时，请检查网络"));
        co_return info;
    }
    QString streamUrl(const QString &itemId, const QString &container, const QString &sourceId,
                      const std::optional<QString> &session, std::optional<int> audio,
                      std::optional<qint64> startTicks) const override {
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
    QCoro::Task<> reportPlaybackProgress(PlayerProgressReport report) override {
        progress << report;
        co_return;
    }
    QCoro::Task<> reportPlaybackStopped(QString itemId, QString sourceId, std::optional<QString> session,
                                        qint64 ticks) override {
        stops << QStringLiteral("%1/%2/%3/%4").arg(itemId, sourceId, session.value_or("none")).arg(ticks);
        co_return;
    }

    void release() { emit released(); }

    PlaybackInfo info;
    bool holdInfo = false;
    bool failInfo = false;
    int infoRequests = 0;
    int cancelledRequests = 0;
    QStringList requestedItems;
    QList<PlayerStartReport> starts;
    QList<PlayerProgressReport> progress;
    QStringList stops;

signals:
    void released();
};

} // namespace noxa::test
