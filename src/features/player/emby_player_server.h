/*
 * Adapts the Emby client to the interface the player works against. It holds the client without
 * owning it and may outlive it: client() then returns null, and the calls that need the server
 * throw.
 */
#pragma once

#include "core/api/emby_api.h"
#include "features/player/player_server.h"

#include <QPointer>

#include <functional>

namespace noxa {

// The player's server calls over the program's Emby client.
class EmbyPlayerServer : public PlayerServer {
public:
    explicit EmbyPlayerServer(EmbyApi *api) : m_api(api) {}

    QCoro::Task<PlaybackInfo> getPlaybackInfo(QString itemId, CancelToken token) override;
    QString streamUrl(const QString &itemId, const QString &container, const QString &mediaSourceId,
                      const std::optional<QString> &playSessionId, std::optional<int> audioStreamIndex,
                      std::optional<qint64> startTimeTicks) const override;
    QString accessToken() const override;
    QCoro::Task<> reportPlaybackStart(PlayerStartReport report, CancelToken token) override;
    QCoro::Task<> reportPlaybackStopped(PlaybackStopReport report) override;

    EmbyApi *client() const override { return m_api; }

private:
    EmbyApi &api() const;

    // Clears itself when the client is destroyed, which a plain pointer would not do.
    QPointer<EmbyApi> m_api;
};

} // namespace noxa
