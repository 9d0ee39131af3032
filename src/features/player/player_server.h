#pragma once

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

// The parts of the server's records that opening and reporting read.
struct PlayerMediaStream {
    int index = -1;
    QString type; // "Video", "Audio", "Subtitle"
    std::optional<QString> codec;
    std::optional<QString> language;
    std::optional<QString> displayTitle;
    std::optional<int> width;
    std::optional<int> height;
    bool isDefault = false;
};

struct PlayerMediaSource {
    QString id;
    std::optional<QString> container;
    std::optional<QString> protocol;
    bool supportsDirectPlay = false;
    // What the source asks to be sent with its stream: the User-Agent overlaid
    // by the source's required headers.
    HeaderList httpHeaders{{QStringLiteral("User-Agent"), PlayerOpenRules::kUserAgent}};
    QList<PlayerMediaStream> streams;
};

struct PlayerPlaybackInfo {
    QList<PlayerMediaSource> mediaSources;
    std::optional<QString> playSessionId;
};

struct PlayerItem {
    QString id;
    QString name;
    QString type;
    std::optional<QString> seriesId;
    std::optional<QString> seriesName;
    std::optional<int> indexNumber;
    std::optional<int> parentIndexNumber;
    QStringList studios;
};

// A failed request to the server (transport, time-out, error status): the page
// shows it as a network error, every other failure as a source error.
class PlayerRequestError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Cancels the requests of one page when the page goes away.
class PlayerCancelToken : public QObject {
    Q_OBJECT
public:
    bool isCancelled() const { return m_cancelled; }
    void cancel() {
        if (m_cancelled)
            return;
        m_cancelled = true;
        emit cancelled();
    }
signals:
    void cancelled();

private:
    bool m_cancelled = false;
};

struct PlayerStartReport {
    QString itemId;
    QString mediaSourceId;
    std::optional<QString> playSessionId;
    std::optional<int> audioStreamIndex;
    QString playMethod;
    std::optional<qint64> positionTicks;
};

struct PlayerProgressReport {
    QString itemId;
    QString mediaSourceId;
    std::optional<QString> playSessionId;
    std::optional<int> audioStreamIndex;
    std::optional<int> subtitleStreamIndex;
    bool isPaused = false;
    QString playMethod;
    qint64 positionTicks = 0;
};

// What the player asks of the media server. Request failures throw; a failed
// request throws `PlayerRequestError`.
class PlayerServer {
public:
    virtual ~PlayerServer() = default;
    virtual QCoro::Task<PlayerPlaybackInfo> getPlaybackInfo(QString itemId, QPointer<PlayerCancelToken> token) = 0;
    virtual QString streamUrl(const QString &itemId, const QString &container, const QString &mediaSourceId,
                              const std::optional<QString> &playSessionId, std::optional<int> audioStreamIndex,
                              std::optional<qint64> startTimeTicks) const = 0;
    virtual QString accessToken() const = 0;
    virtual QCoro::Task<> reportPlaybackStart(PlayerStartReport report, QPointer<PlayerCancelToken> token) = 0;
    virtual QCoro::Task<> reportPlaybackProgress(PlayerProgressReport report) = 0;
    virtual QCoro::Task<> reportPlaybackStopped(QString itemId, QString mediaSourceId,
                                                std::optional<QString> playSessionId, qint64 positionTicks) = 0;
    // Forgets prefetched playback information of an item after its stop.
    virtual void forgetPrefetched(const QString &) {}
};

// A playback-information request that has started: awaited by the open, and
// able to be started by the page that opens the player.
class PendingPlaybackInfo : public QObject {
    Q_OBJECT
public:
    static std::shared_ptr<PendingPlaybackInfo> start(QCoro::Task<PlayerPlaybackInfo> request) {
        auto pending = std::make_shared<PendingPlaybackInfo>();
        run(pending, std::move(request));
        return pending;
    }
    static std::shared_ptr<PendingPlaybackInfo> ready(PlayerPlaybackInfo info) {
        auto pending = std::make_shared<PendingPlaybackInfo>();
        pending->m_result = std::move(info);
        pending->m_done = true;
        return pending;
    }

    bool isDone() const { return m_done; }

    QCoro::Task<PlayerPlaybackInfo> result() {
        if (!m_done)
            co_await qCoro(this, &PendingPlaybackInfo::finished);
        if (m_error)
            std::rethrow_exception(m_error);
        co_return *m_result;
    }

signals:
    void finished();

private:
    static QCoro::Task<> run(std::shared_ptr<PendingPlaybackInfo> self, QCoro::Task<PlayerPlaybackInfo> request) {
        try {
            self->m_result = co_await std::move(request);
        } catch (...) {
            self->m_error = std::current_exception();
        }
        self->m_done = true;
        emit self->finished();
    }

    std::optional<PlayerPlaybackInfo> m_result;
    std::exception_ptr m_error;
    bool m_done = false;
};

} // namespace noxa
