#pragma once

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

} // namespace noxa::test
