// Developer entry, not part of the product: scrolls the library page's grid
// over a library of many films on the stand-in server, at a fixed speed, in
// rounds of equal length that alternate with rounds of the same window
// scrolling an empty grid of the same size and cells (the reference). It
// prints the frame times of both, the ratios of each pair of rounds
// (min/median/max), the pages asked for, the resident memory along the way
// and the bytes of decoded artwork the cells hold; then memory while a second,
// larger library is scrolled to its end.
//
//   xvfb-run -a -s "-screen 0 1600x1000x24" build/tests/noxa_library_scroll_timing [items=10000] [px/s=5000]
//       [memory-items=100000] [memory-seconds=600]
//
// The larger library loads its 20-item pages one after another as the grid
// reaches its end, as for a user; on a loaded machine the pass may reach its
// time limit first, and says how far it came.
//
// The stand-in runs on a thread of its own so that answering pages and
// pictures does not count as the page's work. It also answers the rotating
// background's request, so the page scrolls over its backdrop as it does for
// a user.

#include "core/api/emby_api.h"
#include "shared/scope/app_scope.h"
#include "modules/server/providers/user_provider.h"

#include "support/app_fixture.h"
#include "support/emby_fixture_items.h"
#include "support/emby_fixtures.h"
#include "support/fake_emby_server.h"
#include "support/wait_until.h"

#include <QAbstractItemModel>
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
#include <chrono>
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

QByteArray backdropPicture() {
    QImage image(1920, 1080, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, 1920, 1080);
    g.setColorAt(0, QColor(40, 70, 110));
    g.setColorAt(1, QColor(120, 60, 30));
    p.fillRect(image.rect(), g);
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 85);
    return bytes;
}

