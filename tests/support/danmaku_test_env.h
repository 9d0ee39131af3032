#pragma once

#include "core/danmu_api/danmu_api_service.h"
#include "core/providers/danmu_api_service_provider.h"
#include "core/settings/danmaku_settings.h"
#include "support/stub_http_server.h"

#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace noxa::test {

// Installs a fresh key-value store (an INI file in a temporary folder) as the
// comment settings store for the length of one test.
class DanmakuSettingsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        previous = DanmakuSettings::store();
        store = std::make_shared<QSettings>(dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
        DanmakuSettings::setStore(store);
    }
    void TearDown() override { DanmakuSettings::setStore(previous); }

    // Writes, throws the in-memory copy away and reads the file again, so a
    // test sees what a later run of the program would see.
    void reopen() {
        store->sync();
        store = std::make_shared<QSettings>(dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
        DanmakuSettings::setStore(store);
    }

    QTemporaryDir dir;
    std::shared_ptr<QSettings> store;
    // The store of the whole test run, put back afterwards.
    std::shared_ptr<QSettings> previous;
};

// The comment settings in a fresh store of their own for one scope; the
// store of the whole test run is put back after, even when a test ends early.
class ScopedDanmakuStore {
public:
    ScopedDanmakuStore() {
        DanmakuSettings::setStore(
            std::make_shared<QSettings>(m_dir.filePath(QStringLiteral("danmaku.ini")), QSettings::IniFormat));
    }
    ~ScopedDanmakuStore() { DanmakuSettings::setStore(m_previous); }
    ScopedDanmakuStore(const ScopedDanmakuStore &) = delete;
    ScopedDanmakuStore &operator=(const ScopedDanmakuStore &) = delete;

private:
    std::shared_ptr<QSettings> m_previous = DanmakuSettings::store();
    QTemporaryDir m_dir;
};

// Comments on, matched through a comment service that knows no show: every
// automatic match fails, and the comment panel is set to open when one does.
class CommentServiceWithoutShows {
public:
    CommentServiceWithoutShows() {
        overrideDanmuApiServiceProvider(std::make_shared<DanmuApiService>());
        DanmakuSettings::setCustomApiUrl(m_service.baseUrl());
        DanmakuSettings::setDanmakuSource(QStringLiteral("dandan"));
        DanmakuSettings::setEnabled(true);
        DanmakuSettings::setAutoOpenPanelOnFail(true);
    }
    ~CommentServiceWithoutShows() { overrideDanmuApiServiceProvider(nullptr); }
    CommentServiceWithoutShows(const CommentServiceWithoutShows &) = delete;
    CommentServiceWithoutShows &operator=(const CommentServiceWithoutShows &) = delete;

private:
    ScopedDanmakuStore m_store;
    StubHttpServer m_service{[](const StubRequest &) {
        return StubResponse::json({{"success", true}, {"animes", nlohmann::ordered_json::array()}});
    }};
};

} // namespace noxa::test
