#include "features/player/scroll_stage/danmaku_composer.h"
#include "features/player/scroll_stage/danmaku_image.h"
#include "features/player/scroll_stage/danmaku_screen.h"
#include "features/player/scroll_stage/danmaku_tracks.h"

#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>

using namespace noxa;

namespace {

DanmakuContentItem item(QString text, DanmakuItemType type = DanmakuItemType::Scroll) {
    return {std::move(text), QColor(255, 255, 255), type};
}

// A canvas of 800 × h with tracks of exactly 40 px (font 40, line height 1).
struct Canvas {
    explicit Canvas(double height = 400.0, double area = 1.0) {
        DanmakuOption o;
        o.fontSize = 40.0;
        o.lineHeight = 1.0;
        o.area = area;
        o.duration = 10.0;
        screen.setSize(QSizeF(800, height));
        screen.setInitialOption(o);
    }
    std::vector<DanmakuScreen::Snapshot> of(DanmakuItemType type) const {
        std::vector<DanmakuScreen::Snapshot> out;
        for (const auto &s : screen.snapshot())
            if (s.type == type)
                out.push_back(s);
        return out;
    }
    DanmakuScreen screen;
};

// The largest difference of a channel between two pictures of one size.
int largestDifference(const QImage &a, const QImage &b) {
    if (a.size() != b.size())
        return 256;
    int worst = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto *p = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *q = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            for (const int shift : {0, 8, 16, 24})
                worst = std::max(worst, std::abs(int((p[x] >> shift) & 0xff) - int((q[x] >> shift) & 0xff)));
    }
    return worst;
}

} // namespace

TEST(DanmakuTracks, CountAndPositions) {
    struct Case {
        double height, area, line;
        int count;
    };
    const Case cases[] = {
        {400, 1.0, 40, 9},     // whole height: the lowest line stays free
        {400, 0.0, 40, 0},     // no area, no tracks
        {0, 1.0, 40, 0},       // before the first real layout
        {1080, 0.2, 60, 3},    // 216 / 60
        {1080, 1.0, 60, 17},
        {400, 0.5, 0, 0},      // a zero line height never divides by zero
        {10, 1.0, 40, 0},      // never below 0
    };
    for (const Case &c : cases) {
        const auto tops = danmaku_tracks::calcTracks(c.height, c.area, c.line);
        ASSERT_EQ(tops.size(), c.count) << c.height << " " << c.area << " " << c.line;
        for (int i = 0; i < tops.size(); ++i)
            EXPECT_DOUBLE_EQ(tops[i], i * c.line);
    }
    EXPECT_DOUBLE_EQ(danmaku_tracks::trackHeight(40, 1.5, 47), 60);
    EXPECT_DOUBLE_EQ(danmaku_tracks::trackHeight(40, 0.0, 47), 47);
}

