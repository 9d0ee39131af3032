/*
 * Checks that a film picture decoded by mpv arrives in a Qt Quick window the right way up, and
 * that the video item can be created from QML. The first test compares a grab of the window with
 * the engine's own screenshot, using a coarse colour difference.
 */
#include "features/player/mpv_video_item.h"

#include "support/wait_until.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>

#include <gtest/gtest.h>

using namespace noxa;
using namespace noxa::testing;

namespace {

// Mean absolute difference per channel of two pictures at a coarse size.
int difference(const QImage &a, const QImage &b) {
    // Scaling ignores the aspect ratio by default, so both pictures become exactly 32x24 whatever
    // their size, as the loops need.
    const QImage x = a.scaled(32, 24).convertToFormat(QImage::Format_RGB32);
    const QImage y = b.scaled(32, 24).convertToFormat(QImage::Format_RGB32);
    qint64 sum = 0;
    for (int j = 0; j < 24; ++j)
        for (int i = 0; i < 32; ++i) {
            const QRgb p = x.pixel(i, j), q = y.pixel(i, j);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    // The mean over 2,304 channel values, from 0 to 255, rounded down: red off by 10 everywhere
    // gives 7,680 / 2,304 = 3.
    return int(sum / (32 * 24 * 3));
}

} // namespace

// The picture reaches the window through the render API, upright.
TEST(MpvVideoItem, RendersTheEnginePictureIntoTheWindow) {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X server with OpenGL (run under xvfb-run)";
    QQuickWindow window;
    window.resize(320, 240);
    MpvEngine engine(MpvEngine::Config{QStringLiteral("libmpv"), QStringLiteral("null")});
    auto *item = new MpvVideoItem(window.contentItem());
    item->setSize(QSizeF(320, 240));
    item->setEngine(&engine);
    // Shown before the open, which waits for the item's video output; an item that is never shown
    // gets no render context.
    window.show();

    bool opened = false;
    auto open = [&]() -> QCoro::Task<> {
        co_await engine.open(QStringLiteral("av://lavfi:testsrc=size=320x240:rate=30"), {});
        opened = true;
    };
    auto task = open();
    waitUntil([&] { return opened && item->framesRendered() > 5; }, 10000);
    ASSERT_TRUE(opened && item->framesRendered() > 5) << opened << " " << item->framesRendered() << " " << engine.isPlaying();
    engine.pause();
    ASSERT_TRUE(waitUntil([&] { return !engine.isPlaying(); }));
    // Lets the last frame reach the window, so the grab and the screenshot show the same paused
    // picture.
    spin(300);

    const QImage shown = window.grabWindow();
    const auto frame = QCoro::waitFor(engine.screenshot());
    ASSERT_TRUE(frame);
    // The window shows the decoded frame, not its mirror image.
    const int upright = difference(shown, *frame);
    // mirrored() flips top to bottom by default. An upright difference of 5 needs a mirrored one
    // of at least 11 to pass.
    const int mirrored = difference(shown, frame->mirrored());
    EXPECT_LT(upright, 20);
    EXPECT_LT(upright * 2, mirrored);
}

TEST(MpvVideoItem, IsAvailableToQml) {
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport Noxa\nItem { MpvVideoItem { objectName: \"video\" } }", QUrl());
    // create() returns null when the import or the type cannot be resolved, and errorString() then
    // gives the reason.
    std::unique_ptr<QObject> root(component.create());
    ASSERT_TRUE(root) << component.errorString().toStdString();
    EXPECT_TRUE(root->findChild<MpvVideoItem *>("video"));
}
