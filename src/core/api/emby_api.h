#pragma once

#include "core/api/emby_exception.h"
#include "core/api/emby_http.h"
#include "core/api/models/account_models.h"
#include "core/api/models/image_models.h"
#include "core/api/models/item_models.h"
#include "core/api/models/playback_models.h"
#include "core/api/models/series_models.h"
#include "core/api/retry_interceptor.h"
#include "core/utils/cancel_token.h"
#include "core/utils/clock.h"

#include <QCoroTask>
#include <QList>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QScopeGuard>
#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QSettings;

namespace noxa {

// Named options of EmbyApi::getItems; each one is left out unless given.
struct GetItemsOptions {
    std::optional<QString> userId; // replaces EmbyApi::userId for this call
    std::optional<QString> parentId;
    std::optional<QStringList> includeItemTypes;
    std::optional<QString> sortOrder;
    std::optional<int> startIndex;
    std::optional<bool> recursive;
    std::optional<QStringList> fields;
    std::optional<bool> isFavorite;
    std::optional<bool> isPlayed;
    std::optional<bool> isUnplayed;
    std::optional<QStringList> genres;
    std::optional<QStringList> studios;
    std::optional<QList<int>> years;
    std::optional<QString> nameStartsWithOrGreater;
    std::optional<QStringList> enableImageTypes;
    CancelToken cancelToken;
};

struct PlaybackStartOptions {
    std::optional<int> audioStreamIndex;
    std::optional<int> subtitleStreamIndex;
    QString playMethod = QStringLiteral("DirectPlay");
    std::optional<qint64> positionTicks;
    CancelToken cancelToken;
};

// A stop report with the server and user it belongs to. Holds no secret:
// whoever sends it again signs it with the sign-in of that moment.
struct PlaybackStopReport {
    QString serverUrl;
    QString userId;
    QString itemId;
    QString mediaSourceId;
    std::optional<QString> playSessionId;
    qint64 positionTicks = 0;
    // When the playback stopped, on the client's clock (ms since 1970, UTC);
    // set by reportPlaybackStopped when the caller left it out.
    std::optional<qint64> madeAtMs = std::nullopt;
    bool operator==(const PlaybackStopReport &) const = default;
};

// When the signed-in user last played an item, as the server says.
struct ItemPlayedState {
    bool found = false;                  // false: the server has no such item (404)
    std::optional<QDateTime> lastPlayed; // "UserData"."LastPlayedDate", on the server's clock
    std::optional<QDateTime> serverTime; // the answer's "Date" header: the server's clock then
    qint64 receivedAtMs = 0;             // the client's clock when the answer came
};

// Transport settings; tests shorten them.
struct EmbyApiOptions {
    std::shared_ptr<Clock> clock = Clock::system();
    std::chrono::milliseconds connectTimeout{10000};
    std::chrono::milliseconds receiveTimeout{30000};
    RetryOptions retry;
    int maxRedirects = 5; // automatic GET/HEAD redirects, and re-sent non-GET ones
    // Limits against a hostile or broken server: an answer longer than this is
    // refused, and an exchange that is still running after `deadline` (even
    // one that trickles a byte now and then) ends. Settings "http_max_response_mb"
    // and "http_deadline_s" (fromSettings) change them.
    qint64 maxResponseBytes = 64LL * 1024 * 1024;
    std::chrono::milliseconds deadline{std::chrono::minutes(3)};

    // The limits above as the settings hold them; missing or invalid values keep the defaults.
    void readLimits(const QSettings &settings);
};

// The client of the Emby server's REST interface. Every operation is a
// coroutine; failures throw EmbyException (with a user message), JsonTypeError
// (a body of the wrong shape) or std::invalid_argument. Nothing blocks.
class EmbyApi : public QObject {
    Q_OBJECT
public:
    static constexpr const char *kClientName = "Noxa";
    // The program's one version, from the build.
    static constexpr const char *kClientVersion = NOXA_VERSION;

    EmbyApi(QString deviceId, QString deviceName, const QString &serverUrl, EmbyApiOptions options = {},
            QObject *parent = nullptr);
    ~EmbyApi() override;

    // Sign-in state: null while signed out. Set by authenticate() or by the
    // sign-in state restoring a saved sign-in; cleared by logout().
    std::optional<QString> accessToken;
    std::optional<QString> userId;
    // The normalised server address; empty until a server is chosen.
    QString baseUrl;
    const QString deviceId;
    const QString deviceName;

