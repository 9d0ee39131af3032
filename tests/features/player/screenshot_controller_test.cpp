/*
 * Tests taking, showing, saving and copying a screenshot, along with PNG encoding, file naming and
 * the translated texts. The fixture replaces the engine, the folder picker, the remembered folder
 * and the toasts with lambdas over its own fields, so a test steers the controller by changing a
 * field and reads the outcome from the recorded toasts and picker starts. A capture has to come
 * before a save or a copy, since both work on the picture held by the controller. Tests that need
 * the picker to stay open replace it with a promise they answer themselves.
 */
#include "features/player/screenshot_controller.h"

#include "support/coro_wait.h"

#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPromise>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <QCoroFuture>
#include <QCoroTask>

#include <gtest/gtest.h>

using namespace noxa;

namespace {

// Makes a real PNG of one colour. The 16 by 9 size is what the clipboard test later expects to
// read back, and a second colour gives a frame that can be told from the first.
QByteArray pngBytes(QColor color = Qt::red) {
    QImage image(16, 9, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// One recorded call of the toast callback, with its arguments in order.
struct Toast {
    PlayerToastKind kind;
    QString text;
    QString secondary;
};

// The lambdas from deps() capture the fixture and read its fields when called, so a field changed
// after the controller was built still takes effect, as when frame turns blue between two
// captures. Controllers must not call them after the fixture is gone.
class ScreenshotTest : public ::testing::Test {
protected:
    ScreenshotController::Deps deps() {
        ScreenshotController::Deps d;
        d.capture = [this]() -> QCoro::Task<QByteArray> { co_return QByteArray(frame); };
        d.pickFolder = [this](const std::optional<QString> &start) -> QCoro::Task<std::optional<QString>> {
            pickerStarts.append(start.value_or(QStringLiteral("<none>")));
            // Two levels of empty: no value means the picker was cancelled, while a value holding
            // an empty string is an answer that names no local folder.
            co_return std::optional<QString>(picked);
        };
        d.lastDirectory = [this] { return lastDir; };
        d.setLastDirectory = [this](const QString &dir) { lastDir = dir; };
        d.isMounted = [this] { return mounted; };
        d.toast = [this](PlayerToastKind k, const QString &t, const QString &s) { toasts.append({k, t, s}); };
        // Short, so that tests which wait for the card to hide finish quickly; a test that
        // measures the time sets its own value.
        d.popupMs = 80;
        return d;
    }

    QTemporaryDir dir;
    QByteArray frame = pngBytes();
    std::optional<QString> picked;
    std::optional<QString> lastDir;
    QStringList pickerStarts;
    bool mounted = true;
    QList<Toast> toasts;
};

} // namespace

// The encoding runs on a worker: the call returns before the PNG is done, and
// the window's thread is free meanwhile.
TEST(ScreenshotEncodingTest, A4kFrameIsEncodedOffTheWindowsThread) {
    // The colours vary with x and y so that a shifted or swapped pixel shows up in the comparison.
    // At x = 300, y = 5 the pixel is (44, 5, 41): 300 & 255, 5, and (300 ^ 5) & 255.
    QImage frame(3840, 2160, QImage::Format_RGB32);
    for (int y = 0; y < frame.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(frame.scanLine(y));
        for (int x = 0; x < frame.width(); ++x)
            line[x] = qRgb(x & 0xff, y & 0xff, (x ^ y) & 0xff);
    }
    QCoro::Task<QByteArray> task = encodePng(frame);
    // A QCoro task starts running when it is called, so one that did all its work on this thread
    // would already be ready here.
    EXPECT_FALSE(task.isReady()) << "encoded on the calling thread";
    const QByteArray png = test::awaitTask(std::move(task));
    QImage decoded;
    ASSERT_TRUE(decoded.loadFromData(png, "PNG"));
    // The PNG reader may choose another pixel format, and images in different formats do not
    // compare equal, so the decoded one is converted first.
    EXPECT_EQ(decoded.convertToFormat(QImage::Format_RGB32), frame);

    // A null image gives empty bytes instead of an exception.
    EXPECT_TRUE(test::awaitTask(encodePng(QImage())).isEmpty());
}

TEST(ScreenshotNamingTest, TimeStampIsFileSafeWithMicroseconds) {
    // The fraction comes from the second argument, not from the 123 ms in the time: 7 gives
    // "000007", padded to six digits. Hyphens stand where a time would have colons.
    const QDateTime t(QDate(2024, 5, 1), QTime(20, 15, 3, 123));
    EXPECT_EQ(ScreenshotController::fileTimeStamp(t, 123456), "2024-05-01T20-15-03-123456");
    EXPECT_EQ(ScreenshotController::fileTimeStamp(t, 7), "2024-05-01T20-15-03-000007");
}

// Separators, reserved characters and line breaks each become one underscore, while inner and
// trailing dots stay. "../../etc/passwd" shows both rules: the two leading dots give "__", the
// slash a third "_", then ".." is kept and the other slashes turn into "_". A missing, null or
// blank name falls back to "screenshot".
TEST(ScreenshotNamingTest, ItemNameBecomesOneSafeFileName) {
    struct Case {
        std::optional<QString> in;
        QString out;
    };
    const Case cases[] = {
        {std::nullopt, "screenshot"},
        {QString(), "screenshot"},
        {QStringLiteral("  "), "screenshot"},
        {QStringLiteral("Movie"), "Movie"},
        {QStringLiteral("AC/DC: Live?"), "AC_DC_ Live_"},
        {QStringLiteral("../../etc/passwd"), "___.._etc_passwd"},
        {QStringLiteral(".."), "__"},
        // Leading dots would make a hidden file.
        {QStringLiteral("...And Justice for All"), "___And Justice for All"},
        {QStringLiteral(".hack//Sign"), "_hack__Sign"},
        {QStringLiteral("Mr. Robot."), "Mr. Robot."},
        {QStringLiteral("a\\b*c\"d<e>f|g\nh"), "a_b_c_d_e_f_g_h"},
        {QStringLiteral("进击的巨人 第1集"), "进击的巨人 第1集"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ScreenshotController::safeFileBaseName(c.in), c.out) << c.in.value_or("<none>").toStdString();
    // A long name is cut: 400 characters must come back as 180 at most.
    EXPECT_LE(ScreenshotController::safeFileBaseName(QString(400, QLatin1Char('x'))).size(), 180);
}

TEST_F(ScreenshotTest, CaptureShowsPopupThenHidesIt) {
    ScreenshotController c(deps());
    QSignalSpy spy(&c, &ScreenshotController::changed);
    // waitFor runs an event loop until the task is done, so the popup state can be checked right
    // after it.
    QCoro::waitFor(c.takeScreenshot());
    EXPECT_TRUE(c.isPopupVisible());
    EXPECT_EQ(c.screenshotData(), frame);
    EXPECT_TRUE(c.imageSource().startsWith("data:image/png;base64,"));
    // The 30 seconds are an upper limit for slow machines; the wait ends as soon as the card
    // hides, normally after about 80 ms.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !c.isPopupVisible(); }, 30000));
    EXPECT_TRUE(c.hasScreenshot()) << "the frame stays after the popup hides";
    EXPECT_TRUE(toasts.isEmpty());
}

TEST_F(ScreenshotTest, SecondCaptureRestartsThePopupTime) {
    auto d = deps();
    // Long enough to tell the two captures' times apart: after the one-second wait below, the
    // first time would run out at most 4000 ms after the second capture starts, the second at
    // about 5000 ms. The limit of 4500 ms lies between them.
    d.popupMs = 5000;
    ScreenshotController c(d);
    QCoro::waitFor(c.takeScreenshot());
    QTest::qWait(1000);
    ASSERT_TRUE(c.isPopupVisible());
    frame = pngBytes(Qt::blue);
    QElapsedTimer sinceSecond;
    // Started before the second capture, so the measured time cannot be shorter than the card's
    // own time because of a late start.
    sinceSecond.start();
    QCoro::waitFor(c.takeScreenshot());
    EXPECT_TRUE(c.isPopupVisible());
    EXPECT_EQ(c.screenshotData(), frame);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !c.isPopupVisible(); }, 30000));
    // The first capture's time would have ended a second or more earlier (a
    // timer may fire a little early, never 10 % early).
    EXPECT_GE(sinceSecond.elapsed(), 4500) << "hidden by the first capture's time";
}

