#pragma once

#include "support/stub_http_server.h"

#include <QHash>
#include <QMap>

#include <nlohmann/json.hpp>

#include <functional>
#include <vector>

namespace noxa::test {

// One comment element as the site encodes it.
struct BiliElem {
    qint64 id = 0;
    int progressMs = 0;
    int mode = 1;
    int fontSize = 25;
    quint32 color = 16777215;
    QByteArray midHash;
    QByteArray content;
    qint64 ctime = 0;
    int pool = 0;
    QByteArray idStr;
};

// A segment reply encoded with the site's protobuf message.
QByteArray encodeBiliSegment(const std::vector<BiliElem> &elems);

// Stand-in for the bilibili web API on 127.0.0.1: the signing key source,
// the signed search, seasons, media ids, video views and comment segments.
// Installs itself as the source's API host while it lives.
class BilibiliStandIn {
public:
    using Json = nlohmann::ordered_json;
    BilibiliStandIn();
    ~BilibiliStandIn();

    StubHttpServer server;

    // The two key names the nav endpoint publishes (32 characters each).
    QString imgKey = QStringLiteral("7cd084941338484aae1ad9425b84077c");
    QString subKey = QStringLiteral("4932caff0ff746eab6f01bf08b70ac45");
    int navCode = 0;

    // Search hits per search type ("media_bangumi", "media_ft").
    QHash<QString, Json> hits;
    // Season episodes by season id, and the season each media id stands for.
    QHash<QString, Json> seasons;
    QHash<QString, QString> mediaSeasons;
    // "/x/web-interface/view" answers by bvid or aid.
    QHash<QString, Json> views;
    // Segment answers: by default each segment's comments from `segments`.
    QMap<int, std::vector<BiliElem>> segments;
    std::function<StubResponse(const StubRequest &, int segment, int attempt)> segmentOverride;
    QHash<int, int> segmentAttempts;

    QList<StubRequest> requestsTo(const QString &path) const { return server.requestsTo(path); }

private:
    StubResponse handle(const StubRequest &r);
};

} // namespace noxa::test
