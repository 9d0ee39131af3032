#pragma once

#include "core/api/emby_api.h"
#include "core/l10n/app_localizations.h"
#include "core/logging/app_logger.h"
#include "support/coro_wait.h"
#include "support/emby_fixtures.h"
#include "support/fake_emby_server.h"

#include <QCoroTask>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace noxa::test {

template <typename T>
T run(QCoro::Task<T> task) {
    return awaitTask(std::move(task));
}

// Captures every printed log line while it lives.
struct LogCapture {
    QStringList lines;
    LogCapture() {
        AppLogger::setOutputForTesting([this](const QString &line) { lines.append(line); });
    }
    ~LogCapture() { AppLogger::setOutputForTesting({}); }
    bool contains(const QString &text) const {
        for (const auto &l : lines) {
            if (l.contains(text))
                return true;
        }
        return false;
    }
};

// The Chinese text table while it lives: the client's messages in the wording
// the Chinese interface shows, which the tests compare with.
struct ChineseTexts {
    Translations table;
    ChineseTexts() { EXPECT_TRUE(table.apply(QStringLiteral("zh"))); }
};

// A client pointed at a fresh stand-in server whose waits run 1000× faster.
class ApiTest : public ::testing::Test {
protected:
    ApiTest() {
        EmbyApiOptions options;
        options.clock = std::make_shared<ScaledClock>(1000);
        options.receiveTimeout = std::chrono::milliseconds(2000);
        api = std::make_unique<EmbyApi>(QStringLiteral("device-1"), QStringLiteral("Test Device"), server.origin(),
                                        options);
    }

    void signIn() {
        api->accessToken = QString::fromLatin1(fixtures::kToken);
        api->userId = QString::fromLatin1(fixtures::kUserId);
    }

    template <typename T>
    EmbyException expectEmbyError(QCoro::Task<T> task) {
        try {
            awaitTask(std::move(task));
        } catch (const EmbyException &e) {
            return e;
        }
        ADD_FAILURE() << "expected an EmbyException";
        return EmbyException(QString());
    }

    FakeEmbyServer server;
    std::unique_ptr<EmbyApi> api;
};

inline QStringList keysOf(const Json &obj) {
    QStringList keys;
    for (auto it = obj.begin(); it != obj.end(); ++it)
        keys.append(QString::fromStdString(it.key()));
    return keys;
}

} // namespace noxa::test
