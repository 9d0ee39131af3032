#include "core/danmu_api/danmu_api_service.h"
#include "core/danmu_api/utils/danmu_site_config.h"
#include "core/providers/danmu_api_service_provider.h"
#include "core/settings/danmaku_settings.h"
#include "features/player/danmaku_player_helper.h"
#include "features/player/player_launcher.h"
#include "features/player/player_panel_presenter.h"
#include "support/closed_port.h"
#include "support/danmaku_test_env.h"
#include "support/player_harness.h"

#include <QDeadlineTimer>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace noxa;
using namespace noxa::test;

namespace noxa::test {
int siteRequestsInFlight();
}

// The player with every video site out of reach and the comments in their
// default mode: the automatic match goes through its rounds (the sites one
// after another, then every site with its time limit) and fails while the
// user plays on, switches episodes and leaves. Under the sanitizers, work
// resumed after the page that started it was gone shows here.
namespace {

enum class Reach { ClosedPort, Silent, Trickle, ResetMidAnswer, CloseMidAnswer };

// Stands in for hosts of the video sites, each request's arrival going into
// `arrivals` under the host's name. Silent: takes the connection and the
// request and never answers. Trickle: begins a long answer and sends a byte
// now and then. ResetMidAnswer / CloseMidAnswer: begin an answer, then reset
// or close the connection halfway through it.
class UnreachableHost {
public:
    UnreachableHost(QString name, Reach reach, QStringList *arrivals) {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this, name, reach, arrivals] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                socket->setParent(&m_server);
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, name, reach, arrivals] {
                    socket->readAll();
                    if (socket->property("heard").toBool())
                        return;
                    socket->setProperty("heard", true);
                    *arrivals << name;
                    if (reach == Reach::Silent)
                        return;
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 4096\r\n\r\n"
                                  "{\"data\": [");
                    if (reach == Reach::ResetMidAnswer) {
                        socket->flush();
                        socket->abort();
                    } else if (reach == Reach::CloseMidAnswer) {
                        socket->disconnectFromHost();
                    } else {
                        auto *drip = new QTimer(socket);
                        QObject::connect(drip, &QTimer::timeout, socket, [socket] { socket->write(" "); });
                        drip->start(100);
                    }
                });
            }
        });
    }
    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }

private:
    QTcpServer m_server;
};


const QStringList kSites{"bilibili", "iqiyi", "youku", "tencent", "mango", "migu", "sohu",
                         "leshi", "xigua", "maiduidui", "renren", "hanjutv", "bahamut"};
const QStringList kHostRoles{"api_base",     "search_base",  "comment_base", "detail_base", "analytics_base",
                             "gateway_base", "openapi_base", "intl_base",    "main_base",   "mesh_base",
                             "mobile_base",  "pcw_base",     "playlist_base", "program_base", "site_base",
                             "web_base"};

class UnreachableSitesTest : public DanmakuSettingsFixture, public ::testing::WithParamInterface<Reach> {
protected:
    void SetUp() override {
        DanmakuSettingsFixture::SetUp();
        DanmakuSettings::setEnabled(true);
        DanmakuSettings::setAutoOpenPanelOnFail(true);
        // A request to a silent site ends after 1 s instead of minutes.
        store->setValue(QStringLiteral("danmu_http_deadline_s"), 1);
        if (GetParam() != Reach::ClosedPort) {
            bilibili = std::make_unique<UnreachableHost>(QStringLiteral("bilibili"), GetParam(), &arrivals);
            others = std::make_unique<UnreachableHost>(QStringLiteral("other"), GetParam(), &arrivals);
        }
        for (const QString &site : kSites) {
            const QString url = GetParam() == Reach::ClosedPort ? closedPort.url()
                                : site == QLatin1String("bilibili") ? bilibili->baseUrl()
                                                                    : others->baseUrl();
            for (const QString &role : kHostRoles)
                DanmuSiteConfig::setText(site, role, url);
        }
    }
    void TearDown() override {
        overrideDanmuApiServiceProvider(std::make_shared<DanmuApiService>());
        DanmakuSettingsFixture::TearDown();
    }

    // Every site of the program, on the harness's clock (the matcher's time
    // limit passes twenty times faster).
    void useEverySite(PlayerHarness &h) { overrideDanmuApiServiceProvider(DanmuApiService::create(h.clock)); }

    // Plays an episode of a series whose studio names no site. The studio
    // comes late, after the sites were asked without one, so a failed match
    // goes round once more with it.
    static QPointer<PlayerPage> openEpisode(PlayerHarness &h) {
        h.server->on("GET", QStringLiteral("/Users/user-1/Items/series1"),
                     FakeResponse::json({{"Id", "series1"}, {"Name", "Stand-in Show"}, {"Type", "Series"},
                                         {"Studios", Json::array({{{"Name", "Tokyo MX"}}})}})
                         .withDelay(3000));
        PlayerPage::Params params = h.params(std::nullopt);
        params.item.seriesId = QStringLiteral("series1");
        return QPointer<PlayerPage>(PlayerLauncher::open(h.navigator, params, h.services()));
    }

