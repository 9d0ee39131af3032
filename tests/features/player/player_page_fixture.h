#pragma once

#include "core/services/playback_info_prefetch_service.h"
#include "core/settings/playback_settings.h"
#include "features/player/player_page.h"

#include "fake_player_parts.h"
#include "support/app_fixture.h"

#include <QPointer>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace noxa::test {

// One player page over the scripted engine and the recording server, with its
// own settings file and state records. Tests set `prefetched`, `prefetch` or
// `connectRemote` before `open` when they need them.
class PlayerPageFixture : public ::testing::Test {
protected:
    explicit PlayerPageFixture(PlaybackInfo info) : m_info(std::move(info)) {}

    void SetUp() override {
        server = std::make_shared<FakeServer>();
        server->info = m_info;
        settings = std::make_unique<QSettings>(dir.filePath("s.ini"), QSettings::IniFormat);
        PlaybackSettingsStore::resetForTesting();
        PlaybackSettingsStore::init(settings.get());
    }
    void TearDown() override {
        delete page.data();
        // Let the detached release finish.
        QTest::qWait(20);
        // A page that closes reports it; the requests end before the test does.
        waitForRequestsToEnd();
        PlaybackSettingsStore::resetForTesting();
    }

    void open(std::optional<qint64> startTicks = std::nullopt, QString itemId = QStringLiteral("item1"),
              std::optional<QString> seriesId = std::nullopt) {
        PlayerPage::Params params;
        params.itemId = itemId;
        params.startPositionTicks = startTicks;
        params.seriesId = seriesId;
        params.item.id = itemId;
        params.item.seriesId = seriesId;
        params.item.name = QStringLiteral("Big Buck");
        params.item.type = seriesId ? QStringLiteral("Episode") : QStringLiteral("Movie");
        params.prefetchedPlaybackInfo = prefetched;
        PlayerPage::Services services;
        services.createEngine = [this] {
            auto e = std::make_unique<FakeEngine>(&journal);
            engine = e.get();
            return e;
        };
        services.server = server;
        services.state = &states;
        services.clock = clock;
        services.toast = [this](PlayerToastKind, const QString &text, const QString &) { toasts << text; };
        services.connectRemoteCommands = connectRemote;
        services.prefetch = prefetch;
        page = new PlayerPage(std::move(params), std::move(services));
        QObject::connect(page, &PlayerPage::closeRequested, page, [this] {
            ++closes;
            page->deleteLater(); // the navigator pops the route
        });
    }

    // Generous: the whole suite runs in parallel on a loaded machine.
    bool waitFor(const std::function<bool()> &f, int ms = 30000) { return QTest::qWaitFor(f, ms); }
    bool opened() { return page && page->mainLayer() == PlayerPage::PlayerUi; }

    QTemporaryDir dir;
    std::unique_ptr<QSettings> settings;
    std::shared_ptr<FakeServer> server;
    std::shared_ptr<ScaledClock> clock = std::make_shared<ScaledClock>(50);
    PlayerStateScope states;
    QPointer<PlayerPage> page;
    FakeEngine *engine = nullptr;
    QStringList journal;
    QStringList toasts;
    int closes = 0;
    std::function<QList<QMetaObject::Connection>(PlayerRemoteCommandController *)> connectRemote;
    std::shared_ptr<PendingPlaybackInfo> prefetched;
    QPointer<PlaybackInfoPrefetchService> prefetch;

private:
    PlaybackInfo m_info;
};

} // namespace noxa::test