    // Throws std::invalid_argument("服务器地址不能为空") on a blank address.
    void updateServerUrl(const QString &address);
    static QString generateDeviceId();
    // Requests of every client between their sending and their end, retries
    // included; one whose coroutine is never resumed stays counted.
    static int requestsInFlight();
    static QString normalizeServerUrl(const QString &address, bool allowEmpty = false);

    // ---- Library and item queries ----
    QCoro::Task<QList<MediaLibrary>> getUserViews(CancelToken cancelToken = {});
    QCoro::Task<ItemsResult> getItems(int limit, std::optional<QString> sortBy, GetItemsOptions options = {});
    QCoro::Task<QList<MediaItem>> getLatestItems(std::optional<QString> parentId = std::nullopt,
                                                 CancelToken cancelToken = {});
    QCoro::Task<QList<MediaItem>> getResumeItems(int limit = 20, std::optional<int> startIndex = std::nullopt,
                                                 CancelToken cancelToken = {});
    QCoro::Task<ItemsResult> getResumableItems(QStringList itemTypes, CancelToken cancelToken = {});
    QCoro::Task<ItemsResult> getNextUp(CancelToken cancelToken = {});
    QCoro::Task<MediaItem> getItem(QString itemId, std::optional<QStringList> excludeFields = std::nullopt,
                                   CancelToken cancelToken = {});
    // The item as getItem reads it (nothing excluded), one read shared by
    // every list and page that reads it again after the same change (a stop
    // report, a mark): a read of it on its way that began after the client's
    // last change, or, within 2 s (this client's clock) of that change, one
    // answered since, serves the caller too. A caller's cancel ends its own
    // wait; the read stops when every caller waiting on it has cancelled.
    QCoro::Task<MediaItem> getItemShared(QString itemId, CancelToken cancelToken = {});
    static constexpr qint64 kSharedReadMs = 2000;
    // The item's "UserData"."LastPlayedDate" and the server's clock; an item
    // the server does not have (404) is not found, any other refusal fails.
    QCoro::Task<ItemPlayedState> getItemPlayedState(QString itemId, CancelToken cancelToken = {});
    QCoro::Task<QList<Season>> getSeasons(QString seriesId, CancelToken cancelToken = {});
    // Every season's episodes, or one season's when `seasonId` is given.
    QCoro::Task<QList<Episode>> getEpisodes(QString seriesId, CancelToken cancelToken = {},
                                            std::optional<QString> seasonId = std::nullopt);
    QCoro::Task<std::optional<MediaItem>> getNextEpisode(QString seriesId, QString episodeId);
    QCoro::Task<ItemsResult> getUpcomingEpisodes(QString libraryId, CancelToken cancelToken = {});
    QCoro::Task<ItemsResult> getMovieRecommendations(QString libraryId, CancelToken cancelToken = {});
    QCoro::Task<QList<MediaItem>> getSimilarItems(QString itemId, CancelToken cancelToken = {});
    QCoro::Task<PersonDetail> getPerson(QString personId, CancelToken cancelToken = {});
    QCoro::Task<ItemsResult> getPersonItems(QString personId, CancelToken cancelToken = {});
    QCoro::Task<ItemsResult> searchItems(QString searchTerm,
                                         std::optional<QStringList> includeItemTypes = std::nullopt,
                                         CancelToken cancelToken = {});
    QCoro::Task<ItemsResult> getSearchSuggestions(CancelToken cancelToken = {});
    QCoro::Task<QStringList> getGenres(QString libraryId, CancelToken cancelToken = {});
    QCoro::Task<QStringList> getStudios(QString libraryId, CancelToken cancelToken = {});

    // ---- Users, sign-in and session ----
    QCoro::Task<AuthResult> authenticate(QString username, QString password);
    QCoro::Task<QList<PublicUser>> getPublicUsers();
    QCoro::Task<PublicSystemInfo> getPublicSystemInfo();
    QCoro::Task<> logout();
    QCoro::Task<> reportCapabilities();
    QCoro::Task<Json> getUserConfiguration();
    QCoro::Task<> updateUserConfiguration(Json configuration);
    QCoro::Task<Json> getDisplayPreferences(QString preferencesId);
    QCoro::Task<> updateDisplayPreferences(Json preferences, QString preferencesId);
    QCoro::Task<> updateUserPassword(QString currentPassword, QString newPassword);
    QCoro::Task<> updateUserName(QString name);
    // The signed-in user's name as the server has it now; none when the
    // answer carries no name.
    QCoro::Task<std::optional<QString>> getCurrentUserName();
    QCoro::Task<> uploadUserImage(QByteArray imageBytes, QString contentType);
    QCoro::Task<> deleteUserImage();

