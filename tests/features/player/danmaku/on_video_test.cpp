#include "core/danmu_api/danmu_api_service.h"
#include "core/providers/danmu_api_service_provider.h"
#include "core/settings/danmaku_settings.h"
#include "features/player/danmaku_controller.h"
#include "features/player/danmaku_engine_controller.h"
#include "features/player/danmaku_player_helper.h"
#include "features/player/scroll_stage/danmaku_composer.h"
#include "features/player/scroll_stage/danmaku_screen.h"
#include "support/bilibili_stand_in.h"
#include "support/danmaku_test_env.h"
#include "support/player_harness.h"
#include "support/stub_http_server.h"

#include <QImage>
#include <QPointer>
#include <QProcess>
#include <QQuickItem>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

using namespace noxa;
using namespace noxa::test;
using Json = nlohmann::ordered_json;

namespace noxa::test {
std::shared_ptr<DanmuApiService> bilibiliOnlyRegistry();
}

namespace {

template <typename T>
T *findItem(QQuickItem *root, const char *objectName) {
    if (!root)
        return nullptr;
    if (auto *hit = qobject_cast<T *>(root); hit && root->objectName() == QLatin1String(objectName))
        return hit;
    for (QQuickItem *child : root->childItems())
        if (T *found = findItem<T>(child, objectName))
            return found;
    return nullptr;
}

// The comment service's stand-in: one film matched, `count` comments made by `comment`.
template <typename Make>
StubResponse commentServiceAnswer(const StubRequest &r, int count, Make comment) {
    if (r.path.endsWith(QStringLiteral("/search/episodes")))
        return StubResponse::json(
            {{"success", true},
             {"animes", Json::array({{{"animeId", 1},
                                      {"animeTitle", "Stand-in Movie"},
                                      {"typeDescription", "Movie"},
                                      {"episodes", Json::array({{{"episodeId", 77}, {"episodeTitle", "Film"}}})}}})}});
    Json comments = Json::array();
    for (int i = 0; i < count; ++i)
        comments.push_back(comment(i));
    return StubResponse::json({{"count", comments.size()}, {"comments", comments}});
}

// The player with the real engine on the Emby stand-in, its comments matched
// automatically in one source mode against the stand-ins of the comment
// service and of the site.
class CommentsOnVideoTest : public DanmakuSettingsFixture, public ::testing::WithParamInterface<const char *> {
protected:
    void SetUp() override {
        DanmakuSettingsFixture::SetUp();
        DanmakuSettings::setDanmakuSource(QString::fromLatin1(GetParam()));
        DanmakuSettings::setAutoOpenPanelOnFail(false);

        service.setHandler([](const StubRequest &r) {
            return commentServiceAnswer(r, 40, [](int i) {
                return Json{{"cid", i},
                            {"p", std::to_string(0.5 + i * 0.5) + "," + (i % 10 == 3 ? "5" : "1") + ",25," +
                                      (i % 4 ? "16777215" : "16763904") + ",0,0,[dandan]"},
                            {"m", "service " + std::to_string(i) + " 弹幕来了"}};
            });
        });
        DanmakuSettings::setCustomApiUrl(service.baseUrl());

        site = std::make_unique<BilibiliStandIn>();
        site->hits["media_ft"] = Json::array({{{"season_id", 9},
                                               {"title", "Stand-in Movie"},
                                               {"season_type_name", "电影"},
                                               {"ep_size", 1}}});
        site->seasons["9"] = Json::array({{{"aid", 1}, {"cid", 2}, {"id", 3}, {"title", "正片"}, {"duration", 30000}}});
        std::vector<BiliElem> elems;
        for (int i = 0; i < 40; ++i)
            elems.push_back(BiliElem{1000 + i, 500 + i * 500, i % 10 == 7 ? 4 : 1, 25, 0xFFFFFF, "u",
                                     "site " + QByteArray::number(i) + " 字幕组辛苦了", 0, 0, ""});
        site->segments[1] = elems;

        overrideDanmuApiServiceProvider(bilibiliOnlyRegistry());
    }
    void TearDown() override {
        overrideDanmuApiServiceProvider(std::make_shared<DanmuApiService>());
        site.reset();
        DanmakuSettingsFixture::TearDown();
    }

    StubHttpServer service;
    std::unique_ptr<BilibiliStandIn> site;
};

} // namespace

