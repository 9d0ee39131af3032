/*
 * Reads and edits the metadata and pictures of library items on an Emby server, and tells whether
 * the signed-in user is an administrator. The coroutines build an HttpRequest, await sendChange,
 * then either parse the JSON answer or log that the change went through. Three flows span several
 * calls: updateItemMetadata reads the item with getItemJson before posting it back, a result from
 * searchRemoteMetadata is meant for applyIdentification, and a picture from
 * getAvailableRemoteImages supplies the provider and address for downloadRemoteImage. Parameters
 * are taken by value because a coroutine may outlive the caller's own objects while it is
 * suspended.
 */
#include "core/api/emby_api.h"

#include "core/logging/app_logger.h"

#include <QMimeDatabase>

namespace noxa {

namespace {

ModuleLogger &log() { return AppLogger::emby(); }

// Adjacent literals join into one comma-separated value, so the comma ending the first line must
// stay or two field names would fuse into one.
const QString kItemFields = QStringLiteral(
    "Overview,Genres,People,Studios,CommunityRating,OfficialRating,RunTimeTicks,ProductionYear,BackdropImageTags,"
    "ImageTags,MediaSources,UserData,Path");

// Paths are expected ready for use, with ids already passed through pathSegment by the caller;
// query values are handed over raw.
HttpRequest request(QByteArray method, QString path, QueryParams query = QueryParams()) {
    HttpRequest req;
    req.method = std::move(method);
    req.path = std::move(path);
    req.query = std::move(query);
    return req;
}

QString flag(bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); }

// Strict list reading: no body is an empty list; anything else must be a
// JSON list of objects.
template <typename R, typename F>
QList<R> strictList(const HttpResponse &r, F &&read) {
    QList<R> out;
    if (r.raw.trimmed().isEmpty())
        return out;
    // A body holding the JSON text null is not empty, so it lands here as an error, while a body
    // of blanks gave an empty list above. The message cuts the URL at its first question mark:
    // "/Items/7/Images?x=1" is reported as "/Items/7/Images", keeping query values out of it.
    if (!r.isJson || !r.json.is_array())
        throw JsonTypeError(QStringLiteral("expected a JSON list from %1, got %2")
                                .arg(r.url.section(QLatin1Char('?'), 0, 0), r.bodyTypeName())
                                .toStdString());
    out.reserve(qsizetype(r.json.size()));
    for (const Json &e : r.json) {
        // One bad element fails the whole read; callers never get a shortened list.
        if (!e.is_object())
            throw JsonTypeError("list element is not a JSON object");
        out.append(read(e));
    }
    return out;
}

} // namespace

// Maps an item type to the last path segment of a remote search. "Episode" becomes "Series",
// "BoxSet" stays itself, and a type not listed falls back to "Movie". The answer is therefore one
// of seven fixed words, which is why searchRemoteMetadata can append it to the path without
// pathSegment.
QString EmbyApi::remoteSearchKind(const QString &itemType) {
    if (itemType == QLatin1String("Series") || itemType == QLatin1String("Episode"))
        return QStringLiteral("Series");
    static const QStringList own{QStringLiteral("Movie"),  QStringLiteral("MusicAlbum"), QStringLiteral("MusicArtist"),
                                 QStringLiteral("Game"),   QStringLiteral("BoxSet"),     QStringLiteral("Person")};
    return own.contains(itemType) ? itemType : QStringLiteral("Movie");
}

// Judges by content, not by a file name. Bytes that match no known type come back from Qt as
// application/octet-stream, so the result is an empty string, which uploadItemImage then rejects.
QString EmbyApi::imageMimeType(const QByteArray &bytes) {
    const QMimeType type = QMimeDatabase().mimeTypeForData(bytes);
    return type.name().startsWith(QLatin1String("image/")) ? type.name() : QString();
}

// Returns the server's object untouched, including keys that MediaItem does not model.
// MediaItem::fromJson runs purely for its type checks and its result is dropped.
QCoro::Task<Json> EmbyApi::getItemJson(QString itemId, CancelToken token) {
    const QString user = requireUser();
    HttpRequest req = request("GET", QStringLiteral("/Users/%1/Items/%2").arg(pathSegment(user), pathSegment(itemId)));
    req.query.emplace_back(QStringLiteral("Fields"), kItemFields);
    req.cancelToken = std::move(token);
    const HttpResponse r = co_await sendChange(std::move(req));
    if (!r.isJson || !r.json.is_object())
        throw JsonTypeError(QStringLiteral("expected a JSON object from the item, got %1").arg(r.bodyTypeName()).toStdString());
    // The same reading rules as getItem: a value of the wrong type fails here, not on the server.
    MediaItem::fromJson(r.json);
    co_return r.json;
}