TEST_F(ScreenshotTest, EmptyOrFailedCaptureWarns) {
    // An empty result counts as a failed capture: no card, one warning.
    frame.clear();
    ScreenshotController c(deps());
    QCoro::waitFor(c.takeScreenshot());
    EXPECT_FALSE(c.isPopupVisible());
    ASSERT_EQ(toasts.size(), 1);
    EXPECT_EQ(toasts[0].kind, PlayerToastKind::Warning);
    EXPECT_EQ(toasts[0].text, "Screenshot Failed");

    auto d = deps();
    // The co_return after the throw is not reached, but it makes the lambda a coroutine. The
    // exception is therefore stored in the task and appears when the controller awaits it, as a
    // failing engine call would.
    d.capture = []() -> QCoro::Task<QByteArray> {
        throw std::runtime_error("engine gone");
        co_return QByteArray();
    };
    ScreenshotController failing(d);
    QCoro::waitFor(failing.takeScreenshot());
    // Both controllers write to the fixture's list, so the second warning is entry 1.
    ASSERT_EQ(toasts.size(), 2);
    EXPECT_EQ(toasts[1].text, "Screenshot Failed");
}

TEST_F(ScreenshotTest, SaveWritesIntoPickedFolderAndNeverOverwrites) {
    picked = dir.path();
    ScreenshotController c(deps());
    // Without a picture the save returns an empty path before the picker is asked, and without a
    // toast: the count of two at the end belongs to the two real saves.
    EXPECT_TRUE(QCoro::waitFor(c.saveScreenshot(QStringLiteral("x"))).isEmpty()) << "nothing captured yet";
    EXPECT_TRUE(pickerStarts.isEmpty());

    QCoro::waitFor(c.takeScreenshot());
    // The same name is saved twice into the same folder. The paths must differ and two files must
    // remain, so the second save cannot have replaced the first.
    const QString first = QCoro::waitFor(c.saveScreenshot(QStringLiteral("Show/Part: 1")));
    const QString second = QCoro::waitFor(c.saveScreenshot(QStringLiteral("Show/Part: 1")));
    ASSERT_FALSE(first.isEmpty());
    ASSERT_FALSE(second.isEmpty());
    EXPECT_NE(first, second);
    EXPECT_EQ(QFileInfo(first).absolutePath(), QDir(dir.path()).absolutePath());
    EXPECT_TRUE(QFileInfo(first).fileName().startsWith("Show_Part_ 1_"));
    EXPECT_TRUE(first.endsWith(".png"));
    QFile f(first);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), frame);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);
    // A successful save closes the card and remembers the folder, unlike the cancel and the
    // failures in the next tests.
    EXPECT_FALSE(c.isPopupVisible());
    EXPECT_EQ(lastDir, dir.path());
    // The second pick starts in the remembered folder.
    EXPECT_EQ(pickerStarts, QStringList({"<none>", dir.path()}));
    ASSERT_EQ(toasts.size(), 2);
    EXPECT_EQ(toasts[0].kind, PlayerToastKind::Success);
    EXPECT_EQ(toasts[0].text, "Screenshot Saved");
    EXPECT_EQ(toasts[0].secondary, QFileInfo(first).fileName());
}

