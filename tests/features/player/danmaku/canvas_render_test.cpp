// The canvas drawn by the real scene graph in a real window: what reaches the
// screen must be what a comment looks like (its colour over a black outline,
// the canvas's opacity), drawn from one shared set of glyphs.

#include "features/player/scroll_stage/danmaku_composer.h"
#include "features/player/scroll_stage/danmaku_image.h"
#include "features/player/scroll_stage/danmaku_screen.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegion>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>

using namespace noxa;

namespace {

const QColor kBackground(20, 60, 140);

// A window with a canvas over a plain background.
struct Window {
    explicit Window(DanmakuOption o = {}, QSize size = QSize(640, 240)) {
        window.setColor(kBackground);
        window.resize(size);
        screen = new DanmakuScreen(window.contentItem());
        screen->setSize(QSizeF(size));
        o.fontSize = 40.0;
        o.lineHeight = 1.0;
        o.area = 1.0;
        screen->setInitialOption(o);
        QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [this] { ++frames; },
                         Qt::DirectConnection);
        window.show();
        exposed = QTest::qWaitForWindowExposed(&window);
    }
    // A still canvas, once the frames show it as it stands: a change reaches
    // the frames when the composer has laid it, a frame or two later.
    QImage grab() {
        shownCurrent = QTest::qWaitFor([&] { return screen->showsCurrentPicture(); }, 30000);
        return window.grabWindow().convertToFormat(QImage::Format_ARGB32);
    }

    QQuickWindow window;
    DanmakuScreen *screen = nullptr;
    std::atomic<int> frames{0};
    bool exposed = false;
    bool shownCurrent = false;
};

// The reference: the comment drawn whole with QPainter (text over outline)
// and laid over the background at the canvas's opacity.
QImage reference(const DanmakuContentItem &c, const DanmakuOption &o, double ratio) {
    const DanmakuImage drawn =
        danmaku_image::render(c, danmaku_image::font(o.fontSize, o.fontWeight, o.fontFamily), o.strokeWidth, ratio);
    QImage out(drawn.image.size(), QImage::Format_ARGB32_Premultiplied);
    out.fill(kBackground);
    QPainter p(&out);
    p.setOpacity(o.opacity);
    p.drawImage(0, 0, drawn.image);
    p.end();
    return out.convertToFormat(QImage::Format_ARGB32);
}

struct Compared {
    double meanDifference = 0; // per channel, 0..255
    int textPixels = 0;        // of the comment's colour where the reference has it
    int outlinePixels = 0;     // dark where the reference is dark
    int textExpected = 0;
    int outlineExpected = 0;
};

Compared compare(const QImage &shot, QPoint at, const QImage &ref, const QColor &textColour) {
    Compared c;
    double sum = 0;
    int n = 0;
    for (int y = 0; y < ref.height(); ++y)
        for (int x = 0; x < ref.width(); ++x) {
            if (!QRect(QPoint(), shot.size()).contains(at + QPoint(x, y)))
                continue;
            const QColor r = ref.pixelColor(x, y);
            const QColor s = shot.pixelColor(at + QPoint(x, y));
            sum += std::abs(r.red() - s.red()) + std::abs(r.green() - s.green()) + std::abs(r.blue() - s.blue());
            n += 3;
            auto near = [](const QColor &a, const QColor &b) {
                return std::abs(a.red() - b.red()) < 40 && std::abs(a.green() - b.green()) < 40 &&
                       std::abs(a.blue() - b.blue()) < 40;
            };
            if (near(r, textColour)) {
                ++c.textExpected;
                c.textPixels += near(s, textColour) ? 1 : 0;
            }
            if (r.value() < 30) {
                ++c.outlineExpected;
                c.outlinePixels += s.value() < 60 ? 1 : 0;
            }
        }
    c.meanDifference = n ? sum / n : 255;
    return c;
}

} // namespace

