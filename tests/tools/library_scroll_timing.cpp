// Developer entry, not part of the product: scrolls the library page's grid
// from top to bottom over a library of many films on the stand-in server, at
// a fixed speed, and reports frame times beside the same window scrolling an
// empty grid of the same size, the pages asked for, the resident memory and
// the bytes of decoded artwork the cells hold.
//
//   xvfb-run -a -s "-screen 0 1600x1000x24" build/tests/noxa_library_scroll_timing [items=10000] [px/s=5000]
//
// The stand-in runs on a thread of its own so that answering pages and
// pictures does not count as the page's work.

#include "core/api/emby_api.h"
#include "shared/scope/app_scope.h"
#include "modules/server/providers/user_provider.h"

#include "support/app_fixture.h"
#include "support/emby_fixture_items.h"
#include "support/emby_fixtures.h"
#include "support/fake_emby_server.h"
#include "support/wait_until.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <iostream>
#include <map>
#include <mutex>

using namespace noxa;
using namespace noxa::test;

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 800;

// Posters of the usual 2:3 size in a few colours; every film has its own
// address, so each one is fetched and decoded on its own.
QList<QByteArray> posters() {
    QList<QByteArray> out;
    for (int i = 0; i < 12; ++i) {
        QImage image(400, 600, QImage::Format_ARGB32);
        QPainter p(&image);
        QLinearGradient g(0, 0, 400, 600);
        g.setColorAt(0, QColor::fromHsv(i * 30, 160, 200));
        g.setColorAt(1, QColor::fromHsv((i * 30 + 60) % 360, 200, 70));
        p.fillRect(image.rect(), g);
        p.end();
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        out << bytes;
    }
    return out;
}

struct Counts {
    std::mutex lock;
    std::map<int, int> pages; // start index -> times asked
    int images = 0;
};

void installLibrary(FakeEmbyServer &server, int total, Counts *counts, QList<QByteArray> art) {
    server.installFixtures();
    server.on("GET", "/Users/*/Items", [total, counts](const RecordedRequest &r) {
        const int start = r.queryValue(QStringLiteral("StartIndex")).value_or(QStringLiteral("0")).toInt();
        const int limit = r.queryValue(QStringLiteral("Limit")).value_or(QStringLiteral("20")).toInt();
        const bool library = r.queryValue(QStringLiteral("ParentId")) == QLatin1String("lib-movies");
        Json items = Json::array();
        if (library) {
            std::lock_guard guard(counts->lock);
            ++counts->pages[start];
            for (int i = start; i < std::min(total, start + limit); ++i)
                items.push_back(fixtures::movie(i + 1, false));
        }
        return FakeResponse::json(Json{{"Items", std::move(items)}, {"TotalRecordCount", library ? total : 0}});
    });
    const auto image = [counts, art](const RecordedRequest &r) {
        const QString id = r.apiPath().section(QLatin1Char('/'), 2, 2);
        {
            std::lock_guard guard(counts->lock);
            ++counts->images;
        }
        return FakeResponse::bytes(art.at(int(qHash(id) % quint32(art.size()))), "image/png");
    };
    server.on("GET", QStringLiteral("/Items/*/Images/*"), image);
    server.on("GET", QStringLiteral("/Items/*/Images/*/*"), image);
}

qint64 statusKb(const char *key) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ').first().toLongLong();
    return -1;
}

// Decoded pictures held by the cells the view keeps (shown, cached and pooled).
qint64 decodedImageBytes(QQuickItem *root, int *images) {
    qint64 bytes = 0;
    const std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
        if (item->inherits("QQuickImage") && item->property("status").toInt() == 1 /* Ready */) {
            bytes += qint64(item->implicitWidth()) * qint64(item->implicitHeight()) * 4;
            ++*images;
        }
        for (QQuickItem *child : item->childItems())
            walk(child);
    };
    walk(root);
    return bytes;
}

struct FrameStats {
    double median = 0, p99 = 0, worst = 0;
    int frames = 0;
};

FrameStats stats(std::vector<double> intervals) {
    FrameStats s;
    if (intervals.empty())
        return s;
    std::sort(intervals.begin(), intervals.end());
    s.frames = int(intervals.size());
    s.median = intervals[intervals.size() / 2];
    s.p99 = intervals[std::min(intervals.size() - 1, size_t(double(intervals.size()) * 0.99))];
    s.worst = intervals.back();
    return s;
}