QCoro::Task<> EmbyApi::updateItemMetadata(QString itemId, Json changes) {
    if (!changes.is_object())
        throw std::invalid_argument("metadata changes must be a JSON object");
    // The server's own object, not the model's subset: posting only what the
    // model reads would clear every field it does not carry (tags, sort names,
    // provider ids, locks...).
    Json body = co_await getItemJson(itemId);
    // The merge is shallow: a changed key replaces its old value whole. Changes of
    // {"Genres":["Drama"]} leave one genre, however many the item had, and keep Overview as it
    // was. A null value is posted as null; it does not remove the key.
    for (auto it = changes.begin(); it != changes.end(); ++it)
        body[it.key()] = it.value();
    HttpRequest req = request("POST", QStringLiteral("/Items/%1").arg(pathSegment(itemId)));
    req.jsonBody = std::move(body);
    co_await sendChange(std::move(req));
    log().info(QStringLiteral("元数据已更新: ") + itemId);
}

QCoro::Task<QList<RemoteSearchResult>> EmbyApi::searchRemoteMetadata(QString itemId, QString name,
                                                                     std::optional<int> year) {
    // Fetched just for its type, which picks the search endpoint; the name and year searched for
    // are the caller's, not the item's.
    const MediaItem item = co_await getItem(itemId);
    Json info = Json::object();
    info["Name"] = name.toStdString();
    // Without a year the key is left out altogether, so no null or 0 is sent as a search term.
    if (year)
        info["Year"] = *year;
    Json body = Json::object();
    body["ItemId"] = itemId.toStdString();
    body["SearchInfo"] = std::move(info);
    HttpRequest req = request("POST", QStringLiteral("/Items/RemoteSearch/") + remoteSearchKind(item.type));
    req.jsonBody = std::move(body);
    const HttpResponse r = co_await sendChange(std::move(req));
    co_return strictList<RemoteSearchResult>(r, [](const Json &o) { return RemoteSearchResult::fromJson(o); });
}

// Posts the chosen match back in full through toJson. Replacing the item's images is fixed to true
// here, so callers have no way to keep the old ones through this call.
QCoro::Task<> EmbyApi::applyIdentification(QString itemId, RemoteSearchResult result) {
    HttpRequest req = request("POST", QStringLiteral("/Items/RemoteSearch/Apply/%1").arg(pathSegment(itemId)));
    req.query.emplace_back(QStringLiteral("ReplaceAllImages"), QStringLiteral("true"));
    req.jsonBody = result.toJson();
    co_await sendChange(std::move(req));
    log().info(QStringLiteral("识别结果已应用: %1 -> %2").arg(itemId, result.name));
}

// Both refresh modes are fixed to FullRefresh and the refresh is recursive; the two arguments
// decide just whether existing metadata and images are replaced. The log line speaks of a refresh
// submitted, not finished.
QCoro::Task<> EmbyApi::refreshMetadata(QString itemId, bool replaceAllMetadata, bool replaceAllImages) {
    HttpRequest req = request("POST", QStringLiteral("/Items/%1/Refresh").arg(pathSegment(itemId)));
    req.query.emplace_back(QStringLiteral("Recursive"), QStringLiteral("true"));
    req.query.emplace_back(QStringLiteral("ImageRefreshMode"), QStringLiteral("FullRefresh"));
    req.query.emplace_back(QStringLiteral("MetadataRefreshMode"), QStringLiteral("FullRefresh"));
    req.query.emplace_back(QStringLiteral("ReplaceAllImages"), flag(replaceAllImages));
    req.query.emplace_back(QStringLiteral("ReplaceAllMetadata"), flag(replaceAllMetadata));
    co_await sendChange(std::move(req));
    log().info(QStringLiteral("元数据刷新已提交: ") + itemId);
}

QCoro::Task<QList<ItemImageInfo>> EmbyApi::getItemImageInfo(QString itemId) {
    const HttpResponse r =
        co_await sendChange(request("GET", QStringLiteral("/Items/%1/Images").arg(pathSegment(itemId))));
    co_return strictList<ItemImageInfo>(r, ItemImageInfo::fromJson);
}

QCoro::Task<> EmbyApi::uploadItemImage(QString itemId, QString imageType, QByteArray imageBytes, QString contentType) {
    // The server stores the picture under the type the request names, so it
    // must be the bytes' own type, and only ever an image type.
    if (contentType.isEmpty())
        contentType = imageMimeType(imageBytes);
    // An undetected type is still empty at this point and fails the prefix test. A line break is
    // refused because the value goes into a header, where it would end the line: "image/png"
    // passes, "image/png\nA: b" does not.
    if (!contentType.startsWith(QLatin1String("image/")) || contentType.contains(QLatin1Char('\n')) ||
        contentType.contains(QLatin1Char('\r')))
        throw EmbyException(tr("Not an image file"));
    HttpRequest req =
        request("POST", QStringLiteral("/Items/%1/Images/%2").arg(pathSegment(itemId), pathSegment(imageType)));
    // The body is base64 text, four characters for three bytes, yet the content type names the
    // picture inside it rather than the text.
    req.rawBody = imageBytes.toBase64();
    req.contentType = contentType.toLatin1();
    req.headers.emplace_back("Content-Type", contentType.toLatin1());
    co_await sendChange(std::move(req));
    log().info(QStringLiteral("项目图像已上传: %1 (%2)").arg(itemId, imageType));
}