    static PlayerDanmakuHelper *helperOf(PlayerPage *page) {
        return page ? qobject_cast<PlayerDanmakuHelper *>(page->danmakuHelperObject()) : nullptr;
    }

    // Leaves the player as the user does, and waits until the page is gone.
    static void leave(QPointer<PlayerPage> &page) {
        page->goBack();
        page->goBack();
        page->goBack();
        ASSERT_TRUE(QTest::qWaitFor([&] { return page.isNull(); }, 30000));
    }

    // Bilibili, the first site of both rounds, asked again after another site
    // was (counting from `from`): the matcher is in its time-limited search of all.
    bool inSecondRound(qsizetype from) const {
        const qsizetype other = arrivals.indexOf(QStringLiteral("other"), from);
        return other >= 0 && arrivals.indexOf(QStringLiteral("bilibili"), other) >= 0;
    }

    // Waits until no request to a site is left and none follows for a second:
    // a search cut off by its time limit goes on to its own end, and a site
    // pauses between its tries with nothing in flight.
    static bool allRequestsEnded() {
        const QDeadlineTimer deadline(std::chrono::minutes(3));
        while (!deadline.hasExpired()) {
            if (!QTest::qWaitFor([] { return siteRequestsInFlight() == 0; }, int(deadline.remainingTime())))
                return false;
            if (!QTest::qWaitFor([] { return siteRequestsInFlight() > 0; }, 1000))
                return true;
        }
        return false;
    }

    QStringList arrivals;
    noxa::test::ClosedPort closedPort;
    std::unique_ptr<UnreachableHost> bilibili;
    std::unique_ptr<UnreachableHost> others;
};

std::string reachName(Reach reach) {
    switch (reach) {
    case Reach::ClosedPort: return "ClosedPort";
    case Reach::Silent: return "Silent";
    case Reach::Trickle: return "Trickle";
    case Reach::ResetMidAnswer: return "ResetMidAnswer";
    case Reach::CloseMidAnswer: return "CloseMidAnswer";
    }
    return {};
}

} // namespace

// Both rounds fail; the comment panel opens after the failure and the video
// plays on until the user leaves.
TEST_P(UnreachableSitesTest, BothRoundsFailAndThePlayerPlaysOn) {
    PlayerHarness h(120, 20);
    if (!h.ready())
        GTEST_SKIP() << "ffmpeg is not available";
    // Playing on however long the rounds take on a slow machine.
    h.loopFilm = true;
    useEverySite(h);
    QPointer<PlayerPage> page = openEpisode(h);
    ASSERT_TRUE(page);
    PlayerDanmakuHelper *helper = helperOf(page);
    ASSERT_TRUE(helper);
    ASSERT_TRUE(QTest::qWaitFor([&] { return page && !helper->errorMessage().isEmpty(); }, 180000));
    EXPECT_EQ(helper->errorMessage(), PlayerDanmakuHelper::displayText(QStringLiteral("所有平台均未找到匹配弹幕")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return page && page->panels()->openPanel() == "danmaku"; }, 30000));
    ASSERT_TRUE(allRequestsEnded());
    ASSERT_TRUE(page);
    EXPECT_TRUE(QTest::qWaitFor([&] { return page->isPlaying(); }, 30000));

    page->goBack();
    page->goBack();
    page->goBack();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.isNull(); }, 30000));
}

// The user leaves while rounds are in flight: during the sites' first round,
// during the time-limited round, and while the comment panel is about to
// open. Every round of every page still ends.
TEST_P(UnreachableSitesTest, LeavingWhileRoundsAreInFlight) {
    if (GetParam() != Reach::Silent && GetParam() != Reach::Trickle)
        GTEST_SKIP() << "a site that ends its answer at once ends each round before it can be caught in flight";
    PlayerHarness h(120, 20);
    if (!h.ready())
        GTEST_SKIP() << "ffmpeg is not available";
    useEverySite(h);
    QPointer<PlayerPage> page = openEpisode(h);
    ASSERT_TRUE(page);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !arrivals.isEmpty(); }, 60000)) << "the first round asks a site";
    leave(page);

    qsizetype from = arrivals.size();
    page = openEpisode(h);
    ASSERT_TRUE(page);
    ASSERT_TRUE(QTest::qWaitFor([&] { return inSecondRound(from); }, 180000));
    leave(page);

    page = openEpisode(h);
    ASSERT_TRUE(page);
    PlayerDanmakuHelper *helper = helperOf(page);
    ASSERT_TRUE(QTest::qWaitFor([&] { return page && !helper->errorMessage().isEmpty(); }, 180000));
    leave(page);
    ASSERT_TRUE(allRequestsEnded());
}

INSTANTIATE_TEST_SUITE_P(Reach, UnreachableSitesTest,
                         ::testing::Values(Reach::ClosedPort, Reach::Silent, Reach::Trickle, Reach::ResetMidAnswer,
                                           Reach::CloseMidAnswer),
                         [](const auto &info) { return reachName(info.param); });
