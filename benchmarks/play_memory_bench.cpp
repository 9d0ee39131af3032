// Resident memory over many plays of one episode from its detail page, with
// comments on: the whole program's window (Main.qml, desktop form) on an X
// server, signed in to the stand-in server, which serves a real ffmpeg-made
// stream; a comment service stand-in answers the automatic match with a few
// thousand comments. Each round: Tab to Play and Enter, play until the
// comments move for `seconds`, Escape back to the detail page, and read the
// process's memory once the player page is gone and the window has settled.
//
//   xvfb-run -a -s "-screen 0 1280x800x24" build/benchmarks/play_memory_bench [plays] [seconds]
//   NOXA_PLAY_MEMORY_BUSY=n   n busy processes beside it (`yes > /dev/null`), ended with the run
//   NOXA_PLAY_MEMORY_UNTUNED=1  the allocator's thresholds left as glibc has them
//   NOXA_PLAY_MEMORY_TRIM=1   also prints RSS after malloc_trim(0) at each leave (what the
//                             allocator held free); NOXA_PLAY_MEMORY_SMAPS=dir keeps each leave's
//                             /proc/self/smaps there
//
// Prints, per play, VmRSS before the play, while playing and after the leave,
// the heap in use (mallinfo2) and how many objects of the player's kinds are
// alive; then the growth from the second play's leave to the last. The figure
// to quote is that growth: RSS, not time.

#include "support/danmaku_test_env.h"
#include "support/keys_pages_walk.h"
#include "support/stub_http_server.h"

#include "core/danmu_api/danmu_api_service.h"
#include "core/providers/danmu_api_service_provider.h"
#include "core/settings/danmaku_settings.h"
#include "core/utils/heap_release.h"
#include "features/player/danmaku_player_helper.h"
#include "features/player/mpv_engine.h"
#include "features/player/player_page.h"

#include <QFile>
#include <QGuiApplication>
#include <QPointer>
#include <QProcess>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_set>
#include <vector>

#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(NoxaPlugin)

// Qt's hooks for tools that follow objects (QtCore exports the table): every
// QObject made and destroyed in the process passes through them, so what a
// play leaves alive can be counted by class.
extern "C" Q_DECL_IMPORT quintptr qtHookData[];

namespace {
enum HookIndex { AddQObject = 3, RemoveQObject = 4 };
std::mutex g_objectsMutex;
std::unordered_set<QObject *> *g_objects = nullptr;
void objectAdded(QObject *o) {
    std::lock_guard lock(g_objectsMutex);
    g_objects->insert(o);
}
void objectRemoved(QObject *o) {
    std::lock_guard lock(g_objectsMutex);
    g_objects->erase(o);
}
std::map<std::string, int> objectsByClass() {
    std::map<std::string, int> counts;
    std::lock_guard lock(g_objectsMutex);
    for (QObject *o : *g_objects)
        ++counts[o->metaObject()->className()];
    return counts;
}
int objectCount() {
    std::lock_guard lock(g_objectsMutex);
    return int(g_objects->size());
}
} // namespace

namespace noxa::test {
namespace {

int g_plays = 22;
int g_seconds = 15;

double statusMiB(const char *field) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}
double rssMiB() { return statusMiB("VmRSS:"); }

// Resident memory by kind of mapping: the main heap (brk), other anonymous
// memory (the allocator's thread arenas, big blocks, thread stacks, the GL
// driver's own), and mapped files.
struct Resident {
    double heap = 0, anonymous = 0, files = 0;
};
Resident residentByKind() {
    Resident r;
    QFile f(QStringLiteral("/proc/self/smaps"));
    if (!f.open(QIODevice::ReadOnly))
        return r;
    double *into = nullptr;
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.isEmpty())
            continue;
        if (line.startsWith("Rss:")) {
            if (into)
                *into += line.mid(4).trimmed().split(' ').value(0).toDouble() / 1024.0;
            continue;
        }
        const QList<QByteArray> parts = line.simplified().split(' ');
        // A mapping's first line: "start-end perms offset dev inode [path]".
        if (parts.size() >= 5 && parts[0].contains('-') && !parts[0].endsWith(':')) {
            const QByteArray path = parts.value(5);
            into = path == "[heap]" ? &r.heap : path.isEmpty() || path.startsWith('[') ? &r.anonymous : &r.files;
        }
    }
    return r;
}
double heapMiB() { return double(mallinfo2().uordblks) / (1024.0 * 1024.0); }
double loadAverage() {
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? f.readAll().split(' ').value(0).toDouble() : 0;
}

