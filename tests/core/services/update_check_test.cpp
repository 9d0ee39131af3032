/*
 * Checks how UpdateCheckService asks for the latest release and what it makes of the answer.
 * Settings in a temporary file point the service at a local stub server, and each test chooses the
 * answer the stub gives. A check ends in one of three ways: a release to offer, nothing to offer
 * because the installed version is the latest, or a failure. The result is therefore read from two
 * places, the returned release and failed(). Later tests cover how long a result is kept and which
 * pages may be opened.
 */
#include "core/services/update_check_service.h"

#include "support/coro_wait.h"
#include "support/stub_http_server.h"
#include "support/wait_until.h"

#include <QCoreApplication>
#include <QSettings>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

using namespace noxa;
using noxa::test::awaitTask;

namespace {

class UpdateCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The version that release tags are compared with; the expectations below depend on it
        // being 1.2.3.
        QCoreApplication::setApplicationVersion("1.2.3");
        settings = std::make_shared<QSettings>(dir.filePath("s.ini"), QSettings::IniFormat);
        settings->setValue(UpdateCheckService::kHostKey, stub.baseUrl());
        settings->setValue(UpdateCheckService::kOwnerKey, "someone");
        // The space shows that the name is passed on as it is and stays one part of the path.
        settings->setValue(UpdateCheckService::kRepoKey, "player app");
    }
    // A short time-out only where the answer is to miss it: a loaded machine
    // may take longer than that for an answer that comes at once.
    std::optional<LatestRelease> checkWith(test::StubResponse answer, bool *failed = nullptr, int timeoutMs = 0) {
        stub.setHandler([answer](const test::StubRequest &) { return answer; });
        // A new service for each call, so that no result of an earlier check can be reused.
        UpdateCheckService service(settings);
        if (timeoutMs > 0)
            service.setTimeoutMs(timeoutMs);
        // Once the check has ended, failed() tells an empty result that means "up to date" from
        // one that means the check went wrong.
        auto found = awaitTask(service.check());
        if (failed)
            *failed = service.failed();
        return found;
    }
    // Static, so that stub handlers can call it without capturing the fixture.
    static nlohmann::ordered_json release(const std::string &tag) {
        return {{"tag_name", tag}, {"html_url", "https://github.com/someone/player/releases/" + tag}, {"body", "Notes"}};
    }

    QTemporaryDir dir;
    std::shared_ptr<QSettings> settings;
    test::StubHttpServer stub;
};

TEST_F(UpdateCheckTest, AsksTheConfiguredRepositoryWithItsOwnHeaders) {
    const auto found = checkWith(test::StubResponse::json(release("v1.3.0")));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->tagName, "v1.3.0");
    EXPECT_EQ(found->body, "Notes");
    ASSERT_EQ(stub.requests().size(), 1);
    const auto &r = stub.requests().first();
    EXPECT_EQ(r.path, "/repos/someone/player app/releases/latest");
    EXPECT_EQ(r.header("User-Agent"), "Noxa");
    EXPECT_EQ(r.header("Accept"), "application/json");
    // The release site is not the media server, so the sign-in token must not be sent to it.
    EXPECT_TRUE(r.header("X-Emby-Token").isEmpty());
}

// Only an answer naming the installed version means "up to date"; every
// other answer that offers nothing is a failed check.
TEST_F(UpdateCheckTest, AnswersThatOfferNothing) {
    struct Case {
        const char *what;
        test::StubResponse answer;
        bool failed;
    };
    // The rows with 403 and with too large an answer carry v9.0.0, which would be offered if the
    // status or the size were ignored. The large one is built by cutting the closing brace off a
    // good answer, adding a "pad" member of kMaxAnswerBytes characters and closing it again, so it
    // is valid JSON and only its length is wrong.
    const Case cases[] = {
        {"same version with v", test::StubResponse::json(release("v1.2.3")), false},
        {"same version", test::StubResponse::json(release("1.2.3")), false},
        {"403", test::StubResponse::json(release("v9.0.0"), 403), true},
        {"404", test::StubResponse::json({{"message", "Not Found"}}, 404), true},
        {"no page", test::StubResponse::json({{"tag_name", "v2.0.0"}}), true},
        {"empty tag", test::StubResponse::json({{"tag_name", "  "}, {"html_url", "https://github.com/x"}}), true},
        {"json null", test::StubResponse::bytes("null"), true},
        {"not an object", test::StubResponse::bytes("[1,2]"), true},
        {"tag of another type", test::StubResponse::json({{"tag_name", 2}, {"html_url", "https://github.com/x"}}), true},
        {"not json", test::StubResponse::bytes("<html>"), true},
        {"bad utf-8", test::StubResponse::bytes("{\"tag_name\":\"v2\xff\",\"html_url\":\"https://github.com/x\"}"), true},
        {"deep nesting", test::StubResponse::bytes(QByteArray(5000, '[') + QByteArray(5000, ']')), true},
        {"over the size limit",
         test::StubResponse::bytes(QByteArray::fromStdString(release("v9.0.0").dump()).chopped(1) + ", \"pad\": \"" +
                                   QByteArray(UpdateCheckService::kMaxAnswerBytes, 'x') + "\"}"),
         true},
    };
    for (const Case &c : cases) {
        // Starts as the opposite of what is expected, so a flag that is never written makes the
        // test fail.
        bool failed = !c.failed;
        EXPECT_FALSE(checkWith(c.answer, &failed)) << c.what;
        EXPECT_EQ(failed, c.failed) << c.what;
    }
}