// `total` films under "lib-movies" (another library id gives its own count
// through `totals`), and ten films with backdrops for the rotating background.
void installLibrary(FakeEmbyServer &server, const std::map<QString, int> &totals, Counts *counts,
                    QList<QByteArray> art) {
    server.installFixtures();
    server.on("GET", "/Users/*/Items", [totals, counts](const RecordedRequest &r) {
        const int start = r.queryValue(QStringLiteral("StartIndex")).value_or(QStringLiteral("0")).toInt();
        const int limit = r.queryValue(QStringLiteral("Limit")).value_or(QStringLiteral("20")).toInt();
        const QString parent = r.queryValue(QStringLiteral("ParentId")).value_or(QString());
        const bool library = totals.count(parent) > 0;
        const int total = library ? totals.at(parent) : 0;
        Json items = Json::array();
        if (r.queryValue(QStringLiteral("SortBy")) == QLatin1String("Random")) {
            // NOXA_TIMING_NO_BACKDROP=1: no pictures for the background, to see what it costs.
            for (int i = 0; i < (qEnvironmentVariableIsSet("NOXA_TIMING_NO_BACKDROP") ? 0 : 10); ++i)
                items.push_back(fixtures::movie(i + 1, false));
            return FakeResponse::json(Json{{"Items", std::move(items)}, {"TotalRecordCount", 10}});
        }
        if (library) {
            std::lock_guard guard(counts->lock);
            ++counts->pages[start];
            for (int i = start; i < std::min(total, start + limit); ++i)
                items.push_back(fixtures::movie(i + 1, false));
        }
        return FakeResponse::json(Json{{"Items", std::move(items)}, {"TotalRecordCount", library ? total : 0}});
    });
    const QByteArray backdrop = backdropPicture();
    const auto image = [counts, art, backdrop](const RecordedRequest &r) {
        const QString id = r.apiPath().section(QLatin1Char('/'), 2, 2);
        if (r.apiPath().section(QLatin1Char('/'), 4, 4) == QLatin1String("Backdrop"))
            return FakeResponse::bytes(backdrop, "image/jpeg");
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

// NOXA_TIMING_TRACE=<file>: every frame of the library's rounds with the
// moments of its phases (GUI thread: animations advanced; render thread: sync
// start and end, render start and end, swap), one event a line, so a slow
// frame can be told apart as the page's own work or the rasteriser's.
struct Trace {
    std::mutex lock;
    std::vector<std::pair<char, qint64>> events;
    // The monotonic clock as it is, so the moments line up with a profiler's.
    void add(char what) {
        const qint64 t = std::chrono::duration_cast<std::chrono::nanoseconds>(
                             std::chrono::steady_clock::now().time_since_epoch()).count();
        std::lock_guard guard(lock);
        events.emplace_back(what, t);
    }
};
Trace *trace() {
    static Trace *t = [] {
        if (!qEnvironmentVariableIsSet("NOXA_TIMING_TRACE"))
            return static_cast<Trace *>(nullptr);
        return new Trace;
    }();
    return t;
}

QList<QMetaObject::Connection> traceWindow(QQuickWindow *window) {
    QList<QMetaObject::Connection> out;
    Trace *t = trace();
    if (!t)
        return out;
    const auto on = [&](auto signal, char what) {
        out << QObject::connect(window, signal, window, [t, what] { t->add(what); }, Qt::DirectConnection);
    };
    on(&QQuickWindow::afterAnimating, 'A');
    on(&QQuickWindow::beforeSynchronizing, 'S');
    on(&QQuickWindow::afterSynchronizing, 's');
    on(&QQuickWindow::beforeRendering, 'R');
    on(&QQuickWindow::afterRendering, 'r');
    on(&QQuickWindow::frameSwapped, 'F');
    t->add('[');
    return out;
}

// Scrolls `view` down by `distance` px at `speed` px/s (or to its end, once
// `done` holds), and answers the intervals between the frames meanwhile.
// `progress` hears the share of the whole way at every step; `stalls` counts
// steps held at the loaded end waiting for the next page.
std::vector<double> scrollBy(QQuickWindow *window, QQuickItem *view, double speed, double distance,
                             const std::function<bool()> &done, const std::function<void(double)> &progress,
                             int *stalls, bool *atEnd, bool traced = false) {
    const QList<QMetaObject::Connection> traced_ = traced ? traceWindow(window) : QList<QMetaObject::Connection>();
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
    const double from = view->property("contentY").toDouble();
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        const double dt = double(now - previous) / 1000.0;
        previous = now;
        const double top = view->property("originY").toDouble() - view->property("topMargin").toDouble();
        const double bottom = view->property("originY").toDouble() + view->property("contentHeight").toDouble()
                              + view->property("bottomMargin").toDouble() - view->height();
        const double y = view->property("contentY").toDouble();
        const double next = std::min({bottom, y + speed * dt, from + distance});
        if (next <= y + 0.5 && next < from + distance && !done())
            ++*stalls;
        view->setProperty("contentY", next);
        progress(bottom > top ? (next - top) / (bottom - top) : 1.0);
        *atEnd = next >= bottom - 0.5 && done();
        if (traced && trace())
            trace()->add('T');
        if (*atEnd || next >= from + distance - 0.5 || now > 120000) {
            finished = true;
            tick.stop();
        }
    });
    tick.start();
    noxa::testing::waitUntil([&] { return finished; }, 130000);
    QObject::disconnect(frames);
    for (const auto &c : traced_)
        QObject::disconnect(c);
    if (traced && trace())
        trace()->add(']');
    std::lock_guard guard(lock);
    // The first interval spans the pause before the round.
    if (!intervals.empty())
        intervals.erase(intervals.begin());
    return intervals;
}

void print(const char *what, const FrameStats &s) {
    std::cout << what << ": " << s.frames << " frames, median " << s.median << " ms, p99 " << s.p99 << " ms, worst "
              << s.worst << " ms" << std::endl;
}

struct Spread {
    double min = 0, median = 0, max = 0;
};

Spread spread(std::vector<double> v) {
    Spread s;
    if (v.empty())
        return s;
    std::sort(v.begin(), v.end());
    return {v.front(), v[v.size() / 2], v.back()};
}

void openLibrary(QQuickView &view, const QString &id) {
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.resize(kWidth, kHeight);
    view.setInitialProperties({{QStringLiteral("library"),
                                QVariantMap{{QStringLiteral("id"), id},
                                            {QStringLiteral("name"), QStringLiteral("Films")},
                                            {QStringLiteral("collectionType"), QStringLiteral("movies")}}}});
    view.setSource(QUrl(QStringLiteral("qrc:/qt/qml/Noxa/LibraryPage.qml")));
    view.show();
}

