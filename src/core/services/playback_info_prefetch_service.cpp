/*
 * Moves item ids through three stages: a waiting queue, a table of running requests and a table of
 * finished results. `prefetch` queues an id, `drainQueue` starts what the limit allows, and `run`
 * stores the answer and drains again, so each finished request makes room for the next. `get`
 * takes a stored result, joins a running request or asks the server itself. `m_ready` and
 * `m_readyOrder` hold the same ids and must change together.
 */
#include "core/services/playback_info_prefetch_service.h"

#include "core/logging/app_logger.h"

#include <QCoroSignal>

namespace noxa {

// A running request that `get` can join.
struct PlaybackInfoPrefetchService::Request : QObject {
    Q_OBJECT
public:
    bool done = false;
    std::optional<PlaybackInfo> result;
signals:
    void finished();
};

PlaybackInfoPrefetchService::PlaybackInfoPrefetchService(std::function<EmbyApi *()> apiGetter,
                                                         std::shared_ptr<Clock> clock, QObject *parent)
    : QObject(parent), m_apiGetter(std::move(apiGetter)), m_clock(std::move(clock)) {}

// Each `run` holds its own share of this flag, so after its await it can tell that the service is
// gone without touching a member.
PlaybackInfoPrefetchService::~PlaybackInfoPrefetchService() { *m_alive = false; }

// Also drops an expired entry. An age of exactly 60,000 ms still counts as fresh.
bool PlaybackInfoPrefetchService::isFresh(const QString &itemId) {
    auto it = m_ready.find(itemId);
    if (it == m_ready.end())
        return false;
    if (m_clock->nowMs() - it->fetchedAt <= kFreshMs)
        return true;
    takeReady(itemId);
    return false;
}

void PlaybackInfoPrefetchService::takeReady(const QString &itemId) {
    m_ready.remove(itemId);
    m_readyOrder.removeOne(itemId);
}

void PlaybackInfoPrefetchService::prefetch(const QString &itemId) {
    if (itemId.isEmpty() || isFresh(itemId) || m_inFlight.contains(itemId) || m_queue.contains(itemId))
        return;
    // The oldest waiting id gives way: with 50 waiting, the 51st pushes out the first.
    while (m_queue.size() >= kMaxQueue)
        m_queue.removeFirst();
    m_queue.append(itemId);
    drainQueue();
}

void PlaybackInfoPrefetchService::drainQueue() {
    while (m_inFlight.size() < kMaxInFlight && !m_queue.isEmpty()) {
        const QString id = m_queue.takeFirst();
        auto request = std::make_shared<Request>();
        // Inserted before `run`, which starts at once and removes the entry itself when it ends.
        m_inFlight.insert(id, request);
        run(id, request);
    }
}

QCoro::Task<> PlaybackInfoPrefetchService::run(QString itemId, std::shared_ptr<Request> request) {
    auto alive = m_alive;
    std::optional<PlaybackInfo> result;
    try {
        EmbyApi *api = m_apiGetter();
        if (!api)
            throw std::runtime_error("no server client");
        result = co_await api->getPlaybackInfo(itemId);
    } catch (const std::exception &e) {
        if (*alive)
            AppLogger::api().error(QString::fromLatin1("PlaybackInfoPrefetchService prefetch failed"),
                                   QString::fromUtf8(e.what()), NOXA_HERE);
    }
    if (!*alive)
        co_return;
    if (result) {
        evictIfNeeded();
        // Clears an earlier result of the same id, which would otherwise stand twice in the order
        // list.
        takeReady(itemId);
        m_ready.insert(itemId, Ready{*result, m_clock->nowMs()});
        m_readyOrder.append(itemId);
    }
    request->result = result;
    request->done = true;
    // Only this request's own entry leaves: a later prefetch of the same id
    // (after a remove) has its own.
    if (m_inFlight.value(itemId) == request)
        m_inFlight.remove(itemId);
    emit request->finished();
    drainQueue();
}

void PlaybackInfoPrefetchService::evictIfNeeded() {
    // Stops at 199, leaving room for the one result `run` then adds.
    while (m_readyOrder.size() >= kMaxReady)
        m_ready.remove(m_readyOrder.takeFirst());
}

QCoro::Task<PlaybackInfo> PlaybackInfoPrefetchService::get(QString itemId) {
    if (!itemId.isEmpty()) {
        if (m_ready.contains(itemId) && isFresh(itemId)) {
            PlaybackInfo info = m_ready.value(itemId).info;
            takeReady(itemId);
            co_return info;
        }
        if (auto request = m_inFlight.value(itemId)) {
            // A request that is done has already emitted its signal, so awaiting it would never
            // resume.
            if (!request->done)
                co_await qCoro(request.get(), &Request::finished);
            if (request->result)
                co_return *request->result;
        }
    }
    EmbyApi *api = m_apiGetter();
    if (!api)
        throw std::runtime_error("no server client");
    co_return co_await api->getPlaybackInfo(itemId);
}

void PlaybackInfoPrefetchService::remove(const QString &itemId) {
    takeReady(itemId);
    m_inFlight.remove(itemId);
    m_queue.removeAll(itemId);
}

} // namespace noxa

#include "playback_info_prefetch_service.moc"