TEST_F(ScreenshotTest, DeletedRememberedFolderCancelAndUnwritableFolder) {
    lastDir = dir.path() + "/gone";
    ScreenshotController c(deps());
    QCoro::waitFor(c.takeScreenshot());
    // picked still has no value here, which is a cancel: no toast, and the card stays.
    EXPECT_TRUE(QCoro::waitFor(c.saveScreenshot(std::nullopt)).isEmpty()) << "picker cancelled";
    EXPECT_EQ(pickerStarts, QStringList({"<none>"}));
    EXPECT_TRUE(toasts.isEmpty());
    EXPECT_TRUE(c.isPopupVisible());

    // A choice that is no folder here is never taken for a cancel: the user
    // hears why nothing was saved.
    const QString missing = dir.path() + "/missing/deeper";
    // The second entry is an empty string inside a filled optional, so the controller has to tell
    // it from the cancel above. Each entry carries the explanation expected in the toast's second
    // line.
    const std::pair<QString, QString> chosen[] = {
        {missing, "The folder " + missing + " does not exist"},
        {QString(), "No folder on this computer was chosen"},
    };
    for (const auto &[folder, why] : chosen) {
        // Cleared each time so that the count of one belongs to this folder alone.
        toasts.clear();
        picked = folder;
        EXPECT_TRUE(QCoro::waitFor(c.saveScreenshot(std::nullopt)).isEmpty());
        ASSERT_EQ(toasts.size(), 1);
        EXPECT_EQ(toasts[0].kind, PlayerToastKind::Error);
        EXPECT_EQ(toasts[0].text, "Failed to save screenshot");
        EXPECT_EQ(toasts[0].secondary, why);
        EXPECT_TRUE(c.isPopupVisible()) << "the card stays for another try";
    }
}

