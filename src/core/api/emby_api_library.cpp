/*
 * Library reads for a signed-in Emby user: each call builds a path and query, awaits get(), and
 * turns the answer into typed records, pages or names. Some calls pass get() a body reader that
 * makes records straight from the parsed body; when the response holds no such record, they fall
 * back to the JSON tree in the same response. Reads are strict, where a refusal or wrong shape
 * throws, or tolerant, where it becomes an empty result, so the helper a call picks decides what
 * its caller sees on failure. Single-item reads can also be shared, so callers wanting the same
 * item join one request. Arguments are taken by value because a coroutine can outlive the
 * expression that called it.
 */
#include "core/api/emby_api.h"

#include "core/api/models/json_dom.h"
#include "core/api/reply_await.h"
#include "core/utils/program_exit.h"

#include <QFutureWatcher>
#include <QPromise>

#include <QLocale>
#include <QTimeZone>

#include <algorithm>

namespace noxa {

namespace {

using Q = std::optional<QString>;

// With only qint64 and bool overloads, a plain int is ambiguous, which is why callers write
// str(qint64(limit)). A string literal would pick the bool overload, since a pointer converts to
// bool, so text goes into a query directly.
QString str(qint64 v) { return QString::number(v); }
QString str(bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); }

// Removes parameters whose value is nullopt and keeps the others in order. A value that is present
// but empty stays, so "not set" and "set to nothing" remain different requests.
QueryParams dropNulls(QueryParams q) {
    q.erase(std::remove_if(q.begin(), q.end(), [](const auto &p) { return !p.second.has_value(); }), q.end());
    return q;
}

// Returned by reference to one static object, so a caller can choose between it and r.json in a
// conditional expression without copying the whole body.
const Json &emptyObject() {
    static const Json empty = Json::object();
    return empty;
}

// A body that may be read as what was asked for: a refusal (401, 404, …)
// carries the server's complaint, whatever its shape.
bool readable(const HttpResponse &r) { return r.isSuccess() && r.isJson; }

// Tolerant: the "Items" array of an object body, or nothing.
const Json *itemsArray(const HttpResponse &r) {
    // Both tests come before member(), so a refusal whose body happens to hold "Items" still
    // counts as nothing.
    if (!readable(r) || !r.json.is_object())
        return nullptr;
    // The pointer leads into r.json, so it may be used only while the response lives.
    const Json *items = json::member(r.json, "Items");
    return items && items->is_array() ? items : nullptr;
}

// Builds one R per array element, in the array's order. A null array gives an empty list, which
// lets the result of itemsArray() be passed on unchecked.
template <typename R>
QList<R> readList(const Json *array) {
    QList<R> out;
    if (!array)
        return out;
    out.reserve(qsizetype(array->size()));
    for (const Json &e : *array)
        out.append(R::fromJson(asObject(e)));
    return out;
}

// Strict: the answer must be a success whose body is a JSON object.
const Json &requireObject(const HttpResponse &r) {
    // Status is tested before shape, so a refusal with an HTML or text body is reported as a
    // refusal and not as a type error.
    if (!r.isSuccess())
        throw EmbyApi::refusalError(r);
    // The message keeps only what precedes the first '?' of the address: "/Users/7/Items?Limit=50"
    // is named as "/Users/7/Items", leaving the query values out of the error text.
    if (!r.isJson || !r.json.is_object())
        throw JsonTypeError(QStringLiteral("expected a JSON object from %1, got %2")
                                .arg(r.url.section(QLatin1Char('?'), 0, 0), r.bodyTypeName())
                                .toStdString());
    // A reference into the response: r has to outlive every use of the returned object.
    return r.json;
}

// Strict, for one record asked for by its id: a success whose object has no
// "Id" (an error object some proxies and servers answer with status 200, such
// as {"error": "Item not found"}) is no record, and would show as a blank page.
// Nor is an "Id" alone ({"Id": "212"}): every item a server describes names
// itself or its type, so a record needs a "Name" or a "Type" text besides.
bool isRecord(const Json &obj) {
    const Json *id = json::present(obj, "Id");
    // Only an empty text is turned down here; an "Id" of another JSON type, such as a number,
    // passes.
    if (!id || (id->is_string() && id->get_ref<const std::string &>().empty()))
        return false;
    // A key counts only when it holds a non-empty string, so {"Id": "212", "Name": ""} is no
    // record while {"Id": "212", "Type": "Movie"} is one.
    const auto text = [&obj](const char *key) {
        const Json *v = json::present(obj, key);
        return v && v->is_string() && !v->get_ref<const std::string &>().empty();
    };
    return text("Name") || text("Type");
}

// Goes a step further than requireObject: a refusal or a non-object body has already thrown there,
// and here a successful object that is no record throws too, with the server's own message added
// when it gave one.
const Json &requireRecord(const HttpResponse &r) {
    const Json &obj = requireObject(r);
    if (isRecord(obj))
        return obj;
    const QString detail = r.serverMessage();
    if (detail.isEmpty())
        throw EmbyException(EmbyApi::tr("The server returned no item"));
    throw EmbyException(EmbyApi::tr("The server returned no item: %1").arg(detail));
}

// Tolerant items page: items from "Items"; total from "TotalRecordCount",
// else the number of items (a non-integer total fails the read).
ItemsResult tolerantItemsResult(const HttpResponse &r) {
    ItemsResult result;
    result.items = readList<MediaItem>(itemsArray(r));
    // A refused or non-object answer reads from the empty object, so it ends as no items and a
    // total of 0.
    const Json &obj = readable(r) && r.json.is_object() ? r.json : emptyObject();
    // With 12 items and no total in the body, the total becomes 12.
    result.totalRecordCount = json::optInt(obj, "TotalRecordCount").value_or(result.items.size());
    return result;
}

// Page readers that make the records straight from the parsed body (no JSON
// tree); each reads exactly what the tree-based reads above make of a
// successful JSON answer.
template <typename R, typename V>
QList<R> readRecords(const V &array) {
    QList<R> out;
    // A missing member and a value that is no array both end here as an empty list, matching what
    // readList() makes of a null pointer.
    if (!array.present() || array.kind() != json::Kind::Array)
        return out;
    out.reserve(qsizetype(array.size()));
    // Each element takes the same route as in readList(), through asObject and then R::fromJson.
    // Change the two together, or the same answer would read differently depending on which path
    // took it.
    array.forEach(
        [&](const auto &e) { out.append(R::fromJson(json::node::fromJsonArg(json::node::asObject(e)))); });
    return out;
}

// The records of the "Items" array of an object body (tolerant, as itemsArray).
template <typename R>
std::shared_ptr<const JsonBodyReader> itemsListReader() {
    // The optional is engaged in every case: a body without an "Items" array yields an empty list,
    // not nullopt, so this reader never leaves such a body to the tree.
    return makeBodyReader([](const auto &body) -> std::optional<QList<R>> {
        return readRecords<R>(json::node::nodeOf(body).member("Items"));
    });
}

// The records of an array body (tolerant: anything else reads as none).
// Readers are made in plain functions: GCC 12 mishandles lambdas and static
// locals inside coroutines.
std::shared_ptr<const JsonBodyReader> itemsArrayReader() {
    return makeBodyReader([](const auto &body) -> std::optional<QList<MediaItem>> {
        return readRecords<MediaItem>(json::node::nodeOf(body));
    });
}

// An items page: a strict read leaves a body that is no object to the tree
// (which names what came); a tolerant one reads it as an empty page.
std::shared_ptr<const JsonBodyReader> itemsPageReader(bool strict) {
    // strict is captured by value because the lambda lives on in the returned reader after this
    // call has ended.
    return makeBodyReader([strict](const auto &body) -> std::optional<ItemsResult> {
        if (json::node::nodeOf(body).kind() != json::Kind::Object)
            return strict ? std::nullopt : std::optional<ItemsResult>(ItemsResult{});
        return ItemsResult::fromJson(body);
    });
}

// Numbers become comma-separated text: 2019 and 2020 give "2019,2020". An empty list gives an
// empty string, so getItems checks for that before calling.
QString join(const QList<int> &values) {
    QStringList parts;
    for (int v : values)
        parts.append(QString::number(v));
    return parts.join(QLatin1Char(','));
}

// Shared by getPerson's direct read and its fallback, so both ask for the same details of a
// person.
const QString kPersonFields = QStringLiteral(
    "Overview,Genres,ProductionYear,PremiereDate,EndDate,ProductionLocations,CommunityRating,ExternalUrls,"
    "BackdropImageTags,ImageTags,Biographies");

} // namespace