TEST(DanmakuTracks, ScrollFitTest) {
    // View 800. A newcomer of width 200 reaches the left edge after 800/1000 of
    // its crossing; one of width 100 at x still has 1 - (800 - x)/900 to go,
    // so it is caught up when x > 620.
    struct Case {
        double x, width, newWidth;
        bool fits;
    };
    const Case cases[] = {
        {750, 100, 100, false}, // tail not yet in the view
        {700, 100, 100, true},  // same width, fully entered: may follow at once
        {700, 100, 50, true},   // a narrower newcomer never catches up
        {650, 100, 200, false},
        {620, 100, 200, true},
        {50, 100, 200, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(danmaku_tracks::scrollFits(800, c.x, c.width, c.newWidth), c.fits) << c.x << " " << c.newWidth;
}

TEST(DanmakuImages, SizePaddedByOutlineAndImageAtPixelRatio) {
    const QFont font = danmaku_image::font(20, 4, QString());
    const DanmakuImage one = danmaku_image::render(item("hello 弹幕"), font, 1.5, 1.0);
    const DanmakuImage two = danmaku_image::render(item("hello 弹幕"), font, 1.5, 2.0);
    ASSERT_FALSE(one.image.isNull());
    EXPECT_EQ(one.size, two.size);
    EXPECT_EQ(two.image.width(), int(std::ceil(two.size.width() * 2.0)));
    EXPECT_EQ(two.image.height(), int(std::ceil(two.size.height() * 2.0)));
    const QSizeF bare = danmaku_image::measure("hello 弹幕", font, 0.0);
    EXPECT_DOUBLE_EQ(one.size.width(), bare.width() + 1.5);

    // Bad text: empty gives nothing; control characters become spaces; a huge
    // text is cut and its image capped.
    EXPECT_TRUE(danmaku_image::render(item(""), font, 1.5, 1.0).image.isNull());
    EXPECT_TRUE(danmaku_image::render(item("\n\t "), font, 1.5, 1.0).image.isNull());
    EXPECT_EQ(danmaku_tracks::sanitizeText("a\nb\u2028c\x01"), "a b c ");
    const DanmakuImage huge = danmaku_image::render(item(QString(100000, QChar(0x5F39))), font, 1.5, 3.0);
    EXPECT_LE(huge.image.width(), danmaku_tracks::kMaxImageWidth);
}

// A comment kept as its coverages and laid in its colour gives what drawing
// its whole image there gives: over clear, opaque and half-clear pictures,
// with the picture's edges cutting it on every side.
TEST(DanmakuImages, CoverageLaidInItsColourMatchesTheImageDrawnWhole) {
    const QFont font = danmaku_image::font(30, 4, QString());
    const QString text = QStringLiteral("描边 Outline 弹幕 yg!");
    const QColor colours[] = {QColor(255, 255, 255), QColor(255, 40, 40), QColor(31, 240, 250)};
    const QColor backgrounds[] = {QColor(0, 0, 0, 0), QColor(20, 60, 140), QColor(200, 190, 20, 128)};
    for (const double stroke : {0.0, 1.5, 4.0}) {
        // The raster engine may draw a glyph at a new fraction of a pixel
        // slightly otherwise the first time than later: both sides are drawn
        // with it already known.
        danmaku_image::render({text, Qt::white, DanmakuItemType::Scroll}, font, stroke, 1.0);
        const DanmakuCoverage kept = danmaku_image::coverage(text, font, stroke, 1.0);
        ASSERT_FALSE(kept.isNull());
        // Its runs give back every pixel of the drawing in white: all it
        // covers (the alpha) and its text (the white), and nothing outside.
        const QImage white = danmaku_image::render({text, Qt::white, DanmakuItemType::Scroll}, font, stroke, 1.0).image;
        int wrong = 0;
        for (int y = -1; y <= white.height(); ++y)
            for (int x = -1; x <= white.width(); ++x) {
                const QRgb p = white.valid(x, y) ? white.pixel(x, y) : 0;
                const std::pair<int, int> expected{qAlpha(p), std::min(qRed(p), qAlpha(p))};
                wrong += kept.at(x - kept.offset.x(), y - kept.offset.y()) != expected ? 1 : 0;
            }
        EXPECT_EQ(wrong, 0);
        for (const QColor &colour : colours) {
            const DanmakuImage whole = danmaku_image::render({text, colour, DanmakuItemType::Scroll}, font, stroke, 1.0);
            EXPECT_EQ(kept.size, whole.size);
            for (const QColor &background : backgrounds) {
                // Whole, and cut by each edge of the picture.
                const QPoint places[] = {{7, 5}, {-41, 5}, {7, -9}, {whole.image.width() - 60, 5},
                                         {7, whole.image.height() - 12}};
                for (const QPoint &at : places) {
                    SCOPED_TRACE(QStringLiteral("stroke %1, colour %2, background %3, at %4,%5")
                                     .arg(stroke)
                                     .arg(colour.name(), background.name(QColor::HexArgb))
                                     .arg(at.x())
                                     .arg(at.y())
                                     .toStdString());
                    QImage expected(whole.image.size() + QSize(14, 10), QImage::Format_ARGB32_Premultiplied);
                    expected.fill(background);
                    QImage laid = expected;
                    {
                        QPainter p(&expected);
                        p.drawImage(at, whole.image);
                    }
                    danmaku_image::blend(laid, at + kept.offset, kept, colour.rgb());
                    int worst = 0;
                    QPoint where;
                    for (int y = 0; y < laid.height(); ++y) {
                        const auto *a = reinterpret_cast<const QRgb *>(expected.constScanLine(y));
                        const auto *b = reinterpret_cast<const QRgb *>(laid.constScanLine(y));
                        for (int x = 0; x < laid.width(); ++x)
                            for (const int shift : {0, 8, 16, 24}) {
                                const int d = std::abs(int((a[x] >> shift) & 0xff) - int((b[x] >> shift) & 0xff));
                                if (d > worst) {
                                    worst = d;
                                    where = QPoint(x, y);
                                }
                            }
                    }
                    EXPECT_LE(worst, 2) << "at " << where.x() << "," << where.y() << ": "
                                        << std::hex << expected.pixel(where) << " drawn whole, " << laid.pixel(where);
                }
            }
        }
    }
    EXPECT_TRUE(danmaku_image::coverage(QStringLiteral(" "), font, 1.5, 1.0).isNull());
    // At the size comments are drawn by default (42.5 px), most pixels of a
    // comment are clear or wholly inside a stroke: it keeps well under the
    // two bytes a pixel of its cut that a plain store would.
    const DanmakuCoverage cjk = danmaku_image::coverage(QStringLiteral("前方高能预警！弹幕护体 awsl"),
                                                        danmaku_image::font(42.5, 4, QString()), 1.0, 1.0);
    EXPECT_LT(cjk.bytes(), size_t(cjk.width) * size_t(cjk.height));
}

// The composer lays each frame's comments in bands on several threads into
// pictures it reuses: every picture must be what laying the same comments
// one after another on one thread gives, whatever the pictures showed before
// (comments gone, moved, crossing bands and edges) and however many frames
// were handed over before it finished.
TEST(DanmakuComposer, LaysInBandsWhatOneThreadLaysFrameAfterFrame) {
    const QFont font = danmaku_image::font(30, 4, QString());
    const QSize size(300, 200);
    const QRgb colours[] = {qRgb(255, 255, 255), qRgb(255, 40, 40), qRgb(31, 240, 250)};
    // Texts not drawn yet: the composer draws them (each once) before it
    // lays them, new ones in every frame.
    std::vector<std::shared_ptr<DanmakuTextImage>> texts;
    for (int i = 0; i < 40; ++i)
        texts.push_back(std::make_shared<DanmakuTextImage>(
            QStringLiteral("弹幕 %1 yg!").arg(i), font, 1.5, 1.0));
    // Frame f: comments spread over the picture, moving from frame to frame,
    // fewer in some frames, none in one, hundreds deep in two (laid from the
    // topmost down).
    auto frame = [&](int f) {
        std::vector<DanmakuComposer::Piece> pieces;
        const int n = f == 4 ? 0 : f == 5 || f == 7 ? 600 : f % 3 == 0 ? 3 : 12;
        for (int i = 0; i < n; ++i)
            pieces.push_back({texts[size_t(i * 3 + f) % texts.size()],
                              QPoint(-40 + (i * 53 + f * 17) % 330, -20 + (i * 37) % 230), colours[(i + f) % 3]});
        return pieces;
    };
    auto reference = [&](const std::vector<DanmakuComposer::Piece> &pieces) {
        QImage out(size, QImage::Format_ARGB32_Premultiplied);
        out.fill(Qt::transparent);
        for (const auto &p : pieces) {
            const DanmakuCoverage &drawn = p.image->draw();
            danmaku_image::blend(out, p.at + drawn.offset, drawn, p.colour);
        }
        return out;
    };
    DanmakuComposer composer(3);
    ASSERT_EQ(composer.bands(), 3);
    // A picture waits for its new texts only so long; the one with all of
    // them follows.
    auto whole = [&](quint64 generation) {
        return QTest::qWaitFor(
            [&] {
                bool done = false;
                composer.useNewest([&](const DanmakuComposer::Picture &p) {
                    done = p.generation > generation || (p.generation == generation && p.whole);
                });
                return done;
            },
            30000);
    };
    EXPECT_FALSE(composer.useNewest([](const DanmakuComposer::Picture &) {}));
    for (int f = 0; f < 9; ++f) {
        SCOPED_TRACE(f);
        const auto pieces = frame(f);
        // Every other frame is handed over right behind another, which it
        // may replace before it is laid.
        if (f % 2)
            composer.submit(size, 1.0, frame(f + 100));
        const quint64 generation = composer.submit(size, 1.0, pieces);
        ASSERT_TRUE(whole(generation));
        bool used = false;
        ASSERT_TRUE(composer.useNewest([&](const DanmakuComposer::Picture &picture) {
            used = true;
            EXPECT_EQ(picture.generation, generation);
            ASSERT_TRUE(picture.pieces);
            EXPECT_EQ(picture.pieces->size(), pieces.size());
            int undrawn = 0;
            for (const auto &p : pieces)
                undrawn += p.image->drawn() ? 0 : 1;
            EXPECT_EQ(undrawn, 0);
            // Comments laid from the topmost down round a level or so
            // otherwise where they overlap.
            EXPECT_LE(largestDifference(picture.image, reference(pieces)), 3);
            // The rows it says hold something hold all there is.
            int outside = 0;
            for (int y = 0; y < size.height(); ++y) {
                if (y >= picture.firstRow && y < picture.endRow)
                    continue;
                for (int x = 0; x < size.width(); ++x)
                    outside += picture.image.pixel(x, y) ? 1 : 0;
            }
            EXPECT_EQ(outside, 0);
        }));
        EXPECT_TRUE(used);
    }
}

// Switching comments off or closing the player ends the composer whatever
// it is doing: here always in the middle of a picture of thousands of
// comments, laid by the threads of the lower bands while the first band's
// thread (whose band is empty) already waits for them. Every thread must be
// out of the picture before the composer lets it go.
TEST(DanmakuComposer, EndsInTheMiddleOfAPictureOfThousandsOfComments) {
    const QFont font = danmaku_image::font(42.5, 4, QString());
    const QSize size(1280, 800);
    std::vector<std::shared_ptr<DanmakuTextImage>> texts;
    for (int i = 0; i < 60; ++i) {
        texts.push_back(std::make_shared<DanmakuTextImage>(QStringLiteral("前方高能 %1 弹幕护体 awsl").arg(i), font, 1.5, 1.0));
        texts.back()->draw();
    }
    auto frame = [&](int shift) {
        std::vector<DanmakuComposer::Piece> pieces;
        for (int i = 0; i < 6000; ++i)
            pieces.push_back({texts[size_t(i) % texts.size()],
                              QPoint((i * 97 + shift * 5) % 1400 - 300, 220 + (i * 31) % 560), qRgb(255, 40 + i % 200, 40)});
        return pieces;
    };
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        std::atomic<int> shift{0};
        std::atomic<int> handed{0};
        DanmakuComposer *composer = nullptr;
        // Each finished picture hands over the next state at once: the
        // composer lays without a pause until it goes, and a state handed
        // over is being laid a moment later, for tens of milliseconds.
        auto owned = std::make_unique<DanmakuComposer>(4, [&](quint64) {
            composer->submit(size, 1.0, frame(++shift));
            ++handed;
        });
        composer = owned.get();
        composer->submit(size, 1.0, frame(0));
        ASSERT_TRUE(QTest::qWaitFor([&] { return handed >= 2; }, 60000));
        owned.reset();
    }
}

// The picture on show stays whole while the composer cannot lay (a machine
// too busy to give it any time): a frame always has the newest picture
// finished, never one half laid or cleared, and gets the next once it is.
TEST(DanmakuComposer, KeepsTheNewestPictureWholeWhileTheNextIsLate) {
    const QFont font = danmaku_image::font(30, 4, QString());
    const QSize size(200, 80);
    auto text = std::make_shared<DanmakuTextImage>(QStringLiteral("弹幕 held"), font, 1.5, 1.0);
    std::atomic<quint64> finished{0};
    DanmakuComposer composer(2, [&](quint64 generation) { finished = generation; });
    const quint64 first = composer.submit(size, 1.0, {{text, QPoint(10, 10), qRgb(255, 40, 40)}});
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            bool whole = false;
            composer.useNewest([&](const DanmakuComposer::Picture &p) { whole = p.whole; });
            return finished >= first && whole;
        },
        30000));
    QImage shown;
    ASSERT_TRUE(composer.useNewest([&](const DanmakuComposer::Picture &p) { shown = p.image.copy(); }));
    ASSERT_FALSE(shown.isNull());

    composer.hold();
    composer.submit(size, 1.0, {{text, QPoint(60, 30), qRgb(40, 230, 40)}});
    const quint64 last = composer.submit(size, 1.0, {});
    EXPECT_EQ(composer.finishedGeneration(), first);
    ASSERT_TRUE(composer.useNewest([&](const DanmakuComposer::Picture &p) {
        EXPECT_EQ(p.generation, first);
        EXPECT_TRUE(p.image == shown);
    }));
    composer.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished >= last; }, 30000));
    // The newest state replaced the one before it, unlaid.
    EXPECT_EQ(composer.finishedGeneration(), last);
    ASSERT_TRUE(composer.useNewest([&](const DanmakuComposer::Picture &p) {
        EXPECT_EQ(p.endRow, 0);
        int covered = 0;
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                covered += p.image.pixel(x, y) ? 1 : 0;
        EXPECT_EQ(covered, 0);
    }));
}