    // ---- Playback information and reports ----
    QCoro::Task<PlaybackInfo> getPlaybackInfo(QString itemId, CancelToken cancelToken = {});
    QCoro::Task<> reportPlaybackStart(QString itemId, QString mediaSourceId, std::optional<QString> playSessionId,
                                      PlaybackStartOptions options = {});
    QCoro::Task<> reportPlaybackProgress(QString itemId, QString mediaSourceId, qint64 positionTicks, bool isPaused,
                                         QString playMethod, std::optional<QString> playSessionId,
                                         std::optional<int> audioStreamIndex, std::optional<int> subtitleStreamIndex);
    QCoro::Task<> reportPlaybackStopped(QString itemId, QString mediaSourceId, std::optional<QString> playSessionId,
                                        qint64 positionTicks);
    // The stop of a playback that began under `report.serverUrl` and
    // `report.userId` (both empty: the current sign-in's). When the client no
    // longer holds that sign-in (refused with a 401 meanwhile, signed out,
    // another user or server), nothing is sent: the report goes to the keeper
    // (stopReportUndelivered) and the call fails.
    QCoro::Task<> reportPlaybackStopped(PlaybackStopReport report);
    QCoro::Task<> markPlayed(QString itemId, bool played, CancelToken cancelToken = {});
    QCoro::Task<> toggleFavorite(QString itemId, bool favorite, CancelToken cancelToken = {});

    // ---- Metadata and artwork editing (every answer but 2xx fails) ----
    // Reads the item as the server sends it, lays `changes` over that object
    // and posts it back, so fields the caller did not touch keep their values.
    QCoro::Task<> updateItemMetadata(QString itemId, Json changes);
    // The server's item object as getItem requests it, unread.
    QCoro::Task<Json> getItemJson(QString itemId, CancelToken cancelToken = {});
    QCoro::Task<QList<RemoteSearchResult>> searchRemoteMetadata(QString itemId, QString name,
                                                                std::optional<int> year = std::nullopt);
    QCoro::Task<> applyIdentification(QString itemId, RemoteSearchResult result);
    QCoro::Task<> refreshMetadata(QString itemId, bool replaceAllMetadata, bool replaceAllImages);
    QCoro::Task<QList<ItemImageInfo>> getItemImageInfo(QString itemId);
    // `contentType` empty: worked out from the bytes (an image type, else refused).
    QCoro::Task<> uploadItemImage(QString itemId, QString imageType, QByteArray imageBytes, QString contentType = {});
    QCoro::Task<> uploadItemImageFromUrl(QString itemId, QString imageType, QString url);
    QCoro::Task<> deleteItemImage(QString itemId, QString imageType, int index);
    QCoro::Task<QList<RemoteImageProviderInfo>> getRemoteImageProviders(QString itemId);
    QCoro::Task<QList<RemoteImageInfo>> getAvailableRemoteImages(QString itemId, QString imageType,
                                                                 bool includeAllLanguages,
                                                                 std::optional<QString> providerName = std::nullopt);
    QCoro::Task<> downloadRemoteImage(QString itemId, QString imageType, QString providerName, QString imageUrl);
    // The search kind of an item type in "/Items/RemoteSearch/<kind>".
    static QString remoteSearchKind(const QString &itemType);
    // The MIME type of image bytes by their content; empty when they are no image.
    static QString imageMimeType(const QByteArray &bytes);
    // Whether the signed-in user administers the server ("Policy"."IsAdministrator").
    QCoro::Task<bool> isAdministrator(CancelToken cancelToken = {});