// Common path of the calls that return a page. The same strict value has to steer both the reader
// and the fallback below, since the strict reader hands over bodies that only the strict fallback
// reports properly.
QCoro::Task<ItemsResult> EmbyApi::getItemsResult(QString path, QueryParams query, CancelToken token, bool strict) {
    HttpResponse r = co_await get(std::move(path), std::move(query), std::move(token), itemsPageReader(strict));
    // r is not const because takeRecord() is called on it; the tree-based reads below serve only
    // when the reader left no record.
    if (r.hasRecord())
        co_return r.takeRecord<ItemsResult>();
    // A refusal, or a body that is no object, throws here. The tolerant branch turns the same
    // answers into an empty page.
    if (strict)
        co_return ItemsResult::fromJson(requireObject(r));
    co_return tolerantItemsResult(r);
}

// Tolerant: a refused answer gives an empty list of libraries rather than an error.
QCoro::Task<QList<MediaLibrary>> EmbyApi::getUserViews(CancelToken token) {
    const QString user = requireUser();
    const HttpResponse r = co_await get(QStringLiteral("/Users/%1/Views").arg(pathSegment(user)), {}, token);
    co_return readList<MediaLibrary>(itemsArray(r));
}

QCoro::Task<ItemsResult> EmbyApi::getItems(int limit, std::optional<QString> sortBy, GetItemsOptions o) {
    // An explicit userId takes precedence, and requireUser() is then not called at all.
    const QString user = o.userId ? *o.userId : requireUser();
    QStringList filters;
    // An unset flag and false mean the same: no filter. Favorite and unplayed together give
    // "IsFavorite,IsUnplayed".
    if (o.isFavorite.value_or(false))
        filters << QStringLiteral("IsFavorite");
    if (o.isPlayed.value_or(false))
        filters << QStringLiteral("IsPlayed");
    if (o.isUnplayed.value_or(false))
        filters << QStringLiteral("IsUnplayed");
    // Keeps an empty list as a present, empty parameter; only an unset list is dropped. nonEmpty
    // below drops both, so choosing between the two decides whether an empty selection reaches the
    // server.
    const auto joined = [](const std::optional<QStringList> &l) -> Q {
        return l ? Q(l->join(QLatin1Char(','))) : std::nullopt;
    };
    const auto nonEmpty = [](const std::optional<QStringList> &l) -> Q {
        return l && !l->isEmpty() ? Q(l->join(QLatin1Char(','))) : std::nullopt;
    };
    // Optional entries stay in the list as nullopt until dropNulls() removes them just before the
    // request, which keeps the whole query readable in one place.
    QueryParams q{
        {QStringLiteral("ParentId"), o.parentId},
        {QStringLiteral("IncludeItemTypes"), joined(o.includeItemTypes)},
        {QStringLiteral("SortBy"), sortBy},
        {QStringLiteral("SortOrder"), o.sortOrder},
        {QStringLiteral("StartIndex"), o.startIndex ? Q(str(qint64(*o.startIndex))) : std::nullopt},
        {QStringLiteral("Limit"), str(qint64(limit))},
        {QStringLiteral("Recursive"), str(o.recursive.value_or(false))},
        {QStringLiteral("Fields"),
         o.fields ? o.fields->join(QLatin1Char(','))
                  : QStringLiteral("PrimaryImageAspectRatio,ProductionYear,Status,UserData")},
        {QStringLiteral("Filters"), filters.isEmpty() ? std::nullopt : Q(filters.join(QLatin1Char(',')))},
        {QStringLiteral("Genres"), nonEmpty(o.genres)},
        {QStringLiteral("Studios"), nonEmpty(o.studios)},
        {QStringLiteral("Years"), o.years && !o.years->isEmpty() ? Q(join(*o.years)) : std::nullopt},
        {QStringLiteral("NameStartsWithOrGreater"),
         o.nameStartsWithOrGreater && !o.nameStartsWithOrGreater->isEmpty() ? o.nameStartsWithOrGreater
                                                                            : std::nullopt},
        {QStringLiteral("EnableTotalRecordCount"), str(true)},
        {QStringLiteral("ImageTypeLimit"), str(qint64(o.enableImageTypes ? o.enableImageTypes->size() : 1))},
        {QStringLiteral("EnableImageTypes"),
         o.enableImageTypes ? o.enableImageTypes->join(QLatin1Char(',')) : QStringLiteral("Primary")},
    };
    // Strict, so a refusal throws and cannot be mistaken for a library with no items.
    co_return co_await getItemsResult(QStringLiteral("/Users/%1/Items").arg(pathSegment(user)), dropNulls(std::move(q)),
                                      o.cancelToken, /*strict=*/true);
}