using Json = nlohmann::ordered_json;

// A comment service that knows every show: one anime of twelve episodes, each
// with `perEpisode` comments spread over two minutes, in the mixed scripts and
// colours a real episode has (each text drawn once and kept while on screen).
Json serviceComments(int episode, int perEpisode) {
    Json comments = Json::array();
    static const char *const kWords[] = {"来了", "前方高能", "好耶", "草", "すごい", "ㅋㅋㅋ", "nice", "泪目", "名场面", "awsl"};
    for (int i = 0; i < perEpisode; ++i) {
        const int mode = i % 11 == 3 ? 5 : i % 13 == 5 ? 4 : 1;
        const char *colour = i % 5 == 0 ? "16763904" : i % 7 == 0 ? "65535" : "16777215";
        const double at = 0.3 + (i * 120.0) / perEpisode;
        comments.push_back({{"cid", i},
                            {"p", std::to_string(at) + "," + std::to_string(mode) + ",25," + colour},
                            {"m", "第" + std::to_string(episode) + "话 " + kWords[i % 10] + " " + std::to_string(i)}});
    }
    return comments;
}

class PlayMemory : public KeysPagesWalkTest {
public:
    // The program's waits in real time, as a user meets them.
    PlayMemory() { fixture.clock = std::make_shared<ScaledClock>(1); }

protected:
    void TearDown() override {
        for (QProcess *p : busy) {
            p->terminate();
            if (!p->waitForFinished(5000)) {
                p->kill();
                p->waitForFinished(5000);
            }
            delete p;
        }
        busy.clear();
        overrideDanmuApiServiceProvider(std::make_shared<DanmuApiService>());
        KeysPagesWalkTest::TearDown();
    }

    void startBusy(int n) {
        for (int i = 0; i < n; ++i) {
            auto *p = new QProcess;
            p->setStandardOutputFile(QProcess::nullDevice());
            // Bounded: a run that dies leaves nothing spinning for long.
            // `timeout` passes its SIGTERM on to `yes` (a SIGKILL would not).
            p->start(QStringLiteral("timeout"), {QStringLiteral("3600"), QStringLiteral("yes")});
            busy.push_back(p);
        }
    }

    void commentsOn() {
        service.setHandler([](const StubRequest &r) {
            if (r.path.endsWith(QStringLiteral("/search/episodes"))) {
                Json episodes = Json::array();
                for (int i = 1; i <= 12; ++i)
                    episodes.push_back({{"episodeId", 7000 + i}, {"episodeTitle", "第" + std::to_string(i) + "话"},
                                        {"episodeNumber", i}});
                return StubResponse::json({{"success", true},
                                           {"animes", Json::array({{{"animeId", 1},
                                                                    {"animeTitle", "Stand-in Show"},
                                                                    {"typeDescription", "TV动画"},
                                                                    {"episodes", episodes}}})}});
            }
            const int episode = r.path.section(QLatin1Char('/'), -1).toInt() - 7000;
            const Json comments = serviceComments(episode, 3000);
            return StubResponse::json({{"count", comments.size()}, {"comments", comments}});
        });
        overrideDanmuApiServiceProvider(std::make_shared<DanmuApiService>());
        DanmakuSettings::setCustomApiUrl(service.baseUrl());
        DanmakuSettings::setDanmakuSource(QStringLiteral("dandan"));
        DanmakuSettings::setEnabled(true);
        DanmakuSettings::setAutoOpenPanelOnFail(false);
    }