TEST(DanmakuCanvas, PlacesScrollTopAndBottomOnTheirTracks) {
    Canvas c; // 9 tracks of 40 px
    c.screen.addDanmaku(item("s1"));
    c.screen.addDanmaku(item("s2")); // first track still busy (not entered)
    c.screen.addDanmaku(item("t1", DanmakuItemType::Top));
    c.screen.addDanmaku(item("t2", DanmakuItemType::Top));
    c.screen.addDanmaku(item("b1", DanmakuItemType::Bottom));
    c.screen.addDanmaku(item("sp", DanmakuItemType::Special));
    const auto scroll = c.of(DanmakuItemType::Scroll);
    ASSERT_EQ(scroll.size(), 2u);
    EXPECT_EQ(scroll[0].rect.top(), 0);
    EXPECT_EQ(scroll[1].rect.top(), 40);
    EXPECT_EQ(scroll[0].rect.left(), 800); // starts just beyond the right edge
    const auto top = c.of(DanmakuItemType::Top);
    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(top[1].rect.top(), 40);
    EXPECT_NEAR(top[0].rect.center().x(), 400, 0.01);
    // Bottom: tracks 0 and 1 never take one; track 2 (offset 80) stands two
    // track heights above the bottom edge.
    const auto bottom = c.of(DanmakuItemType::Bottom);
    ASSERT_EQ(bottom.size(), 1u);
    EXPECT_NEAR(bottom[0].rect.bottom(), 400 - 80, 0.01);
    EXPECT_EQ(c.screen.itemCount(), 5);
    EXPECT_TRUE(c.screen.ticking());
}

