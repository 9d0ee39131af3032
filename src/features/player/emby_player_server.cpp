/*
 * Forwards the player's requests to the Emby client behind a guarded pointer. Calls that need the
 * server go through api(), which turns a client that has gone into an exception, while
 * accessToken() answers with an empty string instead.
 */
#include "features/player/emby_player_server.h"

namespace noxa {

EmbyApi &EmbyPlayerServer::api() const {
    // The QPointer turns null once the client is destroyed, so this is tested anew for each call
    // instead of keeping a reference between calls.
    if (!m_api)
        throw EmbyException(EmbyApi::tr("The connection to the server was lost"));
    return *m_api;
}

QCoro::Task<PlaybackInfo> EmbyPlayerServer::getPlaybackInfo(QString itemId, CancelToken token) {
    // Inside a coroutine the exception from api() reaches the caller through the awaited task, not
    // at the call itself.
    co_return co_await api().getPlaybackInfo(itemId, token);
}

QString EmbyPlayerServer::streamUrl(const QString &itemId, const QString &container, const QString &mediaSourceId,
                                    const std::optional<QString> &playSessionId, std::optional<int> audioStreamIndex,
                                    std::optional<qint64> startTimeTicks) const {
    return api().getStreamUrl(itemId, container, mediaSourceId, playSessionId, audioStreamIndex, startTimeTicks);
}

QString EmbyPlayerServer::accessToken() const { return m_api ? m_api->accessToken.value_or(QString()) : QString(); }

QCoro::Task<> EmbyPlayerServer::reportPlaybackStart(PlayerStartReport report, CancelToken token) {
    PlaybackStartOptions options;
    options.audioStreamIndex = report.audioStreamIndex;
    options.subtitleStreamIndex = report.subtitleStreamIndex;
    options.playMethod = report.playMethod;
    options.positionTicks = report.positionTicks;
    options.cancelToken = token;
    co_await api().reportPlaybackStart(report.itemId, report.mediaSourceId, report.playSessionId, options);
}

QCoro::Task<> EmbyPlayerServer::reportPlaybackStopped(PlaybackStopReport report) {
    co_await api().reportPlaybackStopped(std::move(report));
}

} // namespace noxa