QCoro::Task<QList<MediaItem>> EmbyApi::getLatestItems(std::optional<QString> parentId, CancelToken token) {
    const QString user = requireUser();
    QueryParams q{
        {QStringLiteral("ParentId"), parentId},
        {QStringLiteral("Limit"), QStringLiteral("20")},
        {QStringLiteral("Fields"),
         QStringLiteral("Overview,Genres,RunTimeTicks,ProductionYear,BackdropImageTags,ImageTags,Status,UserData")},
        {QStringLiteral("GroupItems"), str(true)},
        {QStringLiteral("EnableUserData"), str(true)},
    };
    // This answer is a bare array, not an object with "Items", hence itemsArrayReader() and the
    // direct array test in the fallback.
    HttpResponse r = co_await get(QStringLiteral("/Users/%1/Items/Latest").arg(pathSegment(user)),
                                  dropNulls(std::move(q)), token, itemsArrayReader());
    if (r.hasRecord())
        co_return r.takeRecord<QList<MediaItem>>();
    // Passing null for a refusal or a non-array body lets readList() return an empty list for
    // both.
    co_return readList<MediaItem>(readable(r) && r.json.is_array() ? &r.json : nullptr);
}

// Gives just the records, without a total. getResumableItems asks the same endpoint but returns a
// page, filters by item type and has a fixed limit of 12.
QCoro::Task<QList<MediaItem>> EmbyApi::getResumeItems(int limit, std::optional<int> startIndex, CancelToken token) {
    const QString user = requireUser();
    QueryParams q{
        {QStringLiteral("Limit"), str(qint64(limit))},
        {QStringLiteral("StartIndex"), startIndex ? Q(str(qint64(*startIndex))) : std::nullopt},
        {QStringLiteral("Fields"),
         QStringLiteral("Overview,Genres,RunTimeTicks,ProductionYear,ParentIndexNumber,IndexNumber,SeriesName,"
                        "BackdropImageTags,ImageTags,ParentBackdropImageTags,UserData")},
        {QStringLiteral("ImageTypeLimit"), QStringLiteral("1")},
        {QStringLiteral("EnableImageTypes"), QStringLiteral("Primary,Backdrop,Thumb,Logo")},
        {QStringLiteral("Recursive"), str(true)},
        {QStringLiteral("MediaTypes"), QStringLiteral("Video")},
    };
    HttpResponse r =
        co_await get(QStringLiteral("/Users/%1/Items/Resume").arg(pathSegment(user)), dropNulls(std::move(q)), token,
                     itemsListReader<MediaItem>());
    if (r.hasRecord())
        co_return r.takeRecord<QList<MediaItem>>();
    co_return readList<MediaItem>(itemsArray(r));
}