TEST(DanmakuCanvasOnScreen, CommentsLookAsDrawnWholeInTheirColourOverTheirOutline) {
    struct Case {
        QColor colour;
        double opacity;
        double stroke;
        const char *text;
    };
    const Case cases[] = {
        {QColor(255, 40, 40), 1.0, 1.5, "红色 Red 弹幕"},
        {QColor(255, 225, 51), 1.0, 3.0, "Yellow 描边粗"},
        {QColor(255, 255, 255), 0.5, 1.5, "半透明 half"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.text);
        DanmakuOption o;
        o.opacity = k.opacity;
        o.strokeWidth = k.stroke;
        Window w(o);
        ASSERT_TRUE(w.exposed);
        const DanmakuContentItem comment{QString::fromUtf8(k.text), k.colour, DanmakuItemType::Top};
        w.screen->addDanmaku(comment);
        ASSERT_EQ(w.screen->itemCount(), 1);
        const QRectF rect = w.screen->snapshot()[0].rect;
        const double ratio = w.window.effectiveDevicePixelRatio();
        const QImage shot = w.grab();
        if (qEnvironmentVariableIsSet("NOXA_DANMAKU_SHOT"))
            shot.save(qEnvironmentVariable("NOXA_DANMAKU_SHOT") + QStringLiteral("_%1.png").arg(int(&k - cases)));
        const QImage ref = reference(comment, w.screen->option(), ratio);
        const QPoint at(int(std::round(rect.x() * ratio)), int(std::round(rect.y() * ratio)));
        const Compared c = compare(shot, at, ref, k.opacity < 1.0 ? QColor(137, 157, 197) : k.colour);
        EXPECT_GT(c.textExpected, 50);
        EXPECT_GT(c.outlineExpected, k.opacity < 1.0 ? -1 : 50);
        // Nearly every pixel agrees: the glyphs are where the text puts them,
        // in the comment's colour, over a black outline of the set width
        // (edges may differ by a fraction of a pixel's antialiasing).
        EXPECT_GE(c.textPixels, c.textExpected * 85 / 100);
        EXPECT_GE(c.outlinePixels, c.outlineExpected * 9 / 10);
        EXPECT_LT(c.meanDifference, 4.0);
    }
}

