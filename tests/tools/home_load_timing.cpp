// Developer entry, not part of the product: how long the home page takes from
// its first show until the first frame drawn with every row it lays out
// filled, against the stand-in server answering each request after a fixed
// delay, beside the slowest single request alone. The rows load side by side,
// so the two should be close. The single requests are timed warm (after one
// untimed call on the same connection) right before every page, and each
// page is compared with its own pair: the figure is the median of the pairs.
//
// The page is shown once the session has started (a sign-in restored at
// start-up, or any home page built after the session's library list came in),
// or in the same instant as the sign-in, where the per-library rows cannot be
// asked for before the libraries are known (two round trips at least). It is
// shown either in a window opened for it, whose own start-up (the first
// expose, the scene graph's set-up) is timed with it, or as a user meets it:
// going home inside a window that is already open and has drawn, the page
// loaded into it as the program's first page is. The headline is the whole
// page, from the moment it is asked for to the first frame with every row
// drawn, over the slowest request, going home inside the open window once
// the session has started; the part after the page's first frame is printed
// for diagnosis only.
//
// The stand-in runs on a thread of its own, as a real server would on its own
// machine: its delay runs while the page is busy drawing its first frame.
//
//   xvfb-run -a build/tests/noxa_home_load_timing [delay-ms=100] [runs=5]

#include "core/api/emby_api.h"
#include "shared/scope/app_scope.h"
#include "features/home/home_provider.h"
#include "core/providers/homescreen_config_provider.h"
#include "features/home/home_sections_model.h"
#include "modules/server/providers/user_provider.h"

#include "support/app_fixture.h"
#include "support/coro_wait.h"
#include "support/emby_fixtures.h"
#include "support/fake_emby_server.h"
#include "support/wait_until.h"

#include <QElapsedTimer>
#include <QThread>
#include <QDateTime>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>

#include <algorithm>
#include <iostream>
#include <mutex>

using namespace noxa;
using namespace noxa::test;

namespace {

void delayEverything(FakeEmbyServer &server, int ms) {
    using namespace fixtures;
    const auto delayed = [&server, ms](const QString &path, std::function<Json(const RecordedRequest &)> body) {
        server.on("GET", path, [ms, body](const RecordedRequest &r) { return FakeResponse::json(body(r)).withDelay(ms); });
    };
    delayed("/Users/*", [](const RecordedRequest &) { return userRecord(); });
    delayed("/DisplayPreferences/*", [](const RecordedRequest &) { return displayPreferences(); });
    delayed("/Users/*/Views", [](const RecordedRequest &) { return views(); });
    delayed("/Users/*/Items", [](const RecordedRequest &) {
        Json items = Json::array();
        for (int i = 1; i <= 10; ++i)
            items.push_back(movie(i, false));
        return Json{{"Items", items}, {"TotalRecordCount", 10}};
    });
    delayed("/Users/*/Items/Latest", [](const RecordedRequest &r) {
        Json list = Json::array();
        if (r.queryValue(QStringLiteral("ParentId")) == QLatin1String("lib-shows"))
            list.push_back(series());
        else
            for (int i = 1; i <= 5; ++i)
                list.push_back(movie(i, false));
        return list;
    });
    delayed("/Users/*/Items/Resume", [](const RecordedRequest &) {
        return Json{{"Items", Json::array({movie(5, false), episode(1, 3)})}, {"TotalRecordCount", 2}};
    });
    delayed("/Shows/NextUp", [](const RecordedRequest &) {
        return Json{{"Items", Json::array({episode(1, 3)})}, {"TotalRecordCount", 1}};
    });
}

// Every list a shown row needs has arrived.
bool allRowsFilled(HomeProviders *home, HomeSectionsModel *sections) {
    if (!home || !sections || !home->libraries()->hasValue() || !home->heroItems()->hasValue())
        return false;
    if (sections->rowCount() == 0)
        return false;
    for (const HomeSection &s : sections->layout().sections) {
        AsyncListModel *list = nullptr;
        if (s.kind == QLatin1String("resume"))
            list = home->resumeItems();
        else if (s.kind == QLatin1String("resumeAudio"))
            list = home->resumeAudio();
        else if (s.kind == QLatin1String("nextUp"))
            list = home->nextUp();
        else if (s.kind == QLatin1String("latest"))
            list = home->latestItems(s.libraryId);
        if (list && !list->hasValue())
            return false;
    }
    return true;
}

// Every shown row of the page has its height, i.e. its cards are laid out.
bool rowsLaidOut(QQuickItem *item, int *shownRows) {
    if (!item)
        return false;
    if (item->objectName() == QLatin1String("homeItemsRow") && item->property("shown").toBool()) {
        if (item->height() <= 0)
            return false;
        ++*shownRows;
    }
    for (QQuickItem *child : item->childItems())
        if (!rowsLaidOut(child, shownRows))
            return false;
    return true;
}

// The slowest of the page's requests, each alone and warm.
qint64 slowestSingle(EmbyApi &api) {
    awaitTask(api.getUserViews()); // the connection is open and warm
    qint64 slowest = 0;
    const auto time = [&](auto &&call) {
        QElapsedTimer t;
        t.start();
        call();
        slowest = std::max(slowest, t.elapsed());
    };
    time([&] { awaitTask(api.getUserViews()); });
    time([&] { awaitTask(api.getItems(10, QStringLiteral("ProductionYear,PremiereDate,SortName"))); });
    time([&] { awaitTask(api.getResumeItems(12)); });
    time([&] { awaitTask(api.getNextUp()); });
    time([&] { awaitTask(api.getLatestItems(QStringLiteral("lib-movies"))); });
    time([&] { awaitTask(api.getDisplayPreferences(QString::fromLatin1(fixtures::kUserId))); });
    time([&] { awaitTask(api.getUserConfiguration()); });
    return slowest;
}

} // namespace