TEST(DanmakuCanvas, FullTracksDropUnlessMassiveModeAndFewTracksRefuseBottom) {
    Canvas c(120.0); // 2 tracks
    c.screen.addDanmaku(item("b", DanmakuItemType::Bottom));
    for (int i = 0; i < 4; ++i)
        c.screen.addDanmaku(item(QStringLiteral("s%1").arg(i)));
    EXPECT_TRUE(c.of(DanmakuItemType::Bottom).empty());
    EXPECT_EQ(c.of(DanmakuItemType::Scroll).size(), 2u);
    DanmakuOption o = c.screen.option();
    o.massiveMode = true;
    c.screen.updateOption(o);
    c.screen.addDanmaku(item("extra"));
    c.screen.addDanmaku(item("t1", DanmakuItemType::Top));
    c.screen.addDanmaku(item("t2", DanmakuItemType::Top));
    c.screen.addDanmaku(item("t3", DanmakuItemType::Top));
    EXPECT_EQ(c.of(DanmakuItemType::Scroll).size(), 3u);
    EXPECT_EQ(c.of(DanmakuItemType::Top).size(), 2u);

    Canvas none(400.0, 0.0);
    none.screen.addDanmaku(item("x"));
    EXPECT_EQ(none.screen.itemCount(), 0);
}