// Emoji in a comment show (in the comment's colour, shaded), and drawing one
// leaves the emoji font whole: the next comment with the same emoji measures
// as wide and shows as well. Asking Qt 6.4 for the outline of a colour emoji
// broke that font for the process: emoji drew as nothing and measured a
// third of their width.
TEST(DanmakuCanvasOnScreen, EmojiInACommentShowAndKeepTheirWidth) {
    Window w;
    ASSERT_TRUE(w.exposed);
    const QString emoji = QString::fromUtf8("\xF0\x9F\x8E\x89\xF0\x9F\x8E\x89\xF0\x9F\x8E\x89");
    const double ratio = w.window.effectiveDevicePixelRatio();
    for (const char *tail : {" A", " B"}) {
        SCOPED_TRACE(tail);
        const QString text = emoji + QLatin1String(tail);
        const double before = danmaku_image::measure(text, danmaku_image::font(40.0, 4, {}), 1.5).width();
        w.screen->addDanmaku({text, QColor(255, 255, 255), DanmakuItemType::Top});
        const auto shown = w.screen->snapshot();
        ASSERT_FALSE(shown.empty());
        const QImage shot = w.grab();
        ASSERT_TRUE(w.shownCurrent);
        const QRectF rect = shown.back().rect;
        EXPECT_NEAR(rect.width(), before, 1.0);
        // The emoji's part of the comment: most of the width, before the
        // letter at its end.
        const QFontMetricsF fm(danmaku_image::font(40.0, 4, {}));
        const QRect part = QRectF(rect.x() * ratio, rect.y() * ratio,
                                  (rect.width() - fm.horizontalAdvance(QLatin1String(tail)) - 2.0) * ratio,
                                  rect.height() * ratio)
                               .toAlignedRect()
                               .intersected(shot.rect());
        int marked = 0;
        for (int y = part.top(); y <= part.bottom(); ++y)
            for (int x = part.left(); x <= part.right(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                marked += std::abs(c.red() - kBackground.red()) + std::abs(c.green() - kBackground.green()) +
                                      std::abs(c.blue() - kBackground.blue()) >
                                  60
                              ? 1
                              : 0;
            }
        EXPECT_GT(marked, part.width() * part.height() / 5) << "the emoji draw as nothing";
        w.screen->clear();
    }
}

// A frame lays what was drawn: each text is drawn once when its first comment
// is placed, shared by the comments with the same text whatever their
// colours, and drawn again only when the style changes, however many frames
// show it.
TEST(DanmakuCanvasOnScreen, EachTextIsDrawnOnceThenOnlyLaid) {
    Window w;
    ASSERT_TRUE(w.exposed);
    DanmakuOption o = w.screen->option();
    o.massiveMode = true;
    w.screen->updateOption(o);
    const quint64 start = DanmakuScreen::imagesRendered();
    for (int i = 0; i < 200; ++i)
        w.screen->addDanmaku({QStringLiteral("重复 again %1").arg(i % 20), QColor::fromHsv(i % 360, 255, 255),
                              DanmakuItemType::Scroll});
    ASSERT_EQ(w.screen->itemCount(), 200);
    EXPECT_EQ(DanmakuScreen::imagesRendered() - start, 20u);
    const int frames = w.frames;
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.frames >= frames + 5; }, 30000));
    EXPECT_EQ(DanmakuScreen::imagesRendered() - start, 20u);
    o.strokeWidth = 3.0;
    w.screen->updateOption(o);
    EXPECT_EQ(DanmakuScreen::imagesRendered() - start, 40u);
    // Twenty shared images, not two hundred.
    const size_t one = danmaku_image::coverage(QStringLiteral("重复 again 10"),
                                               danmaku_image::font(40.0, o.fontWeight, o.fontFamily), 3.0,
                                               w.window.effectiveDevicePixelRatio())
                           .bytes();
    EXPECT_LT(w.screen->imageBytes(), one * 25);
}

TEST(DanmakuCanvasOnScreen, AsksForFramesOnlyWhileACommentMoves) {
    DanmakuOption o;
    o.staticDuration = 5.0;
    o.duration = 2.0;
    Window w(o);
    ASSERT_TRUE(w.exposed);
    w.screen->addDanmaku({QStringLiteral("moving"), Qt::white, DanmakuItemType::Scroll});
    const int start = w.frames;
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.frames >= start + 4; }, 30000));
    // Once it has gone, nothing moves and the canvas stops asking.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.screen->itemCount() == 0 && !w.screen->ticking(); }, 30000));

    // A standing comment is drawn, then stands without frames, and is taken
    // down when its time is up.
    w.screen->addDanmaku({QStringLiteral("standing"), Qt::white, DanmakuItemType::Top});
    const int shown = w.frames;
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.frames > shown; }, 30000));
    // A frame already on its way may still land on a busy machine; then the
    // window falls quiet for good while the comment stands.
    bool quiet = false;
    for (int i = 0; i < 12 && !quiet && w.screen->itemCount() == 1; ++i) {
        const int before = w.frames;
        QTest::qWait(300);
        quiet = w.frames == before;
    }
    EXPECT_TRUE(quiet) << "frames kept coming while only a standing comment was shown";
    EXPECT_EQ(w.screen->itemCount(), 1) << "still standing while the window was quiet";
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.screen->itemCount() == 0; }, 30000));
    EXPECT_FALSE(w.screen->ticking());
}

namespace {

// Pixels of (nearly) `colour` in the frame.
int pixelsOf(const QImage &shot, const QColor &colour) {
    int n = 0;
    for (int y = 0; y < shot.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(shot.constScanLine(y));
        for (int x = 0; x < shot.width(); ++x)
            n += std::abs(qRed(line[x]) - colour.red()) < 40 && std::abs(qGreen(line[x]) - colour.green()) < 40 &&
                         std::abs(qBlue(line[x]) - colour.blue()) < 40
                     ? 1
                     : 0;
    }
    return n;
}

} // namespace

