// The detail page's load time against a stand-in server that answers every
// request after a fixed delay, beside the slowest single request, in one run:
// the page's data alone, and the real page in a window from opening to the
// first frame that shows every section laid out. The page's requests go out
// side by side, so both should stay close to one request. Every run times the
// single request right before its page; the figures are medians, and the
// ratios medians of each run's own pair.
//
//   xvfb-run -a build/tests/noxa_detail_load_timing [delay-ms=100] [runs=5]

#include "core/api/emby_api.h"
#include "shared/scope/app_scope.h"
#include "features/detail/detail_page_controller.h"
#include "modules/server/providers/user_provider.h"

#include "support/app_fixture.h"
#include "support/emby_fixtures.h"
#include "support/fake_emby_server.h"
#include "support/wait_until.h"
#include "support/quick_items.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickView>

#include <QCoroTask>

#include <algorithm>
#include <iostream>

using namespace noxa;
using namespace noxa::test;

namespace {

void delayEverything(FakeEmbyServer &server, int ms) {
    using namespace fixtures;
    server.on("GET", "/Users/*/Items/*", [ms](const RecordedRequest &) {
        return FakeResponse::json(series()).withDelay(ms);
    });
    server.on("GET", "/Shows/*/Seasons", [ms](const RecordedRequest &) { return FakeResponse::json(seasons()).withDelay(ms); });
    server.on("GET", "/Shows/*/Episodes", [ms](const RecordedRequest &) { return FakeResponse::json(episodes()).withDelay(ms); });
    server.on("GET", "/Items/*/Similar", [ms](const RecordedRequest &) {
        return FakeResponse::json(Json{{"Items", Json::array({movie(2, false)})}, {"TotalRecordCount", 1}}).withDelay(ms);
    });
}

// Opens the page in `view` and answers the time to the first frame drawn
// after every section (seasons, episode cards, similar items) has its size.
qint64 timePage(QQuickView &view) {
    QElapsedTimer t;
    t.start();
    view.setInitialProperties({{"itemId", QString::fromLatin1(fixtures::kSeriesId)},
                               {"item", QVariantMap{{"itemId", fixtures::kSeriesId}, {"type", "Series"},
                                                    {"name", "Harbour Lights"}}}});
    view.setSource(QUrl(QStringLiteral("qrc:/qt/qml/Noxa/DetailPage.qml")));
    const auto laidOut = [&] {
        QQuickItem *root = view.contentItem();
        QQuickItem *chip = findItem(root, QStringLiteral("seasonChip_1"));
        QQuickItem *card = findItem(root, QStringLiteral("episodeCard_0"));
        QQuickItem *similar = findItem(root, QStringLiteral("similarCard_0"));
        return chip && card && similar && chip->width() > 0 && card->height() > 0 && similar->width() > 0;
    };
    const bool verbose = qEnvironmentVariableIsSet("NOXA_TIMING_VERBOSE");
    if (verbose) {
        QElapsedTimer step;
        step.start();
        QStringList seen;
        noxa::testing::waitUntil([&] {
            QQuickItem *root = view.contentItem();
            for (const char *n : {"detailDesktopLayout", "seasonChip_1", "episodeCard_0", "similarCard_0"})
                if (!seen.contains(QLatin1String(n)) && findItem(root, QString::fromLatin1(n))) {
                    seen << QString::fromLatin1(n);
                    std::cout << "  " << n << " at " << t.elapsed() << " ms" << std::endl;
                }
            return laidOut();
        }, 10000);
    }
    noxa::testing::waitUntil(laidOut, 10000);
    bool drawn = false;
    auto c = QObject::connect(&view, &QQuickWindow::frameSwapped, [&] { drawn = true; });
    view.contentItem()->update();
    noxa::testing::waitUntil([&] { return drawn; }, 2000);
    QObject::disconnect(c);
    const qint64 ms = t.elapsed();
    view.setSource({});
    return ms;
}

} // namespace

int main(int argc, char **argv) {
    QGuiApplication app(argc, argv);
    const int delay = argc > 1 ? std::max(0, atoi(argv[1])) : 100;
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 5;

    FakeEmbyServer server;
    server.installFixtures();
    delayEverything(server, delay);
    ScopeFixture fixture;
    fixture.makeScope();
    EmbyApi *api = fixture.scope->embyApi();
    api->updateServerUrl(server.baseUrl());
    api->accessToken = QString::fromLatin1(fixtures::kToken);
    api->userId = QString::fromLatin1(fixtures::kUserId);
    fixture.scope->user()->setLoggedIn(true);

    QQuickView view;
    fixture.scope->attachEngine(view.engine());
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.resize(1280, 1600);
    view.show();

    // One untimed request first, so every timed one finds the connection open.
    {
        bool warm = false;
        [](EmbyApi *api, bool *done) -> QCoro::Task<> {
            co_await api->getItem(QString::fromLatin1(fixtures::kSeriesId));
            *done = true;
        }(api, &warm);
        noxa::testing::waitUntil([&] { return warm; }, 10000);
    }
    QList<qint64> singles, pages, layouts;
    QList<double> pageRatios, layoutRatios;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer t;
        bool done = false;
        t.start();
        [](EmbyApi *api, bool *done) -> QCoro::Task<> {
            co_await api->getItem(QString::fromLatin1(fixtures::kSeriesId));
            *done = true;
        }(api, &done);
        noxa::testing::waitUntil([&] { return done; }, 10000);
        const qint64 single = t.elapsed();

        DetailPageController page(fixture.scope.get());
        page.setItemId(QString::fromLatin1(fixtures::kSeriesId));
        page.setInitialItem({{"itemId", fixtures::kSeriesId}, {"type", "Series"}, {"name", "Harbour Lights"}});
        t.restart();
        page.load();
        noxa::testing::waitUntil([&] {
            return !page.loading() && page.seasons().size() == 2 && page.episodes()->rowCount() > 0 &&
                   page.similar() && page.similar()->count() > 0;
        }, 10000);
        const qint64 whole = t.elapsed();
        const qint64 layout = timePage(view);
        std::cout << "run " << run + 1 << ": single request " << single << " ms, page data " << whole
                  << " ms, first full layout " << layout << " ms" << std::endl;
        singles << single;
        pages << whole;
        layouts << layout;
        pageRatios << double(whole) / double(std::max<qint64>(single, 1));
        layoutRatios << double(layout) / double(std::max<qint64>(single, 1));
    }
    const auto median = [](auto list) {
        std::sort(list.begin(), list.end());
        return list.at(list.size() / 2);
    };
    std::cout << "medians of " << runs << ": single " << median(singles) << " ms, page data " << median(pages)
              << " ms, first full layout " << median(layouts) << " ms" << std::endl;
    std::cout << "ratios (median of pairs): page data / single " << median(pageRatios)
              << ", first full layout / single " << median(layoutRatios) << std::endl;
    return 0;
}