TEST_P(CommentsOnVideoTest, MatchedCommentsMoveOverThePlayingVideo) {
    PlayerHarness h(30);
    if (!h.ready())
        GTEST_SKIP() << "ffmpeg is not available";
    h.loopFilm = true; // its comments keep coming however long a loaded machine takes
    QPointer<PlayerPage> page = h.open(std::nullopt);
    ASSERT_TRUE(page);
    auto *helper = qobject_cast<PlayerDanmakuHelper *>(page->danmakuHelperObject());
    ASSERT_TRUE(helper);
    ASSERT_TRUE(QTest::qWaitFor([&] { return helper->totalCount() == 40; }, PlayerHarness::kStartMs))
        << helper->errorMessage().toStdString();
    const QString expected = QString::fromLatin1(GetParam()) == QLatin1String("dandan") ? QStringLiteral("service")
                                                                                        : QStringLiteral("site");
    EXPECT_EQ(helper->matchedSource().isEmpty(), false);

    DanmakuScreen *canvas = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (canvas = findItem<DanmakuScreen>(h.view->contentItem(), "danmaku_screen")) != nullptr; }, 30000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return canvas->itemCount() >= 3; }, 30000));
    for (const QString &text : canvas->texts())
        EXPECT_TRUE(text.startsWith(expected)) << text.toStdString();

    // They move: a scrolling comment's left edge goes down frame by frame.
    const auto before = canvas->snapshot();
    const auto movedOn = [&] {
        for (const auto &a : canvas->snapshot())
            for (const auto &b : before)
                if (a.text == b.text && a.type == DanmakuItemType::Scroll && a.rect.left() < b.rect.left())
                    return true;
        return false;
    };
    EXPECT_TRUE(QTest::qWaitFor(movedOn, 30000));

    // What a user sees: the frame holds the comments' pixels over the video.
    // The places are read right before the grab, with no frame in between.
    // On a slow machine a grab may come while the few comments of this film
    // are between screens: it is taken again until one holds comments.
    int bright = 0;
    const bool drawn = QTest::qWaitFor([&] {
        const auto placed = canvas->snapshot();
        if (placed.empty())
            return false;
        const QImage shot = h.view->grabWindow();
        if (shot.isNull())
            return false;
        if (qEnvironmentVariableIsSet("NOXA_DANMAKU_SHOT"))
            shot.save(qEnvironmentVariable("NOXA_DANMAKU_SHOT") + QLatin1Char('_') + QLatin1String(GetParam()) +
                      QStringLiteral(".png"));
        bright = 0;
        for (const auto &item : placed) {
            const QRect area = item.rect.toAlignedRect().intersected(QRect(QPoint(0, 0), shot.size()));
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x)
                    bright += qGray(shot.pixel(x, y)) > 200 ? 1 : 0;
        }
        return bright > 10;
    }, 60000);
    EXPECT_TRUE(drawn) << "comment text is drawn where the canvas placed it; bright pixels: " << bright;

    // The density wave counts the same comments; the switch takes them away.
    auto *wave = findItem<QQuickItem>(h.view->contentItem(), "danmakuEnergyBar");
    ASSERT_TRUE(wave);
    EXPECT_EQ(wave->property("total").toInt(), 40);
    EXPECT_TRUE(wave->property("hasData").toBool());

    helper->toggle();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !helper->enabled(); }, 30000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !findItem<DanmakuScreen>(h.view->contentItem(), "danmaku_screen"); }, 30000));
    helper->toggle();
    ASSERT_TRUE(QTest::qWaitFor([&] { return findItem<DanmakuScreen>(h.view->contentItem(), "danmaku_screen"); }, 30000));

    page->goBack();
    page->goBack();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.isNull(); }, 30000));
}

INSTANTIATE_TEST_SUITE_P(SourceModes, CommentsOnVideoTest, ::testing::Values("dandan", "local"));

namespace {

// White pixels in the places the canvas gives its comments. The stand-in's
// movie has no white (its colours all lack one channel), so they are the
// comments' text, white at the player's opacity (0.8) over any of them.
int whiteWhereCommentsAre(const std::vector<DanmakuScreen::Snapshot> &placed, const QImage &shot) {
    int white = 0;
    for (const auto &item : placed) {
        const QRect area = item.rect.toAlignedRect().intersected(QRect(QPoint(0, 0), shot.size()));
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                const QRgb p = shot.pixel(x, y);
                white += std::min({qRed(p), qGreen(p), qBlue(p)}) > 190 ? 1 : 0;
            }
    }
    return white;
}