// Sends no body: the request carries just the address of the picture, not its bytes.
QCoro::Task<> EmbyApi::uploadItemImageFromUrl(QString itemId, QString imageType, QString url) {
    // The address is one encoded query value: its own "&" or "=" cannot add keys.
    HttpRequest req =
        request("POST", QStringLiteral("/Items/%1/Images/%2/Url").arg(pathSegment(itemId), pathSegment(imageType)));
    req.query.emplace_back(QStringLiteral("Url"), url);
    co_await sendChange(std::move(req));
    log().info(QStringLiteral("项目图像已通过 URL 设置: %1 (%2)").arg(itemId, imageType));
}

// Indexes start at 0, so 0 is valid; a negative one is refused before a request is built.
QCoro::Task<> EmbyApi::deleteItemImage(QString itemId, QString imageType, int index) {
    if (index < 0)
        throw std::invalid_argument("image index must not be negative");
    co_await sendChange(request("DELETE", QStringLiteral("/Items/%1/Images/%2/%3")
                                              .arg(pathSegment(itemId), pathSegment(imageType))
                                              .arg(index)));
    log().info(QStringLiteral("项目图像已删除: %1 (%2/%3)").arg(itemId, imageType).arg(index));
}

QCoro::Task<QList<RemoteImageProviderInfo>> EmbyApi::getRemoteImageProviders(QString itemId) {
    const HttpResponse r =
        co_await sendChange(request("GET", QStringLiteral("/Items/%1/RemoteImages/Providers").arg(pathSegment(itemId))));
    co_return strictList<RemoteImageProviderInfo>(r, RemoteImageProviderInfo::fromJson);
}

// Unlike the strictList readers, this expects an object with the pictures under "Images".
QCoro::Task<QList<RemoteImageInfo>> EmbyApi::getAvailableRemoteImages(QString itemId, QString imageType,
                                                                      bool includeAllLanguages,
                                                                      std::optional<QString> providerName) {
    QueryParams q;
    q.emplace_back(QStringLiteral("Type"), imageType);
    // No provider means no key, which differs from sending an empty name.
    if (providerName)
        q.emplace_back(QStringLiteral("ProviderName"), *providerName);
    q.emplace_back(QStringLiteral("IncludeAllLanguages"), flag(includeAllLanguages));
    const HttpResponse r = co_await sendChange(
        request("GET", QStringLiteral("/Items/%1/RemoteImages").arg(pathSegment(itemId)), std::move(q)));
    QList<RemoteImageInfo> out;
    // A body that is not an object, or has no "Images" list, counts as no pictures and not as an
    // error. Inside the list the reading is strict again: an element that is not an object throws.
    if (!r.isJson || !r.json.is_object())
        co_return out;
    const Json *images = json::member(r.json, "Images");
    if (!images || !images->is_array())
        co_return out;
    for (const Json &e : *images) {
        if (!e.is_object())
            throw JsonTypeError("remote image is not a JSON object");
        out.append(RemoteImageInfo::fromJson(e));
    }
    co_return out;
}

// The picture does not pass through this process; type, provider and address go out as query
// values.
QCoro::Task<> EmbyApi::downloadRemoteImage(QString itemId, QString imageType, QString providerName, QString imageUrl) {
    HttpRequest req = request("POST", QStringLiteral("/Items/%1/RemoteImages/Download").arg(pathSegment(itemId)));
    req.query.emplace_back(QStringLiteral("Type"), imageType);
    req.query.emplace_back(QStringLiteral("ProviderName"), providerName);
    req.query.emplace_back(QStringLiteral("ImageUrl"), imageUrl);
    co_await sendChange(std::move(req));
    log().info(QStringLiteral("远程图像已下载: %1 (%2/%3)").arg(itemId, providerName, imageType));
}

// Answers true just for a JSON boolean true at Policy.IsAdministrator. A missing level or another
// type, such as the string "true", gives false, so a doubtful answer never grants the role.
// Exceptions from requireUser or sendChange still reach the caller.
QCoro::Task<bool> EmbyApi::isAdministrator(CancelToken token) {
    const QString user = requireUser();
    HttpRequest req = request("GET", QStringLiteral("/Users/%1").arg(pathSegment(user)));
    req.cancelToken = std::move(token);
    const HttpResponse r = co_await sendChange(std::move(req));
    if (!r.isJson || !r.json.is_object())
        co_return false;
    const Json *policy = json::member(r.json, "Policy");
    if (!policy || !policy->is_object())
        co_return false;
    const Json *admin = json::member(*policy, "IsAdministrator");
    co_return admin && admin->is_boolean() && admin->get<bool>();
}

} // namespace noxa