// However the canvas emptied (cleared, or its last comment gone by itself,
// scrolled away or taken down), the next comment is in the frames that follow,
// not only in the model.
TEST(DanmakuCanvasOnScreen, TheNextCommentIsDrawnAfterEveryWayTheCanvasEmpties) {
    DanmakuOption o;
    o.duration = 1.0;
    o.staticDuration = 4.0;
    Window w(o);
    ASSERT_TRUE(w.exposed);
    const QColor colours[] = {QColor(255, 40, 40), QColor(40, 230, 40), QColor(255, 225, 51), QColor(240, 240, 240)};
    int next = 0;
    // Shows a standing comment in a colour of its own and waits until the
    // frames hold it: about as many of its pixels as it has when drawn whole.
    auto showNext = [&](const char *how) {
        SCOPED_TRACE(how);
        const QColor colour = colours[next++ % 4];
        const DanmakuContentItem comment{QStringLiteral("下一条 next"), colour, DanmakuItemType::Top};
        const int expected = pixelsOf(reference(comment, w.screen->option(), w.window.effectiveDevicePixelRatio()),
                                      colour);
        ASSERT_GT(expected, 200);
        w.screen->addDanmaku(comment);
        ASSERT_EQ(w.screen->itemCount(), 1);
        // A standing comment asks for one frame; then the window falls quiet
        // until it is taken down.
        const int start = w.frames;
        ASSERT_TRUE(QTest::qWaitFor([&] { return w.frames > start; }, 20000));
        int drawn = 0;
        int grabs = 0;
        for (; grabs < 3 && w.screen->itemCount() == 1; ++grabs)
            drawn = std::max(drawn, pixelsOf(w.grab(), colour));
        ASSERT_GT(grabs, 0) << "taken down before the frame could be looked at";
        EXPECT_GE(drawn, expected * 8 / 10) << "drawn " << drawn << " of " << expected << " pixels";
    };
    // Empty, and drawn empty: the next comment comes to a canvas that has
    // shown nothing.
    auto emptied = [&] {
        if (!QTest::qWaitFor([&] { return w.screen->itemCount() == 0 && !w.screen->ticking(); }, 20000))
            return false;
        w.screen->update();
        const int start = w.frames;
        return QTest::qWaitFor([&] { return w.frames > start; }, 20000);
    };

    showNext("the first comment");
    w.screen->clear();
    ASSERT_TRUE(emptied());
    showNext("after a clear");
    ASSERT_TRUE(emptied()); // taken down when its time was up
    showNext("after the last standing comment was taken down");
    w.screen->addDanmaku({QStringLiteral("passing by"), Qt::white, DanmakuItemType::Scroll});
    ASSERT_TRUE(emptied()); // the standing one went, then the scrolling one left the view
    showNext("after the last comment scrolled away");
    w.screen->pause();
    w.screen->clear();
    w.screen->resume();
    ASSERT_TRUE(emptied());
    showNext("after pause, clear and resume");
}