// Waits for comments on the canvas and tells whether the frames draw them: a
// comment of the stand-in's text has hundreds of white pixels; a few frames
// are tried, as a user would see them.
::testing::AssertionResult drawnAfter(PlayerHarness &h, const char *how) {
    DanmakuScreen *canvas = nullptr;
    const bool placed = QTest::qWaitFor(
        [&] {
            canvas = findItem<DanmakuScreen>(h.view->contentItem(), "danmaku_screen");
            return canvas && canvas->itemCount() >= 2;
        },
        20000);
    if (!placed)
        return ::testing::AssertionFailure() << how << ": no comments came to the canvas";
    // Only comments wholly on the canvas count (one entering at the edge
    // shows a sliver); frames are tried until they show, as a user would
    // see them, for as long as a loaded machine may need.
    int best = 0;
    int shown = 0;
    const QRectF whole(0, 0, canvas->width(), canvas->height());
    (void)QTest::qWaitFor(
        [&] {
            auto items = canvas->snapshot();
            std::erase_if(items, [&](const auto &s) { return !whole.contains(s.rect); });
            if (items.empty())
                return false;
            const QImage shot = h.view->grabWindow();
            const int white = whiteWhereCommentsAre(items, shot);
            best = white;
            shown = int(items.size());
            return white >= 60 * shown;
        },
        20000);
    if (shown > 0 && best >= 60 * shown)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << how << ": " << best << " white pixels for " << shown
                                         << " comments on the canvas";
}

} // namespace

// Comments come back on screen after every way the player empties the
// canvas: a seek far back clears it, switching comments off and on makes a
// new one.
using CommentsRedrawnTest = CommentsOnVideoTest;

TEST_P(CommentsRedrawnTest, AfterASeekAndAfterSwitchingCommentsOffAndOn) {
    PlayerHarness h(30);
    if (!h.ready())
        GTEST_SKIP() << "ffmpeg is not available";
    QPointer<PlayerPage> page = h.open(std::nullopt);
    ASSERT_TRUE(page);
    auto *helper = qobject_cast<PlayerDanmakuHelper *>(page->danmakuHelperObject());
    ASSERT_TRUE(helper);
    ASSERT_TRUE(QTest::qWaitFor([&] { return helper->totalCount() == 40; }, PlayerHarness::kStartMs))
        << helper->errorMessage().toStdString();
    EXPECT_TRUE(drawnAfter(h, "playing"));

    // Far enough back that the canvas is cleared; the comments of the new
    // place follow.
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->property("positionMs").toDouble() > 7000; }, 30000));
    page->seekMs(1000);
    EXPECT_TRUE(drawnAfter(h, "after a seek back"));

    helper->toggle();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !findItem<DanmakuScreen>(h.view->contentItem(), "danmaku_screen"); }, 30000));
    helper->toggle();
    EXPECT_TRUE(drawnAfter(h, "after comments off and on"));

    page->goBack();
    page->goBack();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.isNull(); }, 30000));
}

INSTANTIATE_TEST_SUITE_P(CommentService, CommentsRedrawnTest, ::testing::Values("dandan"));

namespace {

// Programs that keep every processor busy while they live: the machine the
// comments must still be drawn on. Each is ended by its own id.
class BusyMachine {
public:
    explicit BusyMachine(int count) {
        for (int i = 0; i < count; ++i) {
            auto process = std::make_unique<QProcess>();
            process->start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("while :; do :; done")});
            if (process->waitForStarted(30000))
                m_processes.push_back(std::move(process));
        }
    }
    ~BusyMachine() {
        for (auto &process : m_processes) {
            process->kill();
            process->waitForFinished(30000);
        }
    }
    BusyMachine(const BusyMachine &) = delete;
    BusyMachine &operator=(const BusyMachine &) = delete;
    int running() const { return int(m_processes.size()); }

private:
    std::vector<std::unique_ptr<QProcess>> m_processes;
};