// Scrolls `view` at `speed` px/s until its end (once `done` holds) or
// `maxMs`; returns the intervals between frames meanwhile. `progress` is
// called on every step with the share of the way done.
std::vector<double> scroll(QQuickWindow *window, QQuickItem *view, double speed, qint64 maxMs,
                           const std::function<bool()> &done, const std::function<void(double)> &progress,
                           int *stalls) {
    std::mutex lock;
    std::vector<double> intervals;
    QElapsedTimer clock;
    clock.start();
    qint64 last = -1;
    // The scene graph may render on a thread of its own.
    auto frames = QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] {
        std::lock_guard guard(lock);
        const qint64 now = clock.nsecsElapsed();
        if (last >= 0)
            intervals.push_back(double(now - last) / 1e6);
        last = now;
    }, Qt::DirectConnection);
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(16);
    qint64 previous = clock.elapsed();
    bool finished = false;
    double lastSet = -1e9;
    int pulled = 0;
    double pulledBy = 0;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        const double dt = double(now - previous) / 1000.0;
        previous = now;
        const double top = view->property("originY").toDouble() - view->property("topMargin").toDouble();
        const double bottom = view->property("originY").toDouble() + view->property("contentHeight").toDouble()
                              + view->property("bottomMargin").toDouble() - view->height();
        const double y = view->property("contentY").toDouble();
        if (y < lastSet - 1) { // the view moved itself back since the last step
            ++pulled;
            pulledBy += lastSet - y;
        }
        const double next = std::min(bottom, y + speed * dt);
        if (next <= y + 0.5 && !done())
            ++*stalls; // held at the loaded end, waiting for the next page
        view->setProperty("contentY", next);
        lastSet = view->property("contentY").toDouble();
        progress(bottom > top ? (next - top) / (bottom - top) : 1.0);
        if ((next >= bottom - 0.5 && done()) || now > maxMs) {
            finished = true;
            tick.stop();
        }
    });
    tick.start();
    noxa::testing::waitUntil([&] { return finished; }, int(maxMs) + 10000);
    QObject::disconnect(frames);
    if (pulled)
        std::cout << "  the view moved itself back " << pulled << " times, by " << int(pulledBy) << " px in all"
                  << std::endl;
    std::lock_guard guard(lock);
    return intervals;
}

void print(const char *what, const FrameStats &s) {
    std::cout << what << ": " << s.frames << " frames, median " << s.median << " ms, p99 " << s.p99 << " ms, worst "
              << s.worst << " ms" << std::endl;
}

} // namespace