QCoro::Task<ItemsResult> EmbyApi::getResumableItems(QStringList itemTypes, CancelToken token) {
    const QString user = requireUser();
    QueryParams q{
        {QStringLiteral("IncludeItemTypes"), itemTypes.join(QLatin1Char(','))},
        {QStringLiteral("Limit"), QStringLiteral("12")},
        {QStringLiteral("Fields"),
         QStringLiteral("Overview,Genres,RunTimeTicks,ProductionYear,PrimaryImageAspectRatio,BackdropImageTags,"
                        "ImageTags,UserData")},
        {QStringLiteral("ImageTypeLimit"), QStringLiteral("1")},
        {QStringLiteral("EnableImageTypes"), QStringLiteral("Primary,Backdrop,Thumb,Logo")},
    };
    // Tolerant: a refusal shows as nothing to resume.
    co_return co_await getItemsResult(QStringLiteral("/Users/%1/Items/Resume").arg(pathSegment(user)),
                                      dropNulls(std::move(q)), token, /*strict=*/false);
}

QCoro::Task<ItemsResult> EmbyApi::getNextUp(CancelToken token) {
    const QString user = requireUser();
    QueryParams q{
        {QStringLiteral("UserId"), user},
        {QStringLiteral("Limit"), QStringLiteral("12")},
        {QStringLiteral("Fields"),
         QStringLiteral("Overview,Genres,RunTimeTicks,ProductionYear,PrimaryImageAspectRatio,BackdropImageTags,"
                        "ImageTags,UserData,SeriesPrimaryImage")},
        {QStringLiteral("ImageTypeLimit"), QStringLiteral("1")},
        {QStringLiteral("EnableImageTypes"), QStringLiteral("Primary,Backdrop,Thumb,Logo")},
    };
    // Tolerant as well. The user travels in the query here, because this path has no user segment.
    co_return co_await getItemsResult(QStringLiteral("/Shows/NextUp"), dropNulls(std::move(q)), token,
                                      /*strict=*/false);
}

// Asks for one item with its full details and reads it strictly, so a refusal or an object that is
// no record throws. getItemShared and getNextEpisode build on it.
QCoro::Task<MediaItem> EmbyApi::getItem(QString itemId, std::optional<QStringList> excludeFields, CancelToken token) {
    const QString user = requireUser();
    QueryParams q{{QStringLiteral("Fields"),
                   QStringLiteral("Overview,Genres,People,Studios,CommunityRating,OfficialRating,RunTimeTicks,"
                                  "ProductionYear,BackdropImageTags,ImageTags,MediaSources,UserData,Path")}};
    // An unset list and an empty one are alike: the parameter is left out.
    if (excludeFields && !excludeFields->isEmpty())
        q.emplace_back(QStringLiteral("ExcludeFields"), excludeFields->join(QLatin1Char(',')));
    const HttpResponse r = co_await get(
        QStringLiteral("/Users/%1/Items/%2").arg(pathSegment(user), pathSegment(itemId)), std::move(q), token);
    co_return MediaItem::fromJson(requireRecord(r));
}