// A pixel of `colour` laid at `opacity` over anything: each channel between
// the colour over black and the colour over white.
bool laidOver(QRgb pixel, QRgb colour, double opacity) {
    const int got[] = {qRed(pixel), qGreen(pixel), qBlue(pixel)};
    const int want[] = {qRed(colour), qGreen(colour), qBlue(colour)};
    for (int i = 0; i < 3; ++i) {
        const double low = opacity * want[i];
        if (got[i] < low - 6 || got[i] > low + (1.0 - opacity) * 255 + 6)
            return false;
    }
    return true;
}

struct FrameVerdict {
    int comments = 0;    // comments of the picture wholly on the frame with text to check
    int drawn = 0;       // of them, those whose uncovered text is in their colour
    double bright = 0.0; // of the video where no comment is, the share as bright as the film is
    int open = 0;        // pixels of the video where no comment is
};

// The frame against the picture it shows: each comment's text that no later
// comment covers, in its colour at the canvas's opacity; and the video where
// no comment lies, between the controls' shades, as bright as the film (its
// colour bars each have a channel near full), not darkened by a layer.
FrameVerdict judge(const QImage &shot, const DanmakuScreen &canvas, const std::vector<DanmakuComposer::Piece> &pieces) {
    FrameVerdict v;
    const double ratio = canvas.window()->effectiveDevicePixelRatio();
    const QPoint origin = (canvas.mapToScene(QPointF(0, 0)) * ratio).toPoint();
    std::vector<QRect> cuts;
    for (const auto &piece : pieces) {
        const DanmakuCoverage *c = piece.image ? piece.image->drawn() : nullptr;
        cuts.push_back(c && !c->isNull() ? QRect(origin + piece.at + c->offset, QSize(c->width, c->height)) : QRect());
    }
    const double opacity = canvas.opacity();
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (cuts[i].isEmpty() || !shot.rect().contains(cuts[i]))
            continue;
        const DanmakuCoverage &c = *pieces[i].image->drawn();
        int text = 0, shown = 0;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                const auto [all, inText] = c.at(x, y);
                const QPoint at = cuts[i].topLeft() + QPoint(x, y);
                if (all < 255 || inText < 255)
                    continue;
                bool under = false;
                for (size_t j = i + 1; j < cuts.size() && !under; ++j)
                    under = cuts[j].contains(at);
                if (under)
                    continue;
                ++text;
                shown += laidOver(shot.pixel(at), pieces[i].colour, opacity) ? 1 : 0;
            }
        if (text < 30)
            continue;
        ++v.comments;
        v.drawn += shown * 10 >= text * 9 ? 1 : 0;
    }
    // Pixels no comment of the picture covers at all.
    std::vector<bool> covered(size_t(shot.width()) * size_t(shot.height()), false);
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (cuts[i].isEmpty())
            continue;
        const DanmakuCoverage &c = *pieces[i].image->drawn();
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                const QPoint at = cuts[i].topLeft() + QPoint(x, y);
                if (shot.rect().contains(at) && c.at(x, y).first > 0)
                    covered[size_t(at.y()) * size_t(shot.width()) + size_t(at.x())] = true;
            }
    }
    const QRect film(shot.width() / 20, shot.height() * 22 / 100, shot.width() * 9 / 10, shot.height() * 36 / 100);
    int open = 0, bright = 0;
    for (int y = film.top(); y <= film.bottom(); y += 2)
        for (int x = film.left(); x <= film.right(); x += 2) {
            if (covered[size_t(y) * size_t(shot.width()) + size_t(x)])
                continue;
            ++open;
            const QRgb p = shot.pixel(x, y);
            bright += std::max({qRed(p), qGreen(p), qBlue(p)}) >= 100 ? 1 : 0;
        }
    v.open = open;
    v.bright = open ? double(bright) / open : 0.0;
    return v;
}

} // namespace

// Comments over the playing video on a machine whose processors are all
// taken by other programs, as a user watches them: every frame grabbed while
// they move shows the comments of a picture laid for a recent frame, in their
// colours, over the video at its own brightness, never a dark film or a black
// window while the composer's picture is late.
using MovingCommentsTest = CommentsOnVideoTest;