    static PlayerPage *controllerOf(QQuickItem *ui) {
        for (QQuickItem *p = ui; p; p = p->parentItem())
            if (auto *page = qobject_cast<PlayerPage *>(p->property("controller").value<QObject *>()))
                return page;
        return nullptr;
    }

    // Objects under the window's root item and the window itself: a page or
    // layer that outlives its leave stays counted here.
    int objectsInWindow() const { return int(view->findChildren<QObject *>().size()); }

    struct Play {
        double before = 0, playing = 0, after = 0, heap = 0, load = 0, trimmed = 0;
        Resident kinds;
        int comments = 0, objects = 0, pages = 0, allObjects = 0;
    };

    StubHttpServer service;
    std::vector<QProcess *> busy;
};

TEST_F(PlayMemory, PlaysOfOneEpisode) {
    startBusy(qEnvironmentVariableIntValue("NOXA_PLAY_MEMORY_BUSY"));
    openWindow(KeysForm::Desktop);
    serveTheMovie();
    commentsOn();
    ASSERT_TRUE(fromHome("myMediaCard_lib-shows", "libraryPage"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return item(QStringLiteral("libraryCard_series-1")) != nullptr; }, 30000));
    ASSERT_TRUE(detailFrom("libraryCard_series-1", "episodeCard_0"));
    // The first episode in the page's place; its Play plays it.
    ASSERT_TRUE(choose(QStringLiteral("episodeCard_0")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return item(QStringLiteral("detailPlayButton")) != nullptr; }, 30000));
    QTest::qWait(2000);

    std::printf("play  load  rss-before  rss-playing  rss-after  heap-after  comments  window-objects  qobjects  live-pages"
                "  brk-rss  anon-rss  file-rss  rss-trimmed  threads  engines\n");
    std::map<std::string, int> classesAfterSecond;
    std::vector<Play> plays;
    for (int n = 1; n <= g_plays; ++n) {
        Play p;
        p.before = rssMiB();
        ASSERT_TRUE(choose(QStringLiteral("detailPlayButton"))) << "play " << n;
        QQuickItem *ui = page(QStringLiteral("playerUi"));
        ASSERT_TRUE(ui) << "play " << n;
        QPointer<PlayerPage> player = controllerOf(ui);
        ASSERT_TRUE(player);
        ASSERT_TRUE(QTest::qWaitFor([&] { return player && player->isPlaying(); }, 120000)) << "play " << n;
        auto *helper = qobject_cast<PlayerDanmakuHelper *>(player->danmakuHelperObject());
        ASSERT_TRUE(helper);
        ASSERT_TRUE(QTest::qWaitFor([&] { return player && helper && helper->totalCount() > 0; }, 60000))
            << "no comments on play " << n;
        p.comments = helper->totalCount();
        const double from = player->positionMs();
        (void)QTest::qWaitFor([&] { return !player || player->positionMs() >= from + g_seconds * 1000.0; },
                              g_seconds * 4000);
        p.playing = rssMiB();
        walker->escape();
        ASSERT_TRUE(QTest::qWaitFor([&] { return PlayerPage::openPages().isEmpty() && !player; }, 60000))
            << "the player outlived its leave on play " << n;
        ASSERT_TRUE(page(QStringLiteral("detailPage"))) << "play " << n;
        // What the leave lets go goes by deferred deletes and the engine's
        // own threads: give them a moment, as a user reading the page does.
        QTest::qWait(3000);
        p.after = rssMiB();
        p.heap = heapMiB();
        p.kinds = residentByKind();
        // Diagnosis: what the allocator holds free but resident.
        if (qEnvironmentVariableIntValue("NOXA_PLAY_MEMORY_TRIM")) {
            malloc_trim(0);
            p.trimmed = rssMiB();
        }
        p.load = loadAverage();
        p.objects = objectsInWindow();
        p.pages = int(PlayerPage::openPages().size());
        p.allObjects = objectCount();
        if (n == 2)
            classesAfterSecond = objectsByClass();
        // Diagnosis: the process's mappings after each leave, to compare.
        if (const QString dir = qEnvironmentVariable("NOXA_PLAY_MEMORY_SMAPS"); !dir.isEmpty())
            QFile::copy(QStringLiteral("/proc/self/smaps"), dir + QStringLiteral("/smaps-%1").arg(n));
        plays.push_back(p);
        std::printf("%4d  %4.1f  %10.1f  %11.1f  %9.1f  %10.1f  %8d  %14d  %8d  %10d  %7.1f  %8.1f  %8.1f  %11.1f  %7d  %7d\n", n,
                    p.load, p.before, p.playing, p.after, p.heap, p.comments, p.objects, p.allObjects, p.pages,
                    p.kinds.heap, p.kinds.anonymous, p.kinds.files, p.trimmed, int(statusMiB("Threads:") * 1024.0), MpvHandle::alive());
        std::fflush(stdout);
    }
    if (plays.size() >= 3) {
        const Play &second = plays[1];
        const Play &last = plays.back();
        std::printf("\nafter the 1st play: %+.1f MiB RSS over the detail page before it\n", plays[0].after - plays[0].before);
        std::printf("from the 2nd play's leave to the %zuth: %+.1f MiB RSS, %+.1f MiB heap in use, %+d window objects "
                    "(%zu plays, load %.1f-%.1f)\n",
                    plays.size(), last.after - second.after, last.heap - second.heap, last.objects - second.objects,
                    plays.size() - 2, std::min_element(plays.begin(), plays.end(), [](auto &a, auto &b) { return a.load < b.load; })->load,
                    std::max_element(plays.begin(), plays.end(), [](auto &a, auto &b) { return a.load < b.load; })->load);
        // The kinds of object that grew over those plays: what a play keeps.
        std::vector<std::pair<int, std::string>> grown;
        for (const auto &[name, count] : objectsByClass())
            if (const int more = count - classesAfterSecond[name]; more > 0)
                grown.emplace_back(more, name);
        std::sort(grown.rbegin(), grown.rend());
        std::printf("objects alive now and not after the 2nd play, by class (%+d in all):\n",
                    plays.back().allObjects - plays[1].allObjects);
        for (size_t i = 0; i < grown.size() && i < 30; ++i)
            std::printf("  %+5d  %s\n", grown[i].first, grown[i].second.c_str());
    }
}

} // namespace
} // namespace noxa::test

