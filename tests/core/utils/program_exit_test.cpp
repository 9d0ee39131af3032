#include "core/utils/program_exit.h"

#include "core/api/emby_api.h"
#include "core/danmu_api/utils/danmu_http_client.h"
#include "core/services/update_check_service.h"
#include "core/utils/clock.h"
#include "support/fake_emby_server.h"
#include "support/log_capture.h"
#include "support/stub_http_server.h"
#include "support/wait_until.h"

#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// Leaving the program ends what is still under way, on the real clients
// against stand-ins that never answer: each wait ends at once as cancelled
// (nothing is left suspended once the event loop stops), `settle` comes back
// when all of it has gone on, and what is asked for afterwards is refused
// without reaching anyone.

using namespace noxa;
using namespace noxa::test;
using noxa::testing::waitUntil;

namespace {

constexpr int kNeverMs = 3600 * 1000;

// The stand-ins and the clients of one case.
struct Stands {
    Stands() {
        emby.installFixtures();
        // Held: the answer never comes within the test.
        emby.hold("GET", QStringLiteral("/Users/*/Views"));
        // Refused with a status the client retries, after a wait of an hour.
        emby.on("GET", QStringLiteral("/System/Info/Public"), FakeResponse::empty(503));
        EmbyApiOptions options;
        options.retry.baseDelay = std::chrono::hours(1);
        options.retry.maxDelay = std::chrono::hours(1);
        api = std::make_unique<EmbyApi>(QStringLiteral("device"), QStringLiteral("Device"), emby.origin(), options);
        api->accessToken = QStringLiteral("test-token");
        api->userId = QStringLiteral("user-1");
        settings->setValue(UpdateCheckService::kHostKey, site.baseUrl());
        updates = std::make_unique<UpdateCheckService>(settings);
    }
    ~Stands() { emby.release(); }

    int siteRequests() const { return int(site.requests().size()); }

    FakeEmbyServer emby;
    StubHttpServer site{[](const StubRequest &) {
        StubResponse silent;
        silent.delayMs = kNeverMs;
        return silent;
    }};
    QTemporaryDir dir;
    std::shared_ptr<QSettings> settings =
        std::make_shared<QSettings>(dir.filePath(QStringLiteral("s.ini")), QSettings::IniFormat);
    std::unique_ptr<EmbyApi> api;
    DanmuHttpClient sites{DanmuHttpOptions{}};
    std::unique_ptr<UpdateCheckService> updates;
    LogCapture logs;
};

// What a piece of work came to: "cancelled" when leaving ended it as it should.
QCoro::Task<> record(QCoro::Task<QString> work, std::optional<QString> *out) { *out = co_await std::move(work); }

// A call of the client: "cancelled" when it failed as a cancellation.
template <typename T> QCoro::Task<QString> embyCall(QCoro::Task<T> call) {
    try {
        co_await std::move(call);
        co_return QStringLiteral("answered");
    } catch (const EmbyException &e) {
        co_return e.isCancellation() ? QStringLiteral("cancelled") : e.message();
    }
}

QCoro::Task<QString> siteGet(DanmuHttpClient *client, QUrl url) {
    const HttpResult result = co_await client->get(url);
    co_return result.errorText == DanmuHttpClient::kLeavingText ? QStringLiteral("cancelled") : result.errorText;
}

QCoro::Task<QString> releaseCheck(UpdateCheckService *updates) {
    const auto release = co_await updates->check();
    co_return !release && updates->failed() ? QStringLiteral("cancelled") : QStringLiteral("answered");
}

QCoro::Task<QString> anHour() {
    co_await Clock::system()->delay(std::chrono::hours(1));
    co_return QStringLiteral("cancelled");
}

struct Case {
    const char *what;
    std::function<QCoro::Task<QString>(Stands &)> start;
    // The work is under way: its request reached the stand-in (or it waits).
    std::function<bool(Stands &)> underWay;
    // Requests the stand-ins saw of this kind.
    std::function<int(Stands &)> seen;
};

class ProgramExitTest : public ::testing::Test {
protected:
    void TearDown() override { ProgramExit::resetForTesting(); }
};

TEST_F(ProgramExitTest, LeavingEndsWhatIsUnderWayAndRefusesWhatComesAfter) {
    const std::vector<Case> cases{
        {"a request waiting for its answer", [](Stands &s) { return embyCall(s.api->getUserViews()); },
         [](Stands &s) { return !s.emby.requestsTo("GET", QStringLiteral("/Users/*/Views")).isEmpty(); },
         [](Stands &s) { return int(s.emby.requestsTo("GET", QStringLiteral("/Users/*/Views")).size()); }},
        {"a request waiting to be sent again", [](Stands &s) { return embyCall(s.api->getPublicSystemInfo()); },
         [](Stands &s) { return s.logs.count(QStringLiteral("1/3")) > 0; },
         [](Stands &s) { return int(s.emby.requestsTo("GET", QStringLiteral("/System/Info/Public")).size()); }},
        {"a comment site's request", [](Stands &s) { return siteGet(&s.sites, QUrl(s.site.baseUrl() + "/comments")); },
         [](Stands &s) { return s.siteRequests() > 0; }, [](Stands &s) { return s.siteRequests(); }},
        {"the release check", [](Stands &s) { return releaseCheck(s.updates.get()); },
         [](Stands &s) { return s.siteRequests() > 0; }, [](Stands &s) { return s.siteRequests(); }},
        {"a delay", [](Stands &) { return anHour(); }, [](Stands &) { return true; }, [](Stands &) { return 0; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Stands stands;
        const int requestsBefore = EmbyApi::requestsInFlight() + DanmuHttpClient::requestsInFlight();
        std::optional<QString> outcome;
        record(c.start(stands), &outcome);
        ASSERT_TRUE(waitUntil([&] { return c.underWay(stands); }));
        EXPECT_FALSE(outcome.has_value());

        EXPECT_TRUE(ProgramExit::settle());
        EXPECT_EQ(outcome, QStringLiteral("cancelled"));
        EXPECT_EQ(ProgramExit::workUnderWay(), 0);
        EXPECT_EQ(EmbyApi::requestsInFlight() + DanmuHttpClient::requestsInFlight(), requestsBefore);

        const int seen = c.seen(stands);
        std::optional<QString> later;
        record(c.start(stands), &later);
        ASSERT_TRUE(waitUntil([&] { return later.has_value(); }));
        EXPECT_EQ(later, QStringLiteral("cancelled"));
        EXPECT_EQ(c.seen(stands), seen);
        ProgramExit::resetForTesting();
    }
}

} // namespace