TEST(DanmakuCanvas, ScrollsOnItsClockAndCleansUpEveryTwelfthFrame) {
    Canvas c;
    c.screen.addDanmaku(item("moving"));
    const double width = c.screen.snapshot()[0].rect.width();
    c.screen.tick(0);
    c.screen.tick(5000); // half the 10 s crossing
    EXPECT_NEAR(c.screen.snapshot()[0].rect.left(), 800 - (800 + width) / 2, 0.5);
    for (int i = 1; i <= 30 && c.screen.itemCount() > 0; ++i)
        c.screen.tick(10000 + i);
    EXPECT_EQ(c.screen.itemCount(), 0);
    EXPECT_FALSE(c.screen.ticking());
    const qint64 stoppedAt = c.screen.clock();
    // The next comment restarts the clock from where it stopped.
    c.screen.addDanmaku(item("next"));
    c.screen.tick(16);
    EXPECT_EQ(c.screen.clock(), stoppedAt + 16);
}

TEST(DanmakuCanvas, StaticCommentsStandFiveSecondsOfRunningClock) {
    Canvas c;
    c.screen.addDanmaku(item("top", DanmakuItemType::Top));
    c.screen.tick(0); // first shown
    for (int i = 1; i <= 12; ++i)
        c.screen.tick(4990);
    EXPECT_EQ(c.screen.itemCount(), 1);
    c.screen.pause();
    EXPECT_FALSE(c.screen.ticking());
    c.screen.resume();
    for (int i = 1; i <= 12; ++i)
        c.screen.tick(20);
    EXPECT_EQ(c.screen.itemCount(), 0);
}