// Comments with the same text share one image, yet each reaches the frame in
// its own colour; once a clear has taken the image away, the text is drawn
// anew for the next comment that carries it.
TEST(DanmakuCanvasOnScreen, CommentsSharingAnImageKeepTheirOwnColours) {
    DanmakuOption o;
    o.staticDuration = 30.0;
    Window w(o, QSize(640, 320));
    ASSERT_TRUE(w.exposed);
    const QColor colours[] = {QColor(255, 40, 40), QColor(40, 230, 40), QColor(255, 225, 51)};
    const QString text = QStringLiteral("同一句 same");
    const int expected =
        pixelsOf(reference({text, colours[0], DanmakuItemType::Top}, w.screen->option(), w.window.effectiveDevicePixelRatio()),
                 colours[0]);
    ASSERT_GT(expected, 200);
    const quint64 start = DanmakuScreen::imagesRendered();
    for (const QColor &colour : colours)
        w.screen->addDanmaku({text, colour, DanmakuItemType::Top});
    ASSERT_EQ(w.screen->itemCount(), 3);
    EXPECT_EQ(DanmakuScreen::imagesRendered() - start, 1u);
    auto drawnIn = [&](const QColor &colour) {
        w.screen->update();
        const int before = w.frames;
        if (!QTest::qWaitFor([&] { return w.frames > before; }, 20000))
            return -1;
        return pixelsOf(w.grab(), colour);
    };
    for (const QColor &colour : colours)
        EXPECT_GE(drawnIn(colour), expected * 8 / 10) << colour.name().toStdString();

    // The yellow one alone, after a clear took the image away.
    w.screen->clear();
    w.screen->addDanmaku({text, colours[2], DanmakuItemType::Top});
    EXPECT_EQ(DanmakuScreen::imagesRendered() - start, 2u);
    EXPECT_GE(drawnIn(colours[2]), expected * 8 / 10);
    EXPECT_LT(drawnIn(colours[0]), expected / 10);
}

// While comments move, a frame shows the picture laid for the frame before;
// once the canvas stands (paused), the frame shows every comment exactly
// where the model has it, in its colour over its outline.
TEST(DanmakuCanvasOnScreen, APausedCanvasShowsItsCommentsWhereTheyStand) {
    DanmakuOption o;
    o.duration = 4.0;
    Window w(o, QSize(640, 240));
    ASSERT_TRUE(w.exposed);
    const QColor colours[] = {QColor(255, 40, 40), QColor(40, 230, 40), QColor(255, 225, 51), QColor(40, 200, 240)};
    for (int i = 0; i < 4; ++i)
        w.screen->addDanmaku({QStringLiteral("移动 moving %1").arg(i), colours[i], DanmakuItemType::Scroll});
    ASSERT_EQ(w.screen->itemCount(), 4);
    // Well into the view, moving on every frame.
    const int start = w.frames;
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.frames >= start + 10 && w.screen->snapshot()[0].rect.x() < 400; },
                                30000));
    w.screen->pause();
    const double ratio = w.window.effectiveDevicePixelRatio();
    const QImage shot = w.grab();
    const auto placed = w.screen->snapshot();
    ASSERT_EQ(placed.size(), 4u);
    for (const auto &s : placed) {
        SCOPED_TRACE(s.text.toStdString());
        const QImage ref = reference({s.text, s.color, s.type}, w.screen->option(), ratio);
        const QPoint at(int(std::lround(s.rect.x() * ratio)), int(std::lround(s.rect.y() * ratio)));
        const Compared c = compare(shot, at, ref, s.color);
        EXPECT_GT(c.textExpected, 50);
        EXPECT_GE(c.textPixels, c.textExpected * 85 / 100);
        EXPECT_GE(c.outlinePixels, c.outlineExpected * 9 / 10);
        EXPECT_LT(c.meanDifference, 4.0);
    }
}

// The picture a moving frame shows was laid for a frame before: once the
// last comment has scrolled away by itself, no frame may keep showing it.
TEST(DanmakuCanvasOnScreen, ACommentThatScrolledAwayLeavesNothingBehind) {
    DanmakuOption o;
    o.duration = 1.0;
    Window w(o);
    ASSERT_TRUE(w.exposed);
    const QColor colour(255, 40, 40);
    w.screen->addDanmaku({QStringLiteral("离开 leaving"), colour, DanmakuItemType::Scroll});
    const int start = w.frames;
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.frames >= start + 5; }, 30000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.screen->itemCount() == 0 && !w.screen->ticking(); }, 30000));
    EXPECT_LT(pixelsOf(w.grab(), colour), 10);
    EXPECT_TRUE(w.shownCurrent);
}