    // ---- Addresses (built, not requested) ----
    QString getStreamUrl(const QString &itemId, const QString &container, const QString &mediaSourceId,
                         const std::optional<QString> &playSessionId, std::optional<int> audioStreamIndex = std::nullopt,
                         std::optional<qint64> startTimeTicks = std::nullopt) const;
    QString getSubtitleStreamUrl(const QString &itemId, const QString &mediaSourceId, int subtitleStreamIndex) const;
    QString getOptimizedImageUrl(const QString &itemId, const std::optional<QString> &imageTag,
                                 const QString &imageType = QStringLiteral("Primary"),
                                 std::optional<int> index = std::nullopt) const;
    QString getUserImageUrl() const;
    QString getPublicUserImageUrl(const QString &userId) const;

    // ---- Transport ----
    // Sends one request through the hooks (identity headers, redirects, error
    // logging, retries). Answers below 500 are returned whatever their status.
    QCoro::Task<HttpResponse> send(HttpRequest request);
    // The full address of a request: baseUrl + path + query.
    QString buildUrl(const HttpRequest &request) const;

    // The exceptions for transport failures.
    static EmbyException handleError(const HttpFailure &failure);
    // The exception for an answer that refused the request (any status but
    // 2xx): its body is the server's complaint, never the record asked for.
    static EmbyException refusalError(const HttpResponse &response);
    static EmbyException handleAuthError(const HttpFailure &failure);
    [[noreturn]] static void handlePlaybackError(const QString &errorCode);

    // Percent-encodes one path segment (an id, a tag, a name).
    static QString pathSegment(const QString &value);

    const RetryInterceptor &retryInterceptor() const { return m_retry; }
    const EmbyApiOptions &options() const { return m_options; }

signals:
    // The server answered 401 to a request that carried the current token:
    // the sign-in is no longer valid (revoked, expired, the server's users
    // reset). Emitted once per such answer; the sign-in state acts on it.
    void signInRejected();
    // A stop report the server did not take, after the retries: it could not
    // be reached, failed (5xx) or no longer knew the sign-in (401). Its caller
    // still gets the failure; a keeper sends it again later.
    void stopReportUndelivered(const noxa::PlaybackStopReport &report);
    // A request of a signed-in session got a 2xx answer: the server is back.
    void requestSucceeded();
    // The server took a favourite or played mark of `itemId`, or the stop of
    // its playback (which may have made it played): every list that shows
    // those marks, whichever page made the change, no longer says what the
    // server holds.
    void userDataChanged(const QString &itemId);
    // The server took a played mark off `itemId` (after userDataChanged): an
    // episode no list shows may now be the one to watch next.
    void playedMarkRemoved(const QString &itemId);

private:
    QCoro::Task<HttpResponse> attempt(const HttpRequest &request);
    QCoro::Task<HttpResponse> transport(const HttpRequest &request, const QString &url);
    const QString &requireUser() const;
    // `reader`, when given, reads a successful JSON answer into its record (HttpResponse::takeRecord).
    QCoro::Task<HttpResponse> get(QString path, QueryParams query, CancelToken token,
                                  std::shared_ptr<const JsonBodyReader> reader = {});
    QCoro::Task<HttpResponse> sendJson(QByteArray method, QString path, QueryParams query, std::optional<Json> body,
                                       CancelToken token = {});
    // Sends a change and fails unless the server answered 2xx.
    QCoro::Task<HttpResponse> sendChange(HttpRequest request);
    QCoro::Task<ItemsResult> getItemsResult(QString path, QueryParams query, CancelToken token, bool strict);
    QCoro::Task<PersonDetail> personFallback(QString personId, QString fields);

    struct SharedRead;
    QCoro::Task<> runSharedRead(QString itemId, std::shared_ptr<SharedRead> read);
    // A change is on its way or has just been taken: reads before it are no
    // longer shared.
    void noteChange() {
        ++m_changes;
        m_changedAt = m_options.clock->nowMs();
    }
    // Notes a change (when `change`) as it is sent and again as the guard
    // goes, answered or not: a read begun while it was on its way is stale too.
    auto changeUnderWay(bool change) {
        if (change)
            noteChange();
        return qScopeGuard([self = QPointer<EmbyApi>(this), change] {
            if (self && change)
                self->noteChange();
        });
    }
    QHash<QString, std::shared_ptr<SharedRead>> m_sharedReads;
    quint64 m_changes = 0;
    std::optional<qint64> m_changedAt;
    EmbyApiOptions m_options;
    RetryInterceptor m_retry;
    std::unique_ptr<QNetworkAccessManager> m_nam;
};

} // namespace noxa

Q_DECLARE_METATYPE(noxa::PlaybackStopReport)