int main(int argc, char **argv) {
    g_objects = new std::unordered_set<QObject *>;
    qtHookData[AddQObject] = reinterpret_cast<quintptr>(&objectAdded);
    qtHookData[RemoveQObject] = reinterpret_cast<quintptr>(&objectRemoved);
    ::testing::InitGoogleTest(&argc, argv);
    int positional = 0;
    for (int i = 1; i < argc; ++i) {
        if (argv[i][0] == '-')
            continue;
        (positional++ == 0 ? noxa::test::g_plays : noxa::test::g_seconds) = std::atoi(argv[i]);
    }
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fprintf(stderr, "needs an X server: xvfb-run -a -s \"-screen 0 1280x800x24\" %s\n", argv[0]);
        return 2;
    }
    // The allocator as the program sets it (NOXA_PLAY_MEMORY_UNTUNED=1: as
    // glibc leaves it, to compare).
    if (!qEnvironmentVariableIntValue("NOXA_PLAY_MEMORY_UNTUNED"))
        noxa::tuneHeapForLongSessions();
    QStandardPaths::setTestModeEnabled(true);
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    QGuiApplication app(argc, argv);
    QGuiApplication::setOrganizationName(QStringLiteral("NoxaBench"));
    QGuiApplication::setApplicationName(QStringLiteral("noxa-play-memory"));
    QTemporaryDir settingsDir;
    for (const auto format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, settingsDir.path());
    auto danmakuStore = std::make_shared<QSettings>(settingsDir.filePath(QStringLiteral("danmaku.ini")),
                                                    QSettings::IniFormat);
    noxa::DanmakuSettings::setStore(danmakuStore);
    return RUN_ALL_TESTS();
}