QQuickItem *waitForGrid(QQuickView &view) {
    QQuickItem *grid = nullptr;
    noxa::testing::waitUntil([&] {
        if (!grid && view.rootObject())
            grid = view.rootObject()->findChild<QQuickItem *>(QStringLiteral("libraryGrid"));
        return grid && grid->property("count").toInt() > 0;
    }, 30000);
    return grid && grid->property("count").toInt() > 0 ? grid : nullptr;
}

void printPages(Counts &counts, int total) {
    std::lock_guard guard(counts.lock);
    int pages = 0, repeated = 0;
    for (const auto &[start, times] : counts.pages) {
        ++pages;
        repeated += times > 1 ? 1 : 0;
    }
    std::cout << "pages requested: " << pages << " (of " << (total + 19) / 20 << "), asked more than once: " << repeated
              << "; pictures requested: " << counts.images << std::endl;
}

} // namespace

int main(int argc, char **argv) {
    QGuiApplication app(argc, argv);
    const int total = argc > 1 ? std::max(20, atoi(argv[1])) : 10000;
    const double speed = argc > 2 ? std::max(100, atoi(argv[2])) : 5000;
    const int memoryTotal = argc > 3 ? std::max(0, atoi(argv[3])) : 100000;
    const qint64 memoryLimitMs = qint64(argc > 4 ? std::max(10, atoi(argv[4])) : 600) * 1000;
    const double roundPx = speed * 4; // four seconds a round

    Counts counts;
    const QList<QByteArray> art = posters();
    QThread serverThread;
    serverThread.start();
    QObject host;
    host.moveToThread(&serverThread);
    FakeEmbyServer *server = nullptr;
    QMetaObject::invokeMethod(&host, [&] {
        server = new FakeEmbyServer;
        installLibrary(*server, {{QStringLiteral("lib-movies"), total}, {QStringLiteral("lib-large"), memoryTotal}},
                       &counts, art);
        // The stand-in keeps every request it saw; tens of thousands of them
        // would count as the page's memory.
        auto *forget = new QTimer(server);
        QObject::connect(forget, &QTimer::timeout, server, [server] { server->clearRequests(); });
        forget->start(200);
    }, Qt::BlockingQueuedConnection);

    ScopeFixture fixture;
    fixture.makeScope();
    EmbyApi *api = fixture.scope->embyApi();
    api->updateServerUrl(server->baseUrl());
    api->accessToken = QString::fromLatin1(fixtures::kToken);
    api->userId = QString::fromLatin1(fixtures::kUserId);
    fixture.scope->user()->setLoggedIn(true);

    const qint64 rssBefore = statusKb("VmRSS:");
    auto page = std::make_unique<QQuickView>();
    fixture.scope->attachEngine(page->engine());
    openLibrary(*page, QStringLiteral("lib-movies"));
    QObject *controller = page->rootObject() ? page->rootObject()->property("controller").value<QObject *>() : nullptr;
    QQuickItem *grid = waitForGrid(*page);
    if (!grid || !controller) {
        std::cerr << "the library page never showed its first items" << std::endl;
        return 1;
    }
    noxa::testing::spin(1500); // first pictures and the backdrop in
    if (Trace *t = trace()) {
        // A page arriving (or coming back) in the trace.
        auto *rows = qobject_cast<QAbstractItemModel *>(controller->property("items").value<QObject *>());
        QObject::connect(rows, &QAbstractItemModel::rowsInserted, [t] { t->add('M'); });
        QObject::connect(rows, &QAbstractItemModel::dataChanged, [t] { t->add('M'); });
    }
    const double cellWidth = grid->property("cellWidth").toDouble();
    const double cellHeight = grid->property("cellHeight").toDouble();
    const double gridWidth = grid->width();
    const double gridHeight = grid->height();
    const qint64 rssFirstScreen = statusKb("VmRSS:");

    // The same window scrolling a grid of the same size with empty cells.
    QTemporaryDir dir;
    const QString qml = dir.filePath(QStringLiteral("EmptyGrid.qml"));
    {
        QFile f(qml);
        f.open(QIODevice::WriteOnly);
        f.write(QStringLiteral("import QtQuick\nRectangle {\n color: \"#151515\"\n GridView {\n objectName: \"grid\"\n"
                               " x: %1; y: %2; width: %3; height: %4\n cellWidth: %5; cellHeight: %6\n"
                               " topMargin: 16; bottomMargin: 24\n"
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
    noxa::testing::spin(500);
    QQuickItem *emptyGrid = empty.rootObject() ? empty.rootObject()->findChild<QQuickItem *>(QStringLiteral("grid")) : nullptr;
    if (!emptyGrid) {
        std::cerr << "the empty grid did not load" << std::endl;
        return 1;
    }

    std::map<int, qint64> rssAt; // percent of the way -> RSS
    std::map<int, qint64> decodedAt;
    std::map<int, int> imagesAt;
    int stalls = 0, ignored = 0;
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

    // Alternate rounds of equal length: library, then the empty grid, until
    // the library's end.
    std::vector<double> libraryAll, emptyAll, p99Ratios, medianRatios;
    int rounds = 0;
    QElapsedTimer wall;
    wall.start();
    for (bool end = false; !end && rounds < 1000;) {
        page->raise();
        page->requestActivate();
        const auto lib = scrollBy(page.get(), grid, speed, roundPx, done, progress, &stalls, &end, true);
        empty.raise();
        empty.requestActivate();
        bool emptyEnd = false;
        const auto ref = scrollBy(&empty, emptyGrid, speed, roundPx, [] { return true; }, [](double) {}, &ignored,
                                  &emptyEnd);
        if (emptyEnd)
            emptyGrid->setProperty("contentY", -16.0);
        const FrameStats a = stats(lib), b = stats(ref);
        if (a.frames > 10 && b.frames > 10) {
            p99Ratios.push_back(a.p99 / std::max(0.001, b.p99));
            medianRatios.push_back(a.median / std::max(0.001, b.median));
        }
        libraryAll.insert(libraryAll.end(), lib.begin(), lib.end());
        emptyAll.insert(emptyAll.end(), ref.begin(), ref.end());
        ++rounds;
    }
    const qint64 scrollMs = wall.elapsed();
    noxa::testing::spin(1000);
    int imagesEnd = 0;
    const qint64 decodedEnd = decodedImageBytes(grid, &imagesEnd);
    const qint64 rssEnd = statusKb("VmRSS:");

    // NOXA_TIMING_SHOTS=<folder>: pictures of the page far down, just after
    // the jump back to the top and once the first rows are back.
    const QString shots = qEnvironmentVariable("NOXA_TIMING_SHOTS");
    const auto shoot = [&](const char *name) {
        if (!shots.isEmpty())
            page->grabWindow().save(shots + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
    };
    shoot("1-far-down");
    // Back to the top: the first rows come back.
    int before = 0;
    {
        std::lock_guard guard(counts.lock);
        before = counts.pages[0];
    }
    QElapsedTimer back;
    back.start();
    grid->setProperty("contentY", -16.0);
    shoot("2-back-at-top");
    QObject *model = controller->property("items").value<QObject *>();
    const bool cameBack = noxa::testing::waitUntil([&] {
        QVariantMap row;
        QMetaObject::invokeMethod(model, "get", Q_RETURN_ARG(QVariantMap, row), Q_ARG(int, 0));
        return row.value(QStringLiteral("loaded")).toBool();
    }, 10000);
    const qint64 backMs = back.elapsed();
    noxa::testing::spin(800);
    shoot("3-top-refilled");
    int after = 0;
    {
        std::lock_guard guard(counts.lock);
        after = counts.pages[0];
    }

    std::cout << "library: " << grid->property("count").toInt() << " of " << total << " items, window " << kWidth << "x"
              << kHeight << ", cells " << cellWidth << "x" << cellHeight << ", " << speed << " px/s, " << rounds
              << " pairs of rounds of " << roundPx << " px, " << scrollMs << " ms in all, " << stalls
              << " library steps held at the loaded end waiting for a page" << std::endl;
    const FrameStats library = stats(libraryAll), reference = stats(emptyAll);
    print("library grid frame times", library);
    print("empty grid frame times (same window, same cells, alternating rounds)", reference);
    std::cout << "p99 library / empty grid: " << library.p99 / std::max(0.001, reference.p99)
              << ", median library / empty grid: " << library.median / std::max(0.001, reference.median) << std::endl;
    const Spread p99 = spread(p99Ratios), median = spread(medianRatios);
    std::cout << "paired rounds (" << p99Ratios.size() << "), p99 ratio min/median/max: " << p99.min << " / "
              << p99.median << " / " << p99.max << "; median ratio min/median/max: " << median.min << " / "
              << median.median << " / " << median.max << std::endl;
    printPages(counts, total);
    std::cout << "back at the top: first row " << (cameBack ? "back" : "NOT back") << " after " << backMs
              << " ms (first page asked " << after - before << " more time(s))" << std::endl;
    std::cout << "resident memory at " << total << " items: before the page " << rssBefore / 1024 << " MB, first screen "
              << rssFirstScreen / 1024 << " MB";
    for (const auto &[mark, kb] : rssAt)
        std::cout << ", at " << mark << "% " << kb / 1024 << " MB";
    std::cout << ", at the end " << rssEnd / 1024 << " MB; peak " << statusKb("VmHWM:") / 1024 << " MB" << std::endl;
    std::cout << "decoded artwork held by cells:";
    for (const auto &[mark, bytes] : decodedAt)
        std::cout << " at " << mark << "% " << bytes / 1024 << " KB (" << imagesAt[mark] << " pictures);";
    std::cout << " at the end " << decodedEnd / 1024 << " KB (" << imagesEnd << " pictures)" << std::endl;

    // Memory over a larger library, scrolled fast to its end (no frame times).
    if (memoryTotal > 0) {
        page.reset();
        empty.hide();
        noxa::testing::spin(500);
        {
            std::lock_guard guard(counts.lock);
            counts.pages.clear();
            counts.images = 0;
        }
        const qint64 rssStart = statusKb("VmRSS:");
        QQuickView large;
        fixture.scope->attachEngine(large.engine());
        openLibrary(large, QStringLiteral("lib-large"));
        QObject *largeController =
            large.rootObject() ? large.rootObject()->property("controller").value<QObject *>() : nullptr;
        QQuickItem *largeGrid = waitForGrid(large);
        if (!largeGrid || !largeController) {
            std::cerr << "the large library never showed its first items" << std::endl;
            return 1;
        }
        std::map<int, qint64> largeRss;
        const auto largeDone = [&] {
            return !largeController->property("hasMore").toBool() && !largeController->property("loading").toBool();
        };
        int largeStalls = 0;
        bool largeEnd = false;
        QElapsedTimer t;
        t.start();
        // Fast: twenty times the timing speed; the page still asks for every page on the way.
        while (!largeEnd && t.elapsed() < memoryLimitMs)
            scrollBy(&large, largeGrid, speed * 20, 1e9, largeDone,
                     [&](double) {
                         // By items listed: the way's end moves with every page.
                         const int mark = largeGrid->property("count").toInt() / 10000 * 10000;
                         if (!largeRss.count(mark))
                             largeRss[mark] = statusKb("VmRSS:");
                     },
                     &largeStalls, &largeEnd);
        noxa::testing::spin(1000);
        std::cout << "resident memory at " << memoryTotal << " items (" << largeGrid->property("count").toInt()
                  << " listed and scrolled past in " << t.elapsed() << " ms" << (largeEnd ? "" : ", time limit reached")
                  << "): at the start " << rssStart / 1024 << " MB";
        for (const auto &[mark, kb] : largeRss)
            std::cout << ", at " << mark << " items " << kb / 1024 << " MB";
        std::cout << ", at the end " << statusKb("VmRSS:") / 1024 << " MB; peak " << statusKb("VmHWM:") / 1024 << " MB"
                  << std::endl;
        printPages(counts, memoryTotal);
    }

    if (Trace *t = trace()) {
        QFile out(qEnvironmentVariable("NOXA_TIMING_TRACE"));
        if (out.open(QIODevice::WriteOnly)) {
            std::lock_guard guard(t->lock);
            for (const auto &[what, ns] : t->events)
                out.write(QByteArray(1, what) + ' ' + QByteArray::number(ns / 1000) + '\n');
        }
    }

    QMetaObject::invokeMethod(&host, [&] { delete server; }, Qt::BlockingQueuedConnection);
    serverThread.quit();
    serverThread.wait();
    return 0;
}