int main(int argc, char **argv) {
    QGuiApplication app(argc, argv);
    const int total = argc > 1 ? std::max(20, atoi(argv[1])) : 10000;
    const double speed = argc > 2 ? std::max(100, atoi(argv[2])) : 5000;

    Counts counts;
    const QList<QByteArray> art = posters();
    QThread serverThread;
    serverThread.start();
    QObject host;
    host.moveToThread(&serverThread);
    FakeEmbyServer *server = nullptr;
    QMetaObject::invokeMethod(&host, [&] {
        server = new FakeEmbyServer;
        installLibrary(*server, total, &counts, art);
    }, Qt::BlockingQueuedConnection);

    ScopeFixture fixture;
    fixture.makeScope();
    EmbyApi *api = fixture.scope->embyApi();
    api->updateServerUrl(server->baseUrl());
    api->accessToken = QString::fromLatin1(fixtures::kToken);
    api->userId = QString::fromLatin1(fixtures::kUserId);
    fixture.scope->user()->setLoggedIn(true);

    double cellWidth = 0, cellHeight = 0, gridWidth = 0, gridHeight = 0;
    FrameStats library;
    const qint64 rssBefore = statusKb("VmRSS:");
    {
        QQuickView view;
        fixture.scope->attachEngine(view.engine());
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.resize(kWidth, kHeight);
        view.setInitialProperties({{QStringLiteral("library"),
                                    QVariantMap{{QStringLiteral("id"), QStringLiteral("lib-movies")},
                                                {QStringLiteral("name"), QStringLiteral("Films")},
                                                {QStringLiteral("collectionType"), QStringLiteral("movies")}}}});
        view.setSource(QUrl(QStringLiteral("qrc:/qt/qml/Noxa/LibraryPage.qml")));
        view.show();
        QObject *root = view.rootObject();
        QObject *controller = root ? root->property("controller").value<QObject *>() : nullptr;
        QQuickItem *grid = nullptr;
        const bool opened = noxa::testing::waitUntil([&] {
            if (!grid && root)
                grid = root->findChild<QQuickItem *>(QStringLiteral("libraryGrid"));
            return grid && grid->property("count").toInt() > 0;
        }, 30000);
        if (!opened || !controller) {
            std::cerr << "the library page never showed its first items" << std::endl;
            return 1;
        }
        noxa::testing::spin(1000); // first pictures in
        cellWidth = grid->property("cellWidth").toDouble();
        cellHeight = grid->property("cellHeight").toDouble();
        gridWidth = grid->width();
        gridHeight = grid->height();
        const qint64 rssFirstScreen = statusKb("VmRSS:");

        std::map<int, qint64> rssAt; // percent of the way -> RSS
        std::map<int, qint64> decodedAt;
        std::map<int, int> imagesAt;
        int stalls = 0;
        const auto done = [&] {
            return !controller->property("hasMore").toBool() && !controller->property("loading").toBool();
        };
        const auto progress = [&](double share) {
            const int mark = int(share * 4) * 25; // 0, 25, 50, 75, 100
            if (!rssAt.count(mark)) {
                rssAt[mark] = statusKb("VmRSS:");
                int images = 0;
                decodedAt[mark] = decodedImageBytes(grid, &images);
                imagesAt[mark] = images;
            }
        };
        QElapsedTimer wall;
        wall.start();
        library = stats(scroll(&view, grid, speed, 600000, done, progress, &stalls));
        const qint64 scrollMs = wall.elapsed();
        noxa::testing::spin(1000);
        int imagesEnd = 0;
        const qint64 decodedEnd = decodedImageBytes(grid, &imagesEnd);

        std::cout << "library: " << grid->property("count").toInt() << " of " << total << " items, window " << kWidth
                  << "x" << kHeight << ", cells " << cellWidth << "x" << cellHeight << ", " << speed
                  << " px/s, scrolled in " << scrollMs << " ms, " << stalls
                  << " steps held at the loaded end waiting for a page" << std::endl;
        print("library grid frame times", library);
        int pages = 0, repeated = 0;
        {
            std::lock_guard guard(counts.lock);
            for (const auto &[start, times] : counts.pages) {
                ++pages;
                repeated += times > 1 ? 1 : 0;
            }
            std::cout << "pages requested: " << pages << " (expected " << (total + 19) / 20 << "), asked more than once: "
                      << repeated << "; pictures requested: " << counts.images << std::endl;
        }
        std::cout << "resident memory: before the page " << rssBefore / 1024 << " MB, first screen "
                  << rssFirstScreen / 1024 << " MB";
        for (const auto &[mark, kb] : rssAt)
            std::cout << ", at " << mark << "% " << kb / 1024 << " MB";
        std::cout << "; peak " << statusKb("VmHWM:") / 1024 << " MB" << std::endl;
        std::cout << "decoded artwork held by cells:";
        for (const auto &[mark, bytes] : decodedAt)
            std::cout << " at " << mark << "% " << bytes / 1024 << " KB (" << imagesAt[mark] << " pictures);";
        std::cout << " at the end " << decodedEnd / 1024 << " KB (" << imagesEnd << " pictures)" << std::endl;
    }

    // The same window scrolling a grid of the same size with empty cells.
    QTemporaryDir dir;
    const QString qml = dir.filePath(QStringLiteral("EmptyGrid.qml"));
    {
        QFile f(qml);
        f.open(QIODevice::WriteOnly);
        f.write(QStringLiteral("import QtQuick\nRectangle {\n color: \"#151515\"\n GridView {\n objectName: \"grid\"\n"
                               " x: %1; y: %2; width: %3; height: %4\n cellWidth: %5; cellHeight: %6\n"
                               " model: %7\n delegate: Item { width: %5; height: %6 }\n }\n}\n")
                    .arg(kWidth - gridWidth - 48)
                    .arg(kHeight - gridHeight)
                    .arg(gridWidth)
                    .arg(gridHeight)
                    .arg(cellWidth)
                    .arg(cellHeight)
                    .arg(total)
                    .toUtf8());
    }
    QQuickView empty;
    empty.setResizeMode(QQuickView::SizeRootObjectToView);
    empty.resize(kWidth, kHeight);
    empty.setSource(QUrl::fromLocalFile(qml));
    empty.show();
    noxa::testing::spin(1000);
    QQuickItem *grid = empty.rootObject() ? empty.rootObject()->findChild<QQuickItem *>(QStringLiteral("grid")) : nullptr;
    if (!grid) {
        std::cerr << "the empty grid did not load" << std::endl;
        return 1;
    }
    int ignored = 0;
    const FrameStats baseline = stats(scroll(&empty, grid, speed, 60000, [] { return true; }, [](double) {}, &ignored));
    print("empty grid frame times (same window, same cells, up to 60 s)", baseline);
    std::cout << "p99 library / empty grid: " << library.p99 / std::max(0.001, baseline.p99)
              << ", median library / empty grid: " << library.median / std::max(0.001, baseline.median) << std::endl;

    QMetaObject::invokeMethod(&host, [&] { delete server; }, Qt::BlockingQueuedConnection);
    serverThread.quit();
    serverThread.wait();
    return 0;
}