TEST(DanmakuCanvas, OptionUpdatesHideRestyleAndRetrack) {
    Canvas c;
    c.screen.addDanmaku(item("s"));
    c.screen.addDanmaku(item("t", DanmakuItemType::Top));
    c.screen.addDanmaku(item("b", DanmakuItemType::Bottom));
    DanmakuOption o = c.screen.option();
    o.hideTop = true;
    c.screen.updateOption(o);
    EXPECT_TRUE(c.of(DanmakuItemType::Top).empty());
    EXPECT_EQ(c.of(DanmakuItemType::Bottom).size(), 1u);
    o.hideScroll = true;
    c.screen.updateOption(o);
    EXPECT_TRUE(c.of(DanmakuItemType::Scroll).empty());
    c.screen.addDanmaku(item("refused"));
    EXPECT_TRUE(c.of(DanmakuItemType::Scroll).empty());

    // A bigger font re-measures what is on screen and retracks.
    const double before = c.of(DanmakuItemType::Bottom)[0].rect.width();
    o.fontSize = 80.0;
    c.screen.updateOption(o);
    EXPECT_GT(c.of(DanmakuItemType::Bottom)[0].rect.width(), before);
    EXPECT_EQ(c.screen.trackCount(), 4);
    // Only the line height: new tracks, the comments untouched.
    o.lineHeight = 0.5;
    c.screen.updateOption(o);
    EXPECT_EQ(c.screen.trackCount(), 9);
    EXPECT_EQ(c.screen.itemCount(), 1);
    // A line height of 0 falls back to the font's own line height.
    o.lineHeight = 0.0;
    c.screen.updateOption(o);
    EXPECT_GT(c.screen.trackHeight(), 80.0);
    EXPECT_GT(c.screen.trackCount(), 0);
}

TEST(DanmakuCanvas, PauseClearResumeLeavesAnEmptyCanvasWhoseClockContinues) {
    Canvas c;
    c.screen.addDanmaku(item("a"));
    c.screen.tick(0);
    c.screen.tick(1200);
    c.screen.pause();
    c.screen.addDanmaku(item("while paused", DanmakuItemType::Top));
    EXPECT_FALSE(c.screen.ticking());
    c.screen.clear();
    EXPECT_EQ(c.screen.itemCount(), 0);
    c.screen.resume();
    EXPECT_TRUE(c.screen.ticking());
    c.screen.tick(100);
    EXPECT_EQ(c.screen.clock(), 1300);
}

// The opacity, weight and outline settings change what is drawn, not only the
// option: a slider that does nothing would look broken.
TEST(DanmakuCanvas, OpacityWeightAndOutlineReachTheDrawing) {
    Canvas c;
    c.screen.addDanmaku(item("outlined 描边"));
    const double outlined = c.of(DanmakuItemType::Scroll)[0].rect.width();
    DanmakuOption o = c.screen.option();
    o.opacity = 0.4;
    o.strokeWidth = 0.0;
    c.screen.updateOption(o);
    EXPECT_DOUBLE_EQ(c.screen.opacity(), 0.4);
    EXPECT_DOUBLE_EQ(c.of(DanmakuItemType::Scroll)[0].rect.width(), outlined - 1.5);
    o.opacity = 7.0; // out of range from a hand-edited setting
    c.screen.updateOption(o);
    EXPECT_DOUBLE_EQ(c.screen.opacity(), 1.0);

    const DanmakuContentItem text = item("Weight 字重");
    const QImage regular = danmaku_image::render(text, danmaku_image::font(30, 4, QString()), 0.0, 1.0).image;
    const QImage heavy = danmaku_image::render(text, danmaku_image::font(30, 8, QString()), 0.0, 1.0).image;
    const QImage outline = danmaku_image::render(text, danmaku_image::font(30, 4, QString()), 1.5, 1.0).image;
    EXPECT_NE(regular, heavy);
    // The outline is black under the text: some pixel is dark and opaque.
    bool dark = false;
    for (int y = 0; y < outline.height() && !dark; ++y)
        for (int x = 0; x < outline.width() && !dark; ++x) {
            const QColor p = outline.pixelColor(x, y);
            dark = p.alpha() > 200 && p.value() < 40;
        }
    EXPECT_TRUE(dark);
}
