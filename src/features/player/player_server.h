#pragma once

#include "core/api/emby_api.h"
#include "core/utils/cancel_token.h"
#include "features/player/player_open_rules.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <QCoroSignal>
#include <QCoroTask>

#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>

namespace noxa {

// Converts the source's header pairs for the engine.
inline HeaderList toHeaderList(const TextPairs &pairs) {
    HeaderList list;
    for (const auto &[name, value] : pairs)
        list.append({name, value});
    return list;
}

struct PlayerStartReport {
    QString itemId;
    QString mediaSourceId;
    std::optional<QString> playSessionId;
    std::optional<int> audioStreamIndex;
    std::optional<int> subtitleStreamIndex;
    QString playMethod;
    std::optional<qint64> positionTicks;
};

// What the player asks of the media server. Failures throw; a failed request
// throws `EmbyException`.
class PlayerServer {
public:
    virtual ~PlayerServer() = default;
    virtual QCoro::Task<PlaybackInfo> getPlaybackInfo(QString itemId, CancelToken token) = 0;
    virtual QString streamUrl(const QString &itemId, const QString &container, const QString &mediaSourceId,
                              const std::optional<QString> &playSessionId, std::optional<int> audioStreamIndex,
                              std::optional<qint64> startTimeTicks) const = 0;
    virtual QString accessToken() const = 0;
    virtual QCoro::Task<> reportPlaybackStart(PlayerStartReport report, CancelToken token) = 0;
    // See EmbyApi::reportPlaybackStopped(PlaybackStopReport).
    virtual QCoro::Task<> reportPlaybackStopped(PlaybackStopReport report) = 0;
    // The program's client behind this server, when there is one.
    virtual EmbyApi *client() const { return nullptr; }
};

// A playback-information request that has started: awaited by the open, and
// able to be started by the page that opens the player.
class PendingPlaybackInfo : public QObject {
    Q_OBJECT
public:
    static std::shared_ptr<PendingPlaybackInfo> start(QCoro::Task<PlaybackInfo> request) {
        auto pending = std::make_shared<PendingPlaybackInfo>();
        run(pending, std::move(request));
        return pending;
    }
    static std::shared_ptr<PendingPlaybackInfo> ready(PlaybackInfo info) {
        auto pending = std::make_shared<PendingPlaybackInfo>();
        pending->m_result = std::move(info);
        pending->m_done = true;
        return pending;
    }

    bool isDone() const { return m_done; }

    QCoro::Task<PlaybackInfo> result() {
        if (!m_done)
            co_await qCoro(this, &PendingPlaybackInfo::finished);
        if (m_error)
            std::rethrow_exception(m_error);
        co_return *m_result;
    }

signals:
    void finished();

private:
    static QCoro::Task<> run(std::shared_ptr<PendingPlaybackInfo> self, QCoro::Task<PlaybackInfo> request) {
        try {
            self->m_result = co_await std::move(request);
        } catch (...) {
            self->m_error = std::current_exception();
        }
        self->m_done = true;
        emit self->finished();
    }

    std::optional<PlaybackInfo> m_result;
    std::exception_ptr m_error;
    bool m_done = false;
};

} // namespace noxa