// A machine too busy to give the composer any time: while comments move and
// no newer picture comes, every frame shows the last one laid, whole and in
// its colours over the background, never a dark or empty canvas; once the
// composer runs again the frames catch up with the comments.
TEST(DanmakuCanvasOnScreen, FramesKeepTheLastPictureWhileTheNextIsLate) {
    DanmakuOption o;
    o.duration = 6.0;
    Window w(o, QSize(640, 240));
    ASSERT_TRUE(w.exposed);
    const QColor colours[] = {QColor(255, 40, 40), QColor(40, 230, 40), QColor(255, 225, 51)};
    for (int i = 0; i < 3; ++i)
        w.screen->addDanmaku({QStringLiteral("迟到 late %1").arg(i), colours[i], DanmakuItemType::Scroll});
    // Moving, and shown: the frames hold a picture with all three.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const auto shown = w.screen->shownPieces();
            return shown && shown->size() == 3 && w.screen->snapshot()[0].rect.x() < 560;
        },
        30000));
    w.screen->setComposerHeldForTesting(true);
    // A picture the composer was laying when held still comes; the frames
    // that follow show it.
    const int heldAt = w.frames;
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.frames >= heldAt + 3; }, 30000));
    const auto held = w.screen->shownPieces();
    // Where a piece's cut lies on the frame, in its colour.
    auto drawnAt = [&](const QImage &shot, const DanmakuComposer::Piece &piece) {
        const DanmakuCoverage *c = piece.image->drawn();
        int text = 0, shown = 0;
        for (int y = 0; y < c->height; ++y)
            for (int x = 0; x < c->width; ++x) {
                const auto [all, inText] = c->at(x, y);
                if (all < 255 || inText < 255)
                    continue;
                const QPoint at = piece.at + c->offset + QPoint(x, y);
                if (!shot.rect().contains(at))
                    continue;
                ++text;
                const QRgb p = shot.pixel(at);
                shown += std::abs(qRed(p) - qRed(piece.colour)) < 40 && std::abs(qGreen(p) - qGreen(piece.colour)) < 40 &&
                                 std::abs(qBlue(p) - qBlue(piece.colour)) < 40
                             ? 1
                             : 0;
            }
        return std::pair{text, shown};
    };
    int frames = w.frames;
    for (int grab = 0; grab < 4; ++grab) {
        SCOPED_TRACE(grab);
        // Frames come and the comments go on moving in the model.
        ASSERT_TRUE(QTest::qWaitFor([&] { return w.frames >= frames + 3; }, 30000));
        frames = w.frames;
        const QImage shot = w.window.grabWindow().convertToFormat(QImage::Format_ARGB32);
        EXPECT_EQ(w.screen->shownPieces(), held) << "a picture came while the composer was held";
        EXPECT_GT(w.screen->shownStatesBehind(), 0u);
        // The background where no comment is, as it is without comments.
        QRegion covered;
        for (const auto &piece : *held) {
            const DanmakuCoverage *c = piece.image->drawn();
            covered += QRect(piece.at + c->offset, QSize(c->width, c->height));
        }
        int background = 0, open = 0;
        for (int y = 0; y < shot.height(); y += 3)
            for (int x = 0; x < shot.width(); x += 3) {
                if (covered.contains(QPoint(x, y)))
                    continue;
                ++open;
                background += shot.pixelColor(x, y) == kBackground ? 1 : 0;
            }
        EXPECT_EQ(background, open) << "the canvas is darker or other than the background where it shows nothing";
        for (const auto &piece : *held) {
            const auto [text, shown] = drawnAt(shot, piece);
            EXPECT_GT(text, 50);
            EXPECT_GE(shown, text * 9 / 10) << piece.image->text().toStdString();
        }
    }
    w.screen->setComposerHeldForTesting(false);
    // The frames catch up with where the comments are.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.screen->shownStatesBehind() <= 1 && w.screen->shownPieces() != held; },
                                30000));
    const QImage shot = w.window.grabWindow().convertToFormat(QImage::Format_ARGB32);
    for (const auto &piece : *w.screen->shownPieces()) {
        const auto [text, shown] = drawnAt(shot, piece);
        EXPECT_GE(shown, text * 9 / 10) << piece.image->text().toStdString();
    }
}