// One item request and everyone waiting on it. The map, the running coroutine and each waiting
// caller hold it by shared_ptr, so dropping it from the map does not disturb those still waiting.
struct EmbyApi::SharedRead {
    QPromise<MediaItem> promise;
    QFuture<MediaItem> future;
    // The read's own token, apart from those of the callers: one caller leaving must not end the
    // request for the others.
    CancelToken token = CancelToken::create();
    // Value of m_changes when the read began; a read whose number no longer matches may hold
    // outdated data and is not handed to new callers.
    quint64 changes = 0;
    // Unset while the request is on its way, which is how getItemShared tells a running read from
    // an answered one.
    std::optional<qint64> answeredAt;
    bool failed = false;
    // Callers now waiting. When a cancelled caller brings it to 0 before the answer is in, the
    // request is cancelled.
    int waiters = 0;
};

// Carries out the request behind a SharedRead and puts its outcome in the promise. Exceptions are
// caught and stored because nobody awaits this task; the waiting callers meet them through the
// future.
QCoro::Task<> EmbyApi::runSharedRead(QString itemId, std::shared_ptr<SharedRead> read) {
    read->promise.start();
    // Copied before the await, so this coroutine touches no member of the object after it resumes.
    const std::shared_ptr<Clock> clock = m_options.clock;
    try {
        // No fields are excluded, since the one answer has to serve every caller that joins.
        MediaItem item = co_await getItem(std::move(itemId), std::nullopt, read->token);
        // The answer time, like the failed flag below, is set before finish() announces the end,
        // so a caller woken by it finds the state complete.
        read->answeredAt = clock->nowMs();
        read->promise.addResult(std::move(item));
    } catch (...) {
        read->failed = true;
        read->promise.setException(std::current_exception());
    }
    // Reached after success and failure alike; without it the future would not finish and its
    // waiters would go on waiting.
    read->promise.finish();
}

// Returns an item while letting overlapping callers share one request. It drops entries that may
// no longer be used, joins or starts a read, waits under the caller's own token, and finally takes
// the result or the stored exception from the future.
QCoro::Task<MediaItem> EmbyApi::getItemShared(QString itemId, CancelToken token) {
    // The user is part of the key because an item's answer includes that user's UserData.
    const QString key = requireUser() + QLatin1Char('/') + itemId;
    // Checked first, so a caller that has already given up neither starts a request nor joins one.
    if (token.isCancelled())
        throw EmbyException(tr("Request cancelled"), true);
    const qint64 now = m_options.clock->nowMs();
    // A read on its way since the last change is joined; an answered one
    // only serves those that read again in the moments after a change.
    const auto current = [this, now](const std::shared_ptr<SharedRead> &r) {
        // A read that began before the latest change fails the first comparison even if still
        // running. An answered one also needs a recorded change no more than kSharedReadMs ago; if
        // nothing has ever changed, answered reads are not reused.
        return r && r->changes == m_changes && !r->failed && !r->token.isCancelled()
               && (!r->answeredAt || (m_changedAt && now - *m_changedAt <= kSharedReadMs));
    };
    // Sweeps the entries of all keys, not just this one, so finished reads do not pile up. erase()
    // returns the next position, hence no increment in the loop header.
    for (auto it = m_sharedReads.begin(); it != m_sharedReads.end();)
        it = current(it.value()) ? std::next(it) : m_sharedReads.erase(it);
    // value() gives a null pointer for a key that is absent, and that starts a new read below.
    std::shared_ptr<SharedRead> read = m_sharedReads.value(key);
    if (!read) {
        read = std::make_shared<SharedRead>();
        read->changes = m_changes;
        // The future is taken and the entry stored before the read starts, because a QCoro task
        // runs at once up to its first suspension.
        read->future = read->promise.future();
        m_sharedReads.insert(key, read);
        // The returned task is let go on purpose: the coroutine keeps running and holds its own
        // reference to the read.
        runSharedRead(itemId, read);
    }
    // Skipped when the answer is already there, as with a reused read; the result is then returned
    // without suspending.
    if (!read->future.isFinished()) {
        // Counted until the answer has reached this caller: the read's own
        // end comes a turn before the watcher tells of it.
        const ProgramExit::Work work;
        ++read->waiters;
        QFutureWatcher<MediaItem> watcher;
        watcher.setFuture(read->future);
        const WaitEnd end = co_await SignalOrGone(&watcher, &QFutureWatcherBase::finished, nullptr, std::nullopt, token);
        --read->waiters;
        // If the answer arrived by the time this caller's wait ended, it is still used. Otherwise
        // this caller leaves with a cancellation while the read goes on for the others: of two
        // waiters, the first to go leaves a count of 1 and the request lives.
        if (end != WaitEnd::Fired && !read->future.isFinished()) {
            // The last one waiting for it has gone: nobody needs the answer.
            if (read->waiters == 0)
                read->token.cancel();
            throw EmbyException(tr("Request cancelled"), true);
        }
    }
    // The read's own failure (a cancellation included) reaches every caller.
    co_return read->future.result();
}