TEST_F(UpdateCheckTest, NoNetworkIsAFailedCheck) {
    // Listening for a moment gets a free port from the system; once it is closed again, a
    // connection to it finds nobody there.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    settings->setValue(UpdateCheckService::kHostKey, QStringLiteral("http://127.0.0.1:%1").arg(port));
    UpdateCheckService service(settings);
    EXPECT_FALSE(awaitTask(service.check()));
    EXPECT_TRUE(service.failed());
    // The next check that gets an answer clears it.
    settings->setValue(UpdateCheckService::kHostKey, stub.baseUrl());
    stub.setHandler([](const test::StubRequest &) { return test::StubResponse::json(release("v1.2.3")); });
    // The same service is asked again. The answer names the installed version, so there is still
    // no release, but the failure is gone.
    EXPECT_FALSE(awaitTask(service.recheck()));
    EXPECT_FALSE(service.failed());
}

// Tags are compared for being different, not for being newer. A leading lower-case "v" is ignored,
// so v1.2.3 equals 1.2.3, while "V1.2.3" counts as another tag.
TEST_F(UpdateCheckTest, AnyOtherTagIsOfferedEvenAnOlderOne) {
    EXPECT_TRUE(checkWith(test::StubResponse::json(release("1.2.2"))));
    EXPECT_TRUE(checkWith(test::StubResponse::json(release("1.2")))) << "1.2 differs from 1.2.3";
    EXPECT_TRUE(checkWith(test::StubResponse::json(release("V1.2.3")))) << "an upper-case V stays";
}

TEST_F(UpdateCheckTest, SlowAnswerTimesOutToAFailedCheck) {
    auto slow = test::StubResponse::json(release("v2.0.0"));
    // The answer comes well after the 500 ms time-out given below. It names a newer version, so if
    // it were waited for, the check would offer a release.
    slow.delayMs = 3000;
    bool failed = false;
    EXPECT_FALSE(checkWith(slow, &failed, 500));
    EXPECT_TRUE(failed);
}

TEST_F(UpdateCheckTest, FirstResultStaysUntilInvalidated) {
    stub.setHandler([](const test::StubRequest &) { return test::StubResponse::json(release("v2.0.0")); });
    UpdateCheckService service(settings);
    service.ensureChecked();
    ASSERT_TRUE(noxa::testing::waitUntil([&] { return service.hasRelease(); }, 30000));
    // A result is already there, so this call must not send a second request.
    service.ensureChecked();
    EXPECT_EQ(stub.requests().size(), 1);
    // Drops the release at once and starts the next check by itself: the count reaches 2 without
    // another ensureChecked().
    service.invalidate();
    EXPECT_FALSE(service.hasRelease());
    // Relies on loading() being true as soon as invalidate() returns; otherwise the wait would be
    // over before the answer is in.
    ASSERT_TRUE(noxa::testing::waitUntil([&] { return !service.loading(); }, 30000));
    EXPECT_EQ(stub.requests().size(), 2);
    EXPECT_TRUE(service.hasRelease());
}

TEST_F(UpdateCheckTest, DownloadOpensOnlyHttpsPagesOnTheReleaseSite) {
    UpdateCheckService service(settings);
    struct Case {
        const char *url;
        bool allowed;
    };
    // The host has to match as a whole, ignoring case, so the right name as the start of a longer
    // host or inside the path is not enough. Plain http, other schemes, a user name in the address
    // and an empty address are refused.
    const Case cases[] = {
        {"https://github.com/someone/player/releases/v2", true},
        {"https://GitHub.com/someone/player/releases/v2", true},
        {"http://github.com/someone/player/releases/v2", false},
        {"https://github.com.evil.example/x", false},
        {"https://evil.example/github.com", false},
        {"https://user@github.com/x", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(service.isAllowedDownload(c.url), c.allowed) << c.url;

    QList<QUrl> opened;
    stub.setHandler([](const test::StubRequest &) {
        auto r = release("v2.0.0");
        // The release itself is good and gets offered; only its page address uses http, so the
        // refusal has to come when the page is opened.
        r["html_url"] = "http://github.com/someone/player/releases/v2.0.0";
        return test::StubResponse::json(r);
    });
    // Takes the place of the real opener, so the test records addresses and no browser starts.
    service.setUrlOpener([&](const QUrl &u) { opened.append(u); return true; });
    ASSERT_TRUE(awaitTask(service.check()));
    // A non-empty return tells that the page was not opened, and the opener must not have been
    // called.
    EXPECT_FALSE(service.openReleasePage().isEmpty());
    EXPECT_TRUE(opened.isEmpty());
}

} // namespace