// Times `runs` home pages; with `afterSession` the page is shown once the
// session's libraries have arrived, with `openWindow` inside a window already
// shown and drawn. Gives the median ratio of the whole page to the slowest
// request, or a negative number when the rows never filled.
static double timePage(FakeEmbyServer &server, EmbyApi &single, int runs, bool afterSession, bool openWindow) {
    std::cout << (afterSession ? "== home page shown after the session started" : "== home page shown at the sign-in")
              << (openWindow ? ", going home inside a window already open" : ", in a window opened for it")
              << std::endl;
    QList<qint64> pageTimes;
    QList<qint64> fromFrame;
    QList<qint64> singles;
    QList<double> ratios;
    QList<double> frameRatios;
    for (int run = 0; run < runs; ++run) {
        const qint64 slowest = slowestSingle(single);
        ScopeFixture fixture;
        fixture.makeScope();
        // The saved sign-in check of a new scope finishes first, as at start-up.
        noxa::testing::waitUntil([&] { return !fixture.scope->user()->isLoading(); }, 10000);
        EmbyApi *scoped = fixture.scope->embyApi();
        scoped->updateServerUrl(server.baseUrl());
        scoped->accessToken = QString::fromLatin1(fixtures::kToken);
        scoped->userId = QString::fromLatin1(fixtures::kUserId);
        fixture.scope->user()->setLoggedIn(true);
        if (afterSession)
            noxa::testing::waitUntil([&] { return fixture.scope->sessionLibraries()->list()->hasValue(); }, 30000);

        QQuickView view;
        fixture.scope->attachEngine(view.engine());
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.resize(1280, 800);
        QObject *loader = nullptr;
        if (openWindow) {
            // The window as a user has it before going home: open, drawn,
            // with the first page's loader still empty.
            auto *component = new QQmlComponent(view.engine(), &view);
            component->setData("import QtQuick\nimport Noxa\n"
                               "Rectangle { anchors.fill: parent; color: Theme.pageBackground\n"
                               "  Loader { objectName: 'firstPage'; anchors.fill: parent; focus: true } }\n",
                               QUrl(QStringLiteral("qrc:/timing/Window.qml")));
            auto *shell = qobject_cast<QQuickItem *>(component->create());
            if (shell) {
                shell->setParent(&view);
                shell->setParentItem(view.contentItem());
                loader = shell->findChild<QObject *>(QStringLiteral("firstPage"));
            }
            bool shownOnce = false;
            auto once = QObject::connect(&view, &QQuickWindow::frameSwapped, [&] { shownOnce = true; });
            view.show();
            const bool drawnOnce = noxa::testing::waitUntil([&] { return shownOnce; }, 10000);
            QObject::disconnect(once);
            if (!loader || !drawnOnce) {
                std::cerr << "run " << run << ": the open window was not drawn" << std::endl;
                return -1;
            }
        }
        QElapsedTimer t;
        t.start();
        std::mutex arrivalsLock;
        QStringList arrivals;
        const qint64 shown = QDateTime::currentMSecsSinceEpoch();
        qint64 firstFrame = -1;
        auto frames = QObject::connect(&view, &QQuickWindow::frameSwapped, [&] {
            if (firstFrame < 0)
                firstFrame = t.elapsed();
        });
        // Noted on the server's thread, when the request really arrives.
        auto conn = QObject::connect(&server, &FakeEmbyServer::requestReceived, &server, [&](const RecordedRequest &r) {
            std::lock_guard guard(arrivalsLock);
            arrivals << QStringLiteral("%1 %2").arg(QDateTime::currentMSecsSinceEpoch() - shown).arg(r.apiPath());
        }, Qt::DirectConnection);
        QObject *root = nullptr;
        if (openWindow) {
            loader->setProperty("source", QStringLiteral("qrc:/qt/qml/Noxa/HomePage.qml"));
            root = loader->property("item").value<QObject *>();
        } else {
            view.setSource(QUrl(QStringLiteral("qrc:/qt/qml/Noxa/HomePage.qml")));
            view.show();
            root = view.rootObject();
        }
        if (qEnvironmentVariableIsSet("NOXA_TIMING_TRACE"))
            std::cout << "  page created and shown after " << t.elapsed() << " ms" << std::endl;
        auto *home = root ? root->findChild<HomeProviders *>() : nullptr;
        HomeSectionsModel *sections = nullptr;
        int shownRows = 0;
        const bool done = noxa::testing::waitUntil(
            [&] {
                if (!sections && root)
                    sections = root->findChild<HomeSectionsModel *>();
                shownRows = 0;
                return allRowsFilled(home, sections) && rowsLaidOut(view.contentItem(), &shownRows) && shownRows > 0;
            },
            30000);
        // The end point: the first frame drawn after the rows were laid out.
        bool drawn = false;
        auto drawnFrame = QObject::connect(&view, &QQuickWindow::frameSwapped, [&] { drawn = true; });
        view.contentItem()->update();
        noxa::testing::waitUntil([&] { return drawn; }, 5000);
        QObject::disconnect(drawnFrame);
        const qint64 elapsed = t.elapsed();
        QObject::disconnect(conn);
        QObject::disconnect(frames);
        if (qEnvironmentVariableIsSet("NOXA_TIMING_TRACE")) {
            std::lock_guard guard(arrivalsLock);
            std::cout << "  requests (ms since show): " << arrivals.join(QStringLiteral("; ")).toStdString() << std::endl;
        }
        if (!done) {
            std::cerr << "run " << run << ": rows never filled" << std::endl;
            return -1;
        }
        pageTimes << elapsed;
        fromFrame << elapsed - firstFrame;
        singles << slowest;
        ratios << double(elapsed) / double(std::max<qint64>(1, slowest));
        frameRatios << double(elapsed - firstFrame) / double(std::max<qint64>(1, slowest));
        std::cout << "run " << run + 1 << ": slowest single request " << slowest << " ms; first frame with every row ("
                  << shownRows << ") drawn after " << elapsed << " ms (first frame at " << firstFrame
                  << " ms); ratio " << ratios.last() << std::endl;
    }
    const auto median = [](auto list) {
        std::sort(list.begin(), list.end());
        return list.at(list.size() / 2);
    };
    std::cout << "medians of " << runs << ": single " << median(singles) << " ms, page " << median(pageTimes)
              << " ms, first frame on screen to rows drawn " << median(fromFrame) << " ms" << std::endl;
    std::cout << "ratio (median of pairs, whole page / single): " << median(ratios)
              << "; for diagnosis only, the page's first frame to rows drawn / single: " << median(frameRatios)
              << std::endl;
    return median(ratios);
}