namespace {

// An HTTP date ("Sun, 06 Nov 1994 08:49:37 GMT"), the only form servers send.
std::optional<QDateTime> httpDate(const QByteArray &text) {
    // The C locale keeps the English day and month names readable whatever the user's language.
    // GMT is quoted in the pattern, so it is matched as plain text and sets no zone.
    QDateTime t = QLocale::c().toDateTime(QString::fromLatin1(text.trimmed()),
                                          QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'"));
    if (!t.isValid())
        return std::nullopt;
    // Keeps the clock reading and only changes its zone: 08:49:37 stays 08:49:37, now as UTC. A
    // conversion such as toUTC() would shift it by the local offset instead.
    t.setTimeZone(QTimeZone::utc());
    return t;
}

} // namespace

// Reads when the user last played an item, together with the server's clock and the local time of
// receipt, so the played date can be set against either clock.
QCoro::Task<ItemPlayedState> EmbyApi::getItemPlayedState(QString itemId, CancelToken token) {
    const QString user = requireUser();
    // Named before the co_await: g++ 12 mishandles temporaries inside one.
    QString path = QStringLiteral("/Users/%1/Items/%2").arg(pathSegment(user), pathSegment(itemId));
    QueryParams query{{QString::fromLatin1("Fields"), QString::fromLatin1("UserData")}};
    const HttpResponse r = co_await get(std::move(path), std::move(query), token);
    ItemPlayedState state;
    // Taken right after the answer arrives, so that it pairs closely with the server's Date header
    // read on the next line.
    state.receivedAtMs = m_options.clock->nowMs();
    state.serverTime = httpDate(r.header("Date"));
    // A missing item is an answer, not an error: found keeps its default, and both times are
    // already filled in. Other refusals throw in requireRecord().
    if (r.status == 404)
        co_return state;
    const Json &item = requireRecord(r);
    state.found = true;
    // Read tolerantly: a date the server wrote in another form is no date.
    if (const Json *data = json::present(item, "UserData"); data && data->is_object())
        if (const Json *date = json::present(*data, "LastPlayedDate"); date && date->is_string())
            state.lastPlayed = json::parseIsoDateTime(json::toQString(date->get_ref<const std::string &>()));
    co_return state;
}

// Tolerant in both paths: a refusal reads as a series without seasons.
QCoro::Task<QList<Season>> EmbyApi::getSeasons(QString seriesId, CancelToken token) {
    const QString user = requireUser();
    QueryParams q{{QStringLiteral("UserId"), user}, {QStringLiteral("Fields"), QStringLiteral("Overview,UserData")}};
    HttpResponse r =
        co_await get(QStringLiteral("/Shows/%1/Seasons").arg(pathSegment(seriesId)), std::move(q), token,
                     itemsListReader<Season>());
    if (r.hasRecord())
        co_return r.takeRecord<QList<Season>>();
    co_return readList<Season>(itemsArray(r));
}

// A season id narrows the answer to that season. Like getSeasons, it gives an empty list on a
// refusal.
QCoro::Task<QList<Episode>> EmbyApi::getEpisodes(QString seriesId, CancelToken token, std::optional<QString> seasonId) {
    const QString user = requireUser();
    QueryParams q{
        {QStringLiteral("UserId"), user},
        {QStringLiteral("SeasonId"), std::move(seasonId)},
        {QStringLiteral("Fields"), QStringLiteral("Overview,RunTimeTicks,UserData,PremiereDate")},
    };
    HttpResponse r =
        co_await get(QStringLiteral("/Shows/%1/Episodes").arg(pathSegment(seriesId)), std::move(q), token,
                     itemsListReader<Episode>());
    if (r.hasRecord())
        co_return r.takeRecord<QList<Episode>>();
    co_return readList<Episode>(itemsArray(r));
}

// Finds the episode after the given one within the same parent. It takes two requests in sequence,
// the episode first for its parentId and then that season's list; both are strict, so a failure
// throws, and nullopt means that there is no next one.
QCoro::Task<std::optional<MediaItem>> EmbyApi::getNextEpisode(QString seriesId, QString episodeId) {
    const MediaItem current = co_await getItem(episodeId);
    const QString user = requireUser();
    QueryParams q{
        {QStringLiteral("SeasonId"), current.parentId},
        {QStringLiteral("UserId"), user},
        {QStringLiteral("Fields"), QStringLiteral("BasicSyncInfo")},
    };
    const HttpResponse r = co_await get(QStringLiteral("/Shows/%1/Episodes").arg(pathSegment(seriesId)), std::move(q), {});
    ItemsResult result = ItemsResult::fromJson(requireObject(r));
    // Stable, so equal index numbers keep the server's order.
    std::stable_sort(result.items.begin(), result.items.end(), [](const MediaItem &a, const MediaItem &b) {
        // An episode without a number sorts as 0: numbers 3, none, 1 become none, 1, 3, and the
        // one after episode 1 is then 3.
        return a.indexNumber.value_or(0) < b.indexNumber.value_or(0);
    });
    for (qsizetype i = 0; i < result.items.size(); ++i) {
        if (result.items[i].id == episodeId) {
            // The last episode has no successor here; the search does not go on into the next
            // season. An id missing from the list ends in nullopt too.
            if (i + 1 < result.items.size())
                co_return result.items[i + 1];
            break;
        }
    }
    co_return std::nullopt;
}

QCoro::Task<ItemsResult> EmbyApi::getUpcomingEpisodes(QString libraryId, CancelToken token) {
    const QString user = requireUser();
    QueryParams q{
        {QStringLiteral("UserId"), user},
        {QStringLiteral("ParentId"), libraryId},
        {QStringLiteral("Limit"), QStringLiteral("20")},
        {QStringLiteral("Fields"),
         QStringLiteral("Overview,Genres,RunTimeTicks,ProductionYear,CommunityRating,PremiereDate,BackdropImageTags,"
                        "ImageTags")},
    };
    // Tolerant: a refusal gives an empty page.
    co_return co_await getItemsResult(QStringLiteral("/Shows/Upcoming"), std::move(q), token, /*strict=*/false);
}

// The answer is an array of categories, each with its own "Items". They are flattened into one
// list in the server's order, without removing duplicates, so a film in two categories appears
// twice.
QCoro::Task<ItemsResult> EmbyApi::getMovieRecommendations(QString libraryId, CancelToken token) {
    const QString user = requireUser();
    QueryParams q{
        {QStringLiteral("UserId"), user},
        {QStringLiteral("ParentId"), libraryId},
        {QStringLiteral("CategoryLimit"), QStringLiteral("6")},
        {QStringLiteral("ItemLimit"), QStringLiteral("20")},
        {QStringLiteral("Fields"),
         QStringLiteral("Overview,Genres,RunTimeTicks,ProductionYear,CommunityRating,BackdropImageTags,ImageTags")},
    };
    const HttpResponse r = co_await get(QStringLiteral("/Movies/Recommendations"), std::move(q), token);
    ItemsResult result;
    if (readable(r) && r.json.is_array()) {
        for (const Json &category : r.json) {
            const Json *items = json::member(category, "Items");
            // A category without an items array is passed over and the rest are still read.
            if (items && items->is_array())
                result.items.append(readList<MediaItem>(items));
        }
    }
    // Counts the flattened records: categories of 20, 20 and 5 items give 45. A refused answer
    // leaves 0.
    result.totalRecordCount = result.items.size();
    co_return result;
}

// Tolerant: a refusal reads as no similar items.
QCoro::Task<QList<MediaItem>> EmbyApi::getSimilarItems(QString itemId, CancelToken token) {
    const QString user = requireUser();
    QueryParams q{
        {QStringLiteral("UserId"), user},
        {QStringLiteral("Limit"), QStringLiteral("12")},
        {QStringLiteral("Fields"), QStringLiteral("ProductionYear")},
    };
    HttpResponse r =
        co_await get(QStringLiteral("/Items/%1/Similar").arg(pathSegment(itemId)), std::move(q), token,
                     itemsListReader<MediaItem>());
    if (r.hasRecord())
        co_return r.takeRecord<QList<MediaItem>>();
    co_return readList<MediaItem>(itemsArray(r));
}

QCoro::Task<PersonDetail> EmbyApi::getPerson(QString personId, CancelToken token) {
    const QString user = requireUser();
    QueryParams q{{QStringLiteral("Fields"), kPersonFields}};
    const HttpResponse r = co_await get(
        QStringLiteral("/Users/%1/Items/%2").arg(pathSegment(user), pathSegment(personId)), std::move(q), token);
    // Only a 404 leads to the fallback. Other refusals, and a success that is no record, throw
    // from requireRecord().
    if (r.status != 404)
        co_return PersonDetail::fromJson(requireRecord(r));
    co_return co_await personFallback(personId, kPersonFields);
}

// Looks the person up through the item list by id when the direct read found nothing. If that
// brings nothing either, the result carries just the id, so the caller still gets a person to
// show.
QCoro::Task<PersonDetail> EmbyApi::personFallback(QString personId, QString fields) {
    PersonDetail fallback;
    fallback.id = personId;
    try {
        const QString user = requireUser();
        QueryParams q{{QStringLiteral("Ids"), personId}, {QStringLiteral("Fields"), fields}};
        // Runs with an empty token, so cancelling the caller's token does not stop this second
        // request.
        const HttpResponse r =
            co_await get(QStringLiteral("/Users/%1/Items").arg(pathSegment(user)), std::move(q), {});
        // A refusal or an empty list raises no exception; it simply drops through to the bare
        // person at the end.
        if (const Json *items = itemsArray(r); items && !items->empty()) {
            const Json &first = items->front();
            // Thrown only to reach the handler below, which ends in the bare person as well.
            if (!first.is_object())
                throw JsonTypeError("person entry is not an object");
            co_return PersonDetail::fromJson(first);
        }
    } catch (const std::exception &) {
        // Any failure of the fallback leaves the bare person.
    }
    co_return fallback;
}

QCoro::Task<ItemsResult> EmbyApi::getPersonItems(QString personId, CancelToken token) {
    const QString user = requireUser();
    QueryParams q{
        {QStringLiteral("PersonIds"), personId},
        {QStringLiteral("IncludeItemTypes"), QStringLiteral("Movie,Series")},
        {QStringLiteral("Limit"), QStringLiteral("50")},
        {QStringLiteral("SortBy"), QStringLiteral("ProductionYear,SortName")},
        {QStringLiteral("SortOrder"), QStringLiteral("Descending")},
        {QStringLiteral("Fields"),
         QStringLiteral("Overview,Genres,RunTimeTicks,ProductionYear,CommunityRating,BackdropImageTags,ImageTags,"
                        "UserData")},
        {QStringLiteral("Recursive"), str(true)},
    };
    // Strict, so a failed request is not shown as a person without any titles.
    co_return co_await getItemsResult(QStringLiteral("/Users/%1/Items").arg(pathSegment(user)), dropNulls(std::move(q)),
                                      token, /*strict=*/true);
}

QCoro::Task<ItemsResult> EmbyApi::searchItems(QString searchTerm, std::optional<QStringList> includeItemTypes,
                                              CancelToken token) {
    const QString user = requireUser();
    QueryParams q{
        {QStringLiteral("SearchTerm"), searchTerm},
        {QStringLiteral("IncludeItemTypes"),
         includeItemTypes ? Q(includeItemTypes->join(QLatin1Char(','))) : std::nullopt},
        {QStringLiteral("Limit"), QStringLiteral("50")},
        {QStringLiteral("StartIndex"), std::nullopt},
        {QStringLiteral("Recursive"), str(true)},
        {QStringLiteral("Fields"),
         QStringLiteral("PrimaryImageAspectRatio,ProductionYear,Status,CommunityRating,Genres,CollectionName,"
                        "RunTimeTicks")},
        {QStringLiteral("EnableTotalRecordCount"), str(false)},
        {QStringLiteral("ImageTypeLimit"), QStringLiteral("1")},
        {QStringLiteral("EnableImageTypes"), QStringLiteral("Primary")},
    };
    // Strict: a refused search throws, which keeps it apart from one with no hits.
    co_return co_await getItemsResult(QStringLiteral("/Users/%1/Items").arg(pathSegment(user)), std::move(q), token,
                                      /*strict=*/true);
}

// Sorted at random by the server, so repeated calls can bring different titles.
QCoro::Task<ItemsResult> EmbyApi::getSearchSuggestions(CancelToken token) {
    const QString user = requireUser();
    QueryParams q{
        {QStringLiteral("Limit"), QStringLiteral("30")},
        {QStringLiteral("Recursive"), str(true)},
        {QStringLiteral("IncludeItemTypes"), QStringLiteral("Movie,Series")},
        {QStringLiteral("SortBy"), QStringLiteral("Random")},
        {QStringLiteral("Fields"),
         QStringLiteral("PrimaryImageTag,ImageTags,ProductionYear,Genres,CollectionName,CommunityRating,RunTimeTicks")},
    };
    co_return co_await getItemsResult(QStringLiteral("/Users/%1/Items").arg(pathSegment(user)), std::move(q), token,
                                      /*strict=*/true);
}

namespace {
// One entry for each element, in order, with an empty string where there is no name: [{"Name":
// "Drama"}, {}] gives "Drama" and "". A refused answer gives an empty list, and getGenres and
// getStudios pass that on.
QStringList namesOf(const HttpResponse &r) {
    QStringList names;
    if (const Json *items = itemsArray(r)) {
        for (const Json &e : *items) {
            const Json *n = e.is_object() ? json::present(e, "Name") : nullptr;
            names.append(n ? json::textForm(*n) : QString());
        }
    }
    return names;
}
} // namespace

QCoro::Task<QStringList> EmbyApi::getGenres(QString libraryId, CancelToken token) {
    const QString user = requireUser();
    QueryParams q{{QStringLiteral("UserId"), user}, {QStringLiteral("ParentId"), libraryId}};
    const HttpResponse r = co_await get(QStringLiteral("/Genres"), std::move(q), token);
    co_return namesOf(r);
}

QCoro::Task<QStringList> EmbyApi::getStudios(QString libraryId, CancelToken token) {
    const QString user = requireUser();
    QueryParams q{{QStringLiteral("UserId"), user}, {QStringLiteral("ParentId"), libraryId}};
    const HttpResponse r = co_await get(QStringLiteral("/Studios"), std::move(q), token);
    co_return namesOf(r);
}

} // namespace noxa