// A folder that refuses the file: the toast says why, in the system's words.
TEST_F(ScreenshotTest, AFolderThatRefusesTheFileTellsTheReason) {
    // A folder without write permission; the superuser writes there anyway,
    // and then the kernel's own folder, which refuses even it.
    QString folder = dir.path() + "/locked";
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    QFile probe(folder + "/probe.png");
    // Trying to create a file is the real check, since permission bits do not bind the superuser.
    // If it succeeds, the probe is removed and the test moves on to /sys, which must then refuse.
    if (probe.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        probe.close();
        probe.remove();
        folder = QStringLiteral("/sys");
        probe.setFileName(folder + "/probe.png");
        ASSERT_FALSE(probe.open(QIODevice::WriteOnly | QIODevice::NewOnly)) << "no folder here refuses a file";
    }
    // The expected text comes from the probe's own failed open, so it matches the system's wording
    // and language instead of a fixed string.
    const QString reason = probe.errorString();
    ASSERT_FALSE(reason.isEmpty());

    picked = folder;
    ScreenshotController c(deps());
    QCoro::waitFor(c.takeScreenshot());
    EXPECT_TRUE(QCoro::waitFor(c.saveScreenshot(QStringLiteral("Movie"))).isEmpty());
    ASSERT_EQ(toasts.size(), 1);
    EXPECT_EQ(toasts[0].kind, PlayerToastKind::Error);
    EXPECT_EQ(toasts[0].text, "Failed to save screenshot");
    EXPECT_EQ(toasts[0].secondary, reason);
    EXPECT_TRUE(c.isPopupVisible()) << "the card stays for another try";
    // Uses the full path again because folder may point to /sys by now. The owner gets write
    // permission back before the temporary folder is cleaned up.
    QFile::setPermissions(dir.path() + "/locked", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// The card waits while the pointer is on it: one that went on its way to Save
// took the press with it. Once the pointer leaves it shows its full time.
TEST_F(ScreenshotTest, TheCardWaitsWhileThePointerIsOnIt) {
    ScreenshotController c(deps());
    QCoro::waitFor(c.takeScreenshot());
    // Held straight after the capture, before control returns to the event loop where the card's
    // timer could fire.
    c.holdPopup(true);
    EXPECT_TRUE(c.isPopupHeld());
    // Far past the card's 80 ms.
    EXPECT_FALSE(QTest::qWaitFor([&] { return !c.isPopupVisible(); }, 400));
    c.holdPopup(false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !c.isPopupVisible(); }, 30000));
}

// While the folder picker is open the card steps aside (it would cover the
// picker) and its time stands still, so a cancel brings it back for its
// full time.
TEST_F(ScreenshotTest, TheCardStepsAsideWhileItsPickerIsOpen) {
    // A picker that the test answers by hand. QPromise cannot be copied, so the lambda and the
    // test share one through a shared_ptr; start() has to come before any result is added.
    auto answer = std::make_shared<QPromise<std::optional<QString>>>();
    answer->start();
    auto d = deps();
    d.pickFolder = [answer](const std::optional<QString> &) -> QCoro::Task<std::optional<QString>> {
        co_return co_await answer->future();
    };
    ScreenshotController c(d);
    QCoro::waitFor(c.takeScreenshot());
    ASSERT_TRUE(c.isPopupVisible());
    EXPECT_FALSE(c.isPicking());

    // The call runs up to the wait for the picker and then returns, which is why isPicking() is
    // already true on the next line.
    auto save = c.saveScreenshot(QStringLiteral("a"));
    EXPECT_TRUE(c.isPicking());
    // Far past the card's 80 ms: still flagged shown, for after the picker.
    EXPECT_FALSE(QTest::qWaitFor([&] { return !c.isPopupVisible(); }, 400));

    // No value stands for a cancel. The result has to be added before finish(), after which the
    // waiting save can go on.
    answer->addResult(std::nullopt);
    answer->finish();
    EXPECT_TRUE(noxa::test::awaitTask(std::move(save)).isEmpty());
    EXPECT_FALSE(c.isPicking());
    EXPECT_TRUE(c.isPopupVisible()) << "a cancel keeps the card";
    EXPECT_TRUE(QTest::qWaitFor([&] { return !c.isPopupVisible(); }, 30000)) << "and its time runs again";
    EXPECT_TRUE(toasts.isEmpty());
}