int main(int argc, char **argv) {
    QGuiApplication app(argc, argv);
    const int delay = argc > 1 ? std::max(0, atoi(argv[1])) : 100;
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 5;

    QThread serverThread;
    serverThread.start();
    QObject host;
    host.moveToThread(&serverThread);
    FakeEmbyServer *served = nullptr;
    QMetaObject::invokeMethod(&host, [&] {
        served = new FakeEmbyServer;
        served->installFixtures();
        delayEverything(*served, delay);
    }, Qt::BlockingQueuedConnection);
    FakeEmbyServer &server = *served;

    // The single requests go through a client of their own, on the same server.
    EmbyApi api(QStringLiteral("timing"), QStringLiteral("Timing"), server.baseUrl());
    api.accessToken = QString::fromLatin1(fixtures::kToken);
    api.userId = QString::fromLatin1(fixtures::kUserId);
    std::cout << "delay per request: " << delay << " ms" << std::endl;
    const double headline = timePage(server, api, runs, true, true);
    const double newWindow = timePage(server, api, runs, true, false);
    const double atSignIn = timePage(server, api, runs, false, true);
    const double atSignInNewWindow = timePage(server, api, runs, false, false);
    const bool a = headline >= 0 && newWindow >= 0;
    const bool b = atSignIn >= 0 && atSignInNewWindow >= 0;
    if (a && b)
        std::cout << "headline (whole page / slowest request, going home inside an open window after the session "
                     "started): "
                  << headline << "x; at the sign-in in an open window " << atSignIn << "x; in a window opened for "
                  << "the page " << newWindow << "x (at the sign-in " << atSignInNewWindow << "x)" << std::endl;
    QMetaObject::invokeMethod(&host, [&] { delete served; }, Qt::BlockingQueuedConnection);
    serverThread.quit();
    serverThread.wait();
    return a && b ? 0 : 1;
}
