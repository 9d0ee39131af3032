#pragma once

#include "core/api/emby_api.h"
#include "core/utils/clock.h"

#include <QHash>
#include <QObject>
#include <QStringList>

#include <QCoroTask>

#include <functional>
#include <memory>

namespace noxa {

// Fetches playback information before the user presses play and keeps each
// result fresh for 60 s, handed out once. At most 50 ids wait, 6 requests run
// and 200 results are kept.
class PlaybackInfoPrefetchService : public QObject {
    Q_OBJECT

public:
    static constexpr int kMaxQueue = 50;
    static constexpr int kMaxInFlight = 6;
    static constexpr int kMaxReady = 200;
    static constexpr qint64 kFreshMs = 60'000;

    // `apiGetter` is asked at each request, so a server switch is followed.
    explicit PlaybackInfoPrefetchService(std::function<EmbyApi *()> apiGetter,
                                         std::shared_ptr<Clock> clock = Clock::system(), QObject *parent = nullptr);
    ~PlaybackInfoPrefetchService() override;

    Q_INVOKABLE void prefetch(const QString &itemId);
    // A fresh prefetched result (taken), else the running request's result,
    // else a direct request whose failure reaches the caller.
    QCoro::Task<PlaybackInfo> get(QString itemId);
    Q_INVOKABLE void remove(const QString &itemId);

    qsizetype queuedCount() const { return m_queue.size(); }
    QStringList queue() const { return m_queue; }
    qsizetype inFlightCount() const { return m_inFlight.size(); }
    qsizetype readyCount() const { return m_readyOrder.size(); }
    bool isReady(const QString &itemId) const { return m_ready.contains(itemId); }
    bool isInFlight(const QString &itemId) const { return m_inFlight.contains(itemId); }

private:
    struct Request;
    struct Ready {
        PlaybackInfo info;
        qint64 fetchedAt;
    };

    void drainQueue();
    void evictIfNeeded();
    bool isFresh(const QString &itemId);
    QCoro::Task<> run(QString itemId, std::shared_ptr<Request> request);
    void takeReady(const QString &itemId);

    std::function<EmbyApi *()> m_apiGetter;
    std::shared_ptr<Clock> m_clock;
    QHash<QString, Ready> m_ready;
    QStringList m_readyOrder;
    QHash<QString, std::shared_ptr<Request>> m_inFlight;
    QStringList m_queue;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace noxa
