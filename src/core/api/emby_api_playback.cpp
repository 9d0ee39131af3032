/*
 * Asks the server how an item can be played, reports the start, progress and stop of playback, and
 * sets the played and favorite marks. Playback calls go through sendJson and inspect the status
 * themselves, whereas the two marks use sendChange. A refused start or progress report is merely
 * logged, but a stop report that could not be delivered is handed on through stopReportUndelivered
 * so that it can be sent again. Signals about changed user data are emitted after the server's
 * answer, so listeners that reload do not run ahead of the change.
 */
#include "core/api/emby_api.h"

#include "core/logging/app_logger.h"

#include <chrono>
#include <QUuid>

namespace noxa {

namespace {

// Describes what the player can take as it is. It lists no transcoding profiles, in line with
// EnableTranscoding being false in getPlaybackInfo.
Json buildDeviceProfile() {
    Json direct = Json::object();
    direct["Container"] = "mp4,mkv,avi,mov,webm,flv,m4v,wmv,ts,m2ts";
    direct["Type"] = "Video";
    direct["VideoCodec"] = "h264,hevc,h265,vp9,vp8,av1,mpeg4,mpeg2,vvc";
    direct["AudioCodec"] = "aac,mp3,ac3,eac3,flac,opus,vorbis,pcm,dts,dtshd";

    // A format appears once per delivery method, so "srt" yields two objects, one External and one
    // Embed, while "pgs" is offered as Embed alone.
    static const std::pair<const char *, const char *> subtitleProfiles[] = {
        {"srt", "External"},   {"srt", "Embed"},    {"subrip", "Embed"},  {"ass", "External"},
        {"ass", "Embed"},      {"ssa", "External"}, {"ssa", "Embed"},     {"pgssub", "Embed"},
        {"pgs", "Embed"},      {"dvdsub", "Embed"}, {"vobsub", "Embed"},  {"dvbsub", "Embed"},
        {"webvtt", "External"}, {"webvtt", "Embed"}, {"ttml", "External"}, {"ttml", "Embed"},
    };
    Json subs = Json::array();
    for (const auto &[format, method] : subtitleProfiles) {
        Json p = Json::object();
        p["Format"] = format;
        p["Method"] = method;
        subs.push_back(std::move(p));
    }

    Json profile = Json::object();
    profile["DeviceType"] = "Desktop";
    profile["MaxStaticBitrate"] = 100000000;
    profile["MaxStreamingBitrate"] = 100000000;
    profile["DirectPlayProfiles"] = Json::array({std::move(direct)});
    profile["SubtitleProfiles"] = std::move(subs);
    return profile;
}

// An absent value becomes JSON null, so the key stays in the body; callers that want the key gone
// must test the optional themselves.
Json optString(const std::optional<QString> &s) { return s ? Json(s->toStdString()) : Json(nullptr); }
Json optIndex(const std::optional<int> &i) { return i ? Json(*i) : Json(nullptr); }

} // namespace

// Returns normally just for a success status with a JSON object. Errors come in two shapes: a
// refused request, and a successful answer that carries an error code.
QCoro::Task<PlaybackInfo> EmbyApi::getPlaybackInfo(QString itemId, CancelToken token) {
    Json body = Json::object();
    body["UserId"] = optString(userId);
    body["EnableDirectPlay"] = true;
    body["EnableDirectStream"] = true;
    body["EnableTranscoding"] = false;
    body["DeviceId"] = deviceId.toStdString();
    body["DeviceProfile"] = buildDeviceProfile();
    // A fresh value per request keeps caches between us and the server from answering.
    static qint64 lastReq = 0;
    qint64 micros = std::chrono::duration_cast<std::chrono::microseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count();
    // This also covers a clock that was set back: with lastReq at 1000 and a reading of 900, 1001
    // is sent, so the values keep rising while the program runs.
    if (micros <= lastReq)
        micros = lastReq + 1; // two requests in one microsecond still differ
    lastReq = micros;
    body["_req"] = std::to_string(micros);

    const HttpResponse r = co_await sendJson("POST", QStringLiteral("/Items/%1/PlaybackInfo").arg(pathSegment(itemId)),
                                             {}, std::move(body), std::move(token));
    // Should handlePlaybackError return without throwing, refusalError is thrown next, so a
    // refused request never goes on to be parsed.
    if (!r.isSuccess()) {
        // A refusal may still name its reason the way a playback answer does.
        if (r.isJson && r.json.is_object())
            if (const Json *code = json::present(r.json, "ErrorCode"); code && code->is_string())
                handlePlaybackError(json::toQString(code->get_ref<const std::string &>()));
        throw refusalError(r);
    }
    if (!r.isJson || !r.json.is_object())
        throw JsonTypeError(
            QStringLiteral("expected a JSON object from PlaybackInfo, got %1").arg(r.bodyTypeName()).toStdString());
    PlaybackInfo info = PlaybackInfo::fromJson(r.json);
    // A success status does not rule out a failure, since the reason may sit inside the answer.
    if (info.errorCode)
        handlePlaybackError(*info.errorCode);
    co_return info;
}

QCoro::Task<> EmbyApi::reportPlaybackStart(QString itemId, QString mediaSourceId,
                                           std::optional<QString> playSessionId, PlaybackStartOptions o) {
    // Called for its check alone; the user id is not part of the body.
    requireUser();
    Json body = Json::object();
    body["ItemId"] = itemId.toStdString();
    body["MediaSourceId"] = mediaSourceId.toStdString();
    body["AudioStreamIndex"] = optIndex(o.audioStreamIndex);
    body["SubtitleStreamIndex"] = optIndex(o.subtitleStreamIndex);
    body["PositionTicks"] = o.positionTicks.value_or(0);
    body["IsPaused"] = false;
    body["IsMuted"] = false;
    body["PlayMethod"] = o.playMethod.toStdString();
    // With no session id from the caller, a fresh UUID without braces is sent in its place.
    body["PlaySessionId"] =
        (playSessionId ? *playSessionId : QUuid::createUuid().toString(QUuid::WithoutBraces)).toStdString();
    body["CanSeek"] = true;
    const HttpResponse r =
        co_await sendJson("POST", QStringLiteral("/Sessions/Playing"), {}, std::move(body), std::move(o.cancelToken));
    // A refusal does not throw, so it cannot interrupt playback; an exception from sendJson does
    // reach the caller.
    if (!r.isSuccess())
        AppLogger::emby().warning(QStringLiteral("播放开始上报被服务器拒绝（状态码: %1）").arg(r.status));
}

QCoro::Task<> EmbyApi::reportPlaybackProgress(QString itemId, QString mediaSourceId, qint64 positionTicks,
                                              bool isPaused, QString playMethod, std::optional<QString> playSessionId,
                                              std::optional<int> audioStreamIndex,
                                              std::optional<int> subtitleStreamIndex) {
    requireUser();
    Json body = Json::object();
    body["ItemId"] = itemId.toStdString();
    body["MediaSourceId"] = mediaSourceId.toStdString();
    body["PositionTicks"] = positionTicks;
    body["IsPaused"] = isPaused;
    body["IsMuted"] = false;
    body["PlayMethod"] = playMethod.toStdString();
    body["PlaySessionId"] = optString(playSessionId);
    // Stream indexes are left out when unset, whereas reportPlaybackStart sends them as null.
    if (audioStreamIndex)
        body["AudioStreamIndex"] = *audioStreamIndex;
    if (subtitleStreamIndex)
        body["SubtitleStreamIndex"] = *subtitleStreamIndex;
    const HttpResponse r = co_await sendJson("POST", QStringLiteral("/Sessions/Playing/Progress"), {}, std::move(body));
    if (!r.isSuccess())
        AppLogger::emby().warning(QStringLiteral("播放进度上报被服务器拒绝（状态码: %1）").arg(r.status));
}

QCoro::Task<> EmbyApi::reportPlaybackStopped(QString itemId, QString mediaSourceId,
                                             std::optional<QString> playSessionId, qint64 positionTicks) {
    // Named before the co_await: g++ 12 mishandles temporaries inside one.
    PlaybackStopReport report{{}, {}, itemId, mediaSourceId, playSessionId, positionTicks};
    co_await reportPlaybackStopped(std::move(report));
}

// Delivers a new report or one kept from earlier. A kept report already has its user, server and
// time, and these are not overwritten. The outcomes differ: a changed sign-in or an EmbyException
// emits stopReportUndelivered and throws; status 401 emits it and returns normally; other refusals
// are just logged; success emits userDataChanged.
QCoro::Task<> EmbyApi::reportPlaybackStopped(PlaybackStopReport report) {
    // User and server are filled in together, because the check below compares both with the
    // current sign-in.
    if (report.userId.isEmpty()) {
        report.userId = requireUser();
        report.serverUrl = baseUrl;
    }
    // A report kept for later must say when the user stopped: by then the
    // item may have been played further elsewhere.
    if (!report.madeAtMs)
        report.madeAtMs = m_options.clock->nowMs();
    // The sign-in the playback ran under is gone: its token with it, and
    // another user's would close a session that is not theirs. It waits for
    // that user to sign in to that server again.
    if (userId != report.userId || baseUrl != report.serverUrl) {
        emit stopReportUndelivered(report);
        throw EmbyException(QStringLiteral("User not authenticated"));
    }
    Json body = Json::object();
    body["ItemId"] = report.itemId.toStdString();
    body["MediaSourceId"] = report.mediaSourceId.toStdString();
    body["PositionTicks"] = report.positionTicks;
    if (report.playSessionId)
        body["PlaySessionId"] = report.playSessionId->toStdString();
    // Without its stop the server keeps an old position and an open session:
    // a report that did not arrive is handed on to be sent again.
    HttpResponse r;
    try {
        // The body is moved away, but report stays whole and can still be emitted if the send
        // fails.
        r = co_await sendJson("POST", QStringLiteral("/Sessions/Playing/Stopped"), {}, std::move(body));
    } catch (const EmbyException &) {
        emit stopReportUndelivered(report);
        throw;
    }
    // With 401 the sign-in was not accepted, so the report may succeed later. Other refusals, a
    // 404 for instance, are not queued for another try.
    if (r.status == 401)
        emit stopReportUndelivered(report);
    if (!r.isSuccess())
        AppLogger::emby().warning(QStringLiteral("播放停止上报被服务器拒绝（状态码: %1）").arg(r.status));
    else
        // Watched to its end, the item is played now.
        emit userDataChanged(report.itemId);
}

// The same path serves both directions: POST sets the mark, DELETE removes it. If the request
// throws, no signal is emitted; on removal userDataChanged comes before playedMarkRemoved.
QCoro::Task<> EmbyApi::markPlayed(QString itemId, bool played, CancelToken token) {
    const QString user = requireUser();
    HttpRequest req;
    req.method = played ? "POST" : "DELETE";
    req.path = QStringLiteral("/Users/%1/PlayedItems/%2").arg(pathSegment(user), pathSegment(itemId));
    req.cancelToken = std::move(token);
    co_await sendChange(std::move(req));
    emit userDataChanged(itemId);
    if (!played)
        emit playedMarkRemoved(itemId);
}

// Sets the state it is given and does not flip the current one: two calls with true both send
// POST.
QCoro::Task<> EmbyApi::toggleFavorite(QString itemId, bool favorite, CancelToken token) {
    const QString user = requireUser();
    HttpRequest req;
    req.method = favorite ? "POST" : "DELETE";
    req.path = QStringLiteral("/Users/%1/FavoriteItems/%2").arg(pathSegment(user), pathSegment(itemId));
    req.cancelToken = std::move(token);
    co_await sendChange(std::move(req));
    emit userDataChanged(itemId);
}

} // namespace noxa