// The page goes away while the picker is open (the video ended, a remote
// Stop): the folder the user then chooses still gets the picture, and the
// user hears so. A save asked for while the page is closing opens nothing.
TEST_F(ScreenshotTest, AFolderChosenAfterThePageWentStillGetsThePicture) {
    picked = dir.path();
    auto answer = std::make_shared<QPromise<std::optional<QString>>>();
    answer->start();
    auto d = deps();
    d.pickFolder = [answer](const std::optional<QString> &) -> QCoro::Task<std::optional<QString>> {
        co_return co_await answer->future();
    };
    // Held by pointer so that the controller can be destroyed in the middle of its save.
    auto closing = std::make_unique<ScreenshotController>(d);
    QCoro::waitFor(closing->takeScreenshot());
    auto save = closing->saveScreenshot(QStringLiteral("a"));
    // The save is suspended in the picker at this moment. From here on it must work without the
    // controller, so the picture and the callbacks it needs have to outlive that object.
    closing.reset();
    answer->addResult(dir.path());
    answer->finish();
    const QString path = noxa::test::awaitTask(std::move(save));
    EXPECT_TRUE(QFileInfo::exists(path)) << path.toStdString();
    ASSERT_EQ(toasts.size(), 1);
    EXPECT_EQ(toasts[0].text, "Screenshot Saved");
    EXPECT_EQ(lastDir, dir.path());

    toasts.clear();
    ScreenshotController gone(deps());
    QCoro::waitFor(gone.takeScreenshot());
    // Set after the capture, so a picture exists and the empty result can come only from the
    // closing page.
    mounted = false;
    EXPECT_TRUE(QCoro::waitFor(gone.saveScreenshot(QStringLiteral("a"))).isEmpty());
    EXPECT_TRUE(pickerStarts.isEmpty()) << "no picker over a page that is closing";
    EXPECT_TRUE(toasts.isEmpty());
}

TEST_F(ScreenshotTest, CopyPutsTheImageOnTheClipboard) {
    ScreenshotController c(deps());
    // With nothing captured the copy reports false and shows no toast; the single toast counted
    // below comes from the second call.
    EXPECT_FALSE(QCoro::waitFor(c.copyToClipboard()));
    QCoro::waitFor(c.takeScreenshot());
    EXPECT_TRUE(QCoro::waitFor(c.copyToClipboard()));
    EXPECT_FALSE(c.isPopupVisible());
    ASSERT_EQ(toasts.size(), 1);
    EXPECT_EQ(toasts[0].text, "Screenshot copied to clipboard");
    // The picture is read back only on X11; on other platforms the return value, the closed card
    // and the toast are what is checked.
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        const QImage clip = QGuiApplication::clipboard()->image();
        EXPECT_EQ(clip.size(), QSize(16, 9));
    }
}

#include "core/l10n/app_localizations.h"

#include <QCoreApplication>

// Looks up one text from each of three translation contexts per language. The prompt is translated
// with its placeholder and filled in afterwards, so in Chinese 3 gives "第3集"; a translation that
// lost "%1" would fail here.
TEST(PlayerTextsTest, PlayerTextsExistInEveryLanguage) {
    Translations translations;
    struct Case {
        const char *language;
        QString toast, retry, prompt;
    };
    const Case cases[] = {{"zh", "截图失败", "重试", "第3集"},
                          {"ja", "スクリーンショットに失敗しました", "再試行", "第3話"},
                          {"ko", "스크린샷 실패", "재시도", "제3화"}};
    for (const auto &c : cases) {
        ASSERT_TRUE(translations.apply(QString::fromLatin1(c.language))) << c.language;
        EXPECT_EQ(ScreenshotController::tr("Screenshot Failed"), c.toast) << c.language;
        EXPECT_EQ(QCoreApplication::translate("PlayerErrorOverlay", "Retry"), c.retry) << c.language;
        EXPECT_EQ(QCoreApplication::translate("NextEpisodePrompt", "Episode %1").arg(3), c.prompt) << c.language;
    }
    // The language applies to the whole application, so English is put back for the tests that run
    // later in this process.
    translations.apply(QStringLiteral("en"));
    EXPECT_EQ(ScreenshotController::tr("Screenshot Failed"), "Screenshot Failed");
}