TEST_P(MovingCommentsTest, EveryFrameOfABusyMachineShowsThemOverTheUndarkenedVideo) {
    // Comments over the whole height, all along the film: every track holds
    // some, and the picture takes its time to lay.
    DanmakuSettings::setArea(1.0);
    service.setHandler([](const StubRequest &r) {
        return commentServiceAnswer(r, 1200, [](int i) {
            return Json{{"cid", i},
                        {"p", std::to_string(0.5 + i * 0.1) + ",1,25," + (i % 4 ? "16777215" : "16763904") +
                                  ",0,0,[dandan]"},
                        {"m", "弹幕 " + std::to_string(i) + " moving on"}};
        });
    });
    PlayerHarness h(120);
    if (!h.ready())
        GTEST_SKIP() << "ffmpeg is not available";
    // The film starts over at its end, for as long as the grabs take on a
    // slow machine; the canvas empties there and fills again.
    h.loopFilm = true;
    QPointer<PlayerPage> page = h.open(std::nullopt);
    ASSERT_TRUE(page);
    auto *helper = qobject_cast<PlayerDanmakuHelper *>(page->danmakuHelperObject());
    ASSERT_TRUE(helper);
    ASSERT_TRUE(QTest::qWaitFor([&] { return helper->totalCount() == 1200; }, PlayerHarness::kStartMs))
        << helper->errorMessage().toStdString();
    DanmakuScreen *canvas = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            canvas = findItem<DanmakuScreen>(h.view->contentItem(), "danmaku_screen");
            return canvas && canvas->itemCount() >= 20 && canvas->shownPieces() && canvas->shownPieces()->size() >= 20;
        },
        PlayerHarness::kStartMs));
    std::atomic<int> frames{0};
    QObject::connect(h.view.get(), &QQuickWindow::frameSwapped, h.view.get(), [&] { ++frames; }, Qt::DirectConnection);
    // Where the film starts over the canvas is emptied; the grabs go on once
    // it holds comments again and a picture laid since then shows them (the
    // picture shown at the emptying and those laid while the new comments'
    // texts are drawn hold none).
    bool filled = true;
    DanmakuComposer::Pieces beforeEmptied;
    QObject::connect(canvas, &DanmakuScreen::itemCountChanged, canvas, [&] {
        if (canvas->itemCount() == 0) {
            filled = false;
            beforeEmptied = canvas->shownPieces();
        }
    });
    auto refilled = [&] {
        const DanmakuComposer::Pieces shown = canvas->shownPieces();
        if (!filled)
            filled = canvas->itemCount() >= 20 && shown && shown != beforeEmptied && shown->size() >= 20;
        return filled;
    };

    const BusyMachine busy(3 * QThread::idealThreadCount());
    ASSERT_GT(busy.running(), 0);
    int judged = 0;
    for (int grab = 0; grab < 16; ++grab) {
        SCOPED_TRACE(grab);
        // The comments move on between grabs.
        const int start = frames;
        const qint64 clock = canvas->clock();
        ASSERT_TRUE(QTest::qWaitFor([&] { return refilled() && frames >= start + 2 && canvas->clock() > clock; },
                                    PlayerHarness::kStartMs));
        ASSERT_TRUE(canvas->running() && canvas->ticking()) << "the comments stood still";
        const QImage shot = h.view->grabWindow().convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(shot.isNull());
        const DanmakuComposer::Pieces shown = canvas->shownPieces();
        ASSERT_TRUE(shown);
        ASSERT_GT(canvas->itemCount(), 0);
        EXPECT_FALSE(shown->empty()) << "comments are on the canvas but none on the frame";
        const FrameVerdict v = judge(shot, *canvas, *shown);
        if (qEnvironmentVariableIsSet("NOXA_DANMAKU_SHOT"))
            shot.save(qEnvironmentVariable("NOXA_DANMAKU_SHOT") + QStringLiteral("_busy_%1.png").arg(grab));
        EXPECT_GT(v.open, 1000);
        EXPECT_GE(v.bright, 0.6) << "the video is darker than the film where no comment lies";
        EXPECT_EQ(v.drawn, v.comments) << "comments of the picture shown are not in their colours";
        judged += v.comments;
    }
    EXPECT_GT(judged, 100) << "too few comments wholly on the frames to judge them";

    page->goBack();
    page->goBack();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.isNull(); }, 30000));
}

INSTANTIATE_TEST_SUITE_P(CommentService, MovingCommentsTest, ::testing::Values("dandan"));

// Comments switched off with D while thousands of them are being laid, again
// and again, then the player closed while they are: the canvas goes (its
// composer with it) in the middle of a picture, and the program lives on.
using SwitchedOffTest = CommentsOnVideoTest;