// The frames are written into one texture, only the rows that changed: the
// rows a comment leaves must be cleared there too, whether others come to
// other rows in the same change or the canvas empties.
TEST(DanmakuCanvasOnScreen, RowsACommentLeftShowNothingOnTheNextFrames) {
    DanmakuOption o;
    o.staticDuration = 60.0;
    Window w(o, QSize(640, 320));
    ASSERT_TRUE(w.exposed);
    const double ratio = w.window.effectiveDevicePixelRatio();
    const DanmakuContentItem top{QStringLiteral("上面 above"), QColor(255, 40, 40), DanmakuItemType::Top};
    const DanmakuContentItem bottom{QStringLiteral("下面 below"), QColor(40, 230, 40), DanmakuItemType::Bottom};
    const int topPixels = pixelsOf(reference(top, w.screen->option(), ratio), top.color);
    const int bottomPixels = pixelsOf(reference(bottom, w.screen->option(), ratio), bottom.color);
    ASSERT_GT(topPixels, 200);
    ASSERT_GT(bottomPixels, 200);
    auto shot = [&] {
        w.screen->update();
        const int start = w.frames;
        EXPECT_TRUE(QTest::qWaitFor([&] { return w.frames > start; }, 20000));
        return w.grab();
    };
    w.screen->addDanmaku(top);
    EXPECT_GE(pixelsOf(shot(), top.color), topPixels * 8 / 10);
    // One change: the top comment gone, another at the bottom.
    w.screen->clear();
    w.screen->addDanmaku(bottom);
    QImage frame = shot();
    EXPECT_LT(pixelsOf(frame, top.color), topPixels / 10);
    EXPECT_GE(pixelsOf(frame, bottom.color), bottomPixels * 8 / 10);
    w.screen->clear();
    frame = shot();
    EXPECT_LT(pixelsOf(frame, bottom.color), bottomPixels / 10);
}

// The frames are written into one texture, only the rows that changed: a
// canvas resized while its comments stand must show each where the model now
// has it, and nothing where the picture of the old size had it.
TEST(DanmakuCanvasOnScreen, AResizedCanvasShowsItsCommentsWhereTheyNowStand) {
    DanmakuOption o;
    o.staticDuration = 60.0;
    Window w(o, QSize(640, 240));
    ASSERT_TRUE(w.exposed);
    const QColor colours[] = {QColor(255, 40, 40), QColor(40, 230, 40)};
    w.screen->addDanmaku({QStringLiteral("顶部 top"), colours[0], DanmakuItemType::Top});
    w.screen->addDanmaku({QStringLiteral("底部 bottom"), colours[1], DanmakuItemType::Bottom});
    ASSERT_EQ(w.screen->itemCount(), 2);
    for (const QSize size : {QSize(640, 240), QSize(480, 360), QSize(560, 160)}) {
        SCOPED_TRACE(size.height());
        w.window.resize(size);
        w.screen->setSize(QSizeF(size));
        w.screen->update();
        const int start = w.frames;
        ASSERT_TRUE(QTest::qWaitFor([&] { return w.frames > start; }, 20000));
        const double ratio = w.window.effectiveDevicePixelRatio();
        const QImage shot = w.grab();
        ASSERT_TRUE(w.shownCurrent);
        const auto placed = w.screen->snapshot();
        ASSERT_EQ(placed.size(), 2u);
        for (const auto &s : placed) {
            const QImage ref = reference({s.text, s.color, s.type}, w.screen->option(), ratio);
            const QPoint at(int(std::lround(s.rect.x() * ratio)), int(std::lround(s.rect.y() * ratio)));
            const Compared c = compare(shot, at, ref, s.color);
            EXPECT_GT(c.textExpected, 50);
            EXPECT_GE(c.textPixels, c.textExpected * 85 / 100) << s.text.toStdString();
            // No second copy where it stood before.
            EXPECT_LE(pixelsOf(shot, s.color), pixelsOf(ref, s.color) * 11 / 10) << s.text.toStdString();
        }
    }
}
