#pragma once

#include "core/danmu_api/sources/json_api_source.h"
#include "support/stub_http_server.h"

#include <QHash>
#include <QMap>

#include <nlohmann/json.hpp>

#include <functional>

// Local stand-ins for the video sites' web services. Each takes over every
// host role of its source ("danmu_site_<source>_<role>") while it lives and
// answers with realistic bodies that tests change per case.
namespace noxa::test {

using SiteJson = nlohmann::ordered_json;

// zlib (RFC 1950) or, with `gzip`, gzip-wrapped deflate of `data`.
QByteArray deflateBytes(const QByteArray &data, bool gzip = false);

class SiteStandIn {
public:
    using Handler = std::function<StubResponse(const StubRequest &)>;

    SiteStandIn(QString source, QStringList roles);
    virtual ~SiteStandIn();
    SiteStandIn(const SiteStandIn &) = delete;
    SiteStandIn &operator=(const SiteStandIn &) = delete;

    // Exact paths first, then the longest matching prefix; 404 otherwise.
    void route(const QString &path, Handler handler) { m_routes.insert(path, std::move(handler)); }
    void routePrefix(const QString &prefix, Handler handler) { m_prefixes.insert(prefix, std::move(handler)); }

    QList<StubRequest> requestsTo(const QString &path) const { return server.requestsTo(path); }
    QList<StubRequest> requestsUnder(const QString &prefix) const;

    StubHttpServer server;

private:
    StubResponse handle(const StubRequest &r);

    QString m_source;
    QStringList m_roles;
    QHash<QString, Handler> m_routes;
    QMap<QString, Handler> m_prefixes;
};

// Search, playlist (JSONP by default, as the site serves it) and comments.
class SohuStandIn : public SiteStandIn {
public:
    SohuStandIn();
    SiteJson searchItems;
    SiteJson videos;
    QByteArray jsonpCallback = "jsonp_1700000000000";
    int playlistStatus = 200;
    SiteJson comments;
};

// Search, series and film base information, the decode and video-information
// APIs, and the compressed comment files by path.
class IqiyiStandIn : public SiteStandIn {
public:
    IqiyiStandIn();
    SiteJson templates;
    SiteJson seriesBlocks;           // blocks of the first tab
    QHash<QString, SiteJson> pages;   // extra answers by path ("videos" addresses)
    SiteJson filmBaseData;           // data.base_data of the film request
    QString decodedTvId = "123";      // data of the decode answer
    SiteJson videoInfo;              // data of the video-information answer
    SiteJson pcwInfo;                // data of the PC web base information
    // Comment files by path ("/bullet/01/23/123_300_1.z"), sent as stored.
    QHash<QString, QByteArray> bullets;
};

// Search (POST), page data by page context (POST), segment index and segments.
class TencentStandIn : public SiteStandIn {
public:
    TencentStandIn();
    SiteJson searchData;
    QHash<QString, SiteJson> pageData; // "data" by page context
    QHash<QString, SiteJson> segmentIndex; // by video id
    QHash<QString, SiteJson> segments;     // "barrage_list" by segment path
};

// Search, the episode list, comment information and ten comment pages.
class MangoStandIn : public SiteStandIn {
public:
    MangoStandIn();
    SiteJson searchList;
    SiteJson episodes;
    bool hasInfo = true;
    QHash<int, SiteJson> pages; // items by page number
    QHash<int, int> pageStatus;
};

// Search, the open API's video list and video information, the analytics
// script (its "etag" is the device id), the token request (Set-Cookie) and
// the signed comment POSTs, answered per minute from `minutes`.
class YoukuStandIn : public SiteStandIn {
public:
    YoukuStandIn();
    SiteJson pageComponentList;
    SiteJson videos;
    SiteJson videoInfo;
    QByteArray etag = "\"Xk9q\"";      // sent as the header's value; null: no header
    QList<QByteArray> setCookies;      // Set-Cookie lines of the token answer
    QHash<int, SiteJson> minutes;       // comments by minute ("mat")
    bool resultAsText = true;           // data.result as JSON text, as the site sends it
    QHash<int, QByteArray> rawMinutes;  // whole answers by minute, sent as they are
    // The message of a recorded comment POST (the Base64 "msg" decoded).
    static SiteJson messageOf(const StubRequest &r);
    static SiteJson dataOf(const StubRequest &r);
};

// Search (POST), content information by content id, comment windows by minute.
class MiguStandIn : public SiteStandIn {
public:
    MiguStandIn();
    SiteJson contentInfoList;
    SiteJson eps;                  // data.eps.eps
    SiteJson playing;              // data.playing
    QHash<int, SiteJson> windows;   // body.content by window (startTime / 60000)
    QHash<int, QByteArray> rawWindows; // sent as they are instead
};

// The search page (HTML with its script variable), the detail block and
// comment windows by cid.
class LeshiStandIn : public SiteStandIn {
public:
    LeshiStandIn();
    // A search page that assigns {"data":{"list":{"itemList": items}}} in a script.
    static QByteArray pageWith(const SiteJson &items);
    QByteArray searchPage;
    SiteJson videolist;
    QHash<int, SiteJson> windows; // data by cid
    QHash<int, int> windowStatus;
};

// The search and episode pages (HTML) and the comment answer.
class BahamutStandIn : public SiteStandIn {
public:
    BahamutStandIn();
    QByteArray searchPage;
    QByteArray episodePage;
    SiteJson danmu; // anime.danmu
    int status = 200;
};

// The mobile search page, under "/s/<keyword>".
class XiguaStandIn : public SiteStandIn {
public:
    XiguaStandIn();
    // A search page whose related-videos section holds `cards` (the inner
    // HTML of each "s-long-video" card).
    static QByteArray pageWith(const QList<QByteArray> &cards);
    static QByteArray card(const QByteArray &videoId, const QByteArray &title, const QByteArray &cover,
                           const QByteArray &infoLine);
    QByteArray searchPage;
};

// One site of the JSON-API family (maiduidui, hanjutv, renren): search, detail
// and comments on the paths of its parameters. The items are sent under the
// site's own member names as tests write them.
class JsonApiStandIn : public SiteStandIn {
public:
    explicit JsonApiStandIn(const JsonApiSite &site);
    SiteJson searchList;
    SiteJson episodes;
    SiteJson comments;
    int status = 200;
    // Replaces every answer's body when set (with `status`).
    QByteArray rawBody;
};

} // namespace noxa::test