TEST_P(SwitchedOffTest, WhileThousandsOfCommentsAreBeingLaid) {
    DanmakuSettings::setArea(1.0);
    DanmakuSettings::setMassiveMode(true);
    // 200 a second all along the film, which starts over at its end: about
    // 2,000 on screen once a crossing has passed, for as long as the rounds
    // take on a slow machine.
    service.setHandler([](const StubRequest &r) {
        return commentServiceAnswer(r, 30000, [](int i) {
            return Json{{"cid", i},
                        {"p", std::to_string(0.1 + i * 0.005) + ",1,25," + (i % 4 ? "16777215" : "16763904") +
                                  ",0,0,[dandan]"},
                        {"m", "弹幕来了 " + std::to_string(i % 400) + " 前方高能"}};
        });
    });
    PlayerHarness h(150);
    if (!h.ready())
        GTEST_SKIP() << "ffmpeg is not available";
    h.loopFilm = true;
    QPointer<PlayerPage> page = h.open(std::nullopt);
    ASSERT_TRUE(page);
    auto *helper = qobject_cast<PlayerDanmakuHelper *>(page->danmakuHelperObject());
    ASSERT_TRUE(helper);
    ASSERT_TRUE(QTest::qWaitFor([&] { return helper->totalCount() == 30000; }, PlayerHarness::kStartMs))
        << helper->errorMessage().toStdString();
    // The canvas as full as the machine fills it, and the composer laying
    // it: a picture of them is on show. A comment's crossing after the
    // canvas came (or last emptied, where the film started over), it holds
    // all it will: about 2,000 where the frames keep up, fewer where they do
    // not (the position of each frame brings at most 8). Beside 24 busy
    // processes (load 66-93) the film kept its time but 2 to 10 positions a
    // second came through, and the canvas held 300 to 530: a count of
    // thousands asked the machine, not the program, and its wait outlasted
    // the comments of the film, the canvas empty at its end.
    int onCanvas = -1;
    int most = -1;
    qint64 canvasClock = -1;
    QPointer<DanmakuScreen> seen;
    qint64 fillingSince = 0;
    auto crowded = [&] {
        most = -1;
        return QTest::qWaitFor(
            [&] {
                auto *canvas = findItem<DanmakuScreen>(h.view->contentItem(), "danmaku_screen");
                if (canvas && canvas != seen) {
                    seen = canvas;
                    fillingSince = canvas->clock();
                    QObject::connect(canvas, &DanmakuScreen::itemCountChanged, canvas, [&, canvas] {
                        if (canvas->itemCount() == 0)
                            fillingSince = canvas->clock();
                    });
                }
                onCanvas = canvas ? canvas->itemCount() : -1;
                canvasClock = canvas ? canvas->clock() - fillingSince : -1;
                most = std::max(most, onCanvas);
                return canvas && canvasClock > canvas->option().durationMs() && canvas->shownPieces() &&
                       canvas->shownPieces()->size() >= 100;
            },
            PlayerHarness::kStartMs);
    };
    // What held the canvas back: due comments past the 8 of a position are
    // never shown, so few positions a second (a slow or sanitized build)
    // mean a thinner canvas.
    DanmakuEngineController *engine = helper->controller()->engineController();
    auto why = [&] {
        return std::to_string(onCanvas) + " comments on the canvas (at most " + std::to_string(most) +
               ") after " + std::to_string(canvasClock) + " ms of filling, the film at " +
               std::to_string(page ? page->positionMs() / 1000.0 : -1.0) + " s, " +
               std::to_string(engine->droppedByCap()) + " due comments beyond 8 a position";
    };
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(crowded()) << why();
        QTest::keyClick(h.view.get(), Qt::Key_D);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !findItem<DanmakuScreen>(h.view->contentItem(), "danmaku_screen"); },
                                    30000));
        // A second press right after the first is taken for the key held
        // down: pressed again until comments are on, as a user would.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                if (!helper->enabled())
                    QTest::keyClick(h.view.get(), Qt::Key_D);
                return findItem<DanmakuScreen>(h.view->contentItem(), "danmaku_screen") != nullptr;
            },
            30000))
            << "comments did not come back on";
    }
    ASSERT_TRUE(crowded()) << why();
    page->goBack();
    page->goBack();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.isNull(); }, 30000));
}

INSTANTIATE_TEST_SUITE_P(CommentService, SwitchedOffTest, ::testing::Values("dandan"));
