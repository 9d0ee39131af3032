#include "core/settings/external_player.h"
#include "features/player/player_app_services.h"
#include "features/player/screenshot_controller.h"
#include "core/services/emby_toast.h"
#include "core/tv/keyboard_focus.h"
#include "shared/widgets/file_picker.h"

#include "features/home/home_test_support.h"
#include "support/coro_wait.h"
#include "support/picker_driver.h"
#include "support/qml_scene.h"

#include <QBuffer>
#include <QImage>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace noxa;
using namespace noxa::test;

namespace {

QByteArray pngBytes() {
    QImage image(16, 9, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QCoro::Task<QByteArray> captureFrame() { co_return pngBytes(); }

// Every picker the program offers, opened for real from its page: Qt's own
// dialog comes up, Cancel changes nothing, and a choice does what the user
// asked. Without the module the pickers need, each says so in a toast and
// nothing waits or crashes.
class PickersTest : public HomeScopeTest {
protected:
    void SetUp() override {
        HomeScopeTest::SetUp();
        QObject::connect(&EmbyToast::instance(), &EmbyToast::requested, &toastSink,
                         [this](const QString &message, const QString &, const QString &secondary) {
                             toasts << message;
                             secondaries << secondary;
                         });
        QFile file(files.filePath(QStringLiteral("poster.png")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(pngBytes());
        file.close();
        ASSERT_TRUE(QDir(files.path()).mkdir(QStringLiteral("shots")));
    }
    QList<RecordedRequest> writes() const {
        QList<RecordedRequest> out;
        for (const auto &r : server.requests())
            if (r.method != "GET")
                out.append(r);
        return out;
    }
    // Clicks an item once it stands still: a dialog that just opened fades
    // and lays out its content as it arrives.
    static void click(QmlScene &scene, const char *name) {
        QQuickItem *it = nullptr;
        QPointF c, last(-1, -1);
        int stable = 0;
        ASSERT_TRUE(QTest::qWaitFor([&] {
            it = scene.item(name);
            if (!it || !it->isVisible() || it->width() <= 0)
                return false;
            c = it->mapToScene(QPointF(it->width() / 2, it->height() / 2));
            stable = c == last ? stable + 1 : 0;
            last = c;
            return stable >= 5;
        }, 30000)) << name;
        QTest::mouseClick(scene.window, Qt::LeftButton, {}, c.toPoint());
    }
    // A picker is a plain object inside a page's item: look in every item.
    static FilePicker *picker(QmlScene &scene, const char *name) { return pickerIn(scene.window->contentItem(), name); }
    static FilePicker *pickerIn(QQuickItem *item, const char *name) {
        if (!item)
            return nullptr;
        if (auto *p = item->findChild<FilePicker *>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly))
            return p;
        for (QQuickItem *child : item->childItems())
            if (FilePicker *p = pickerIn(child, name))
                return p;
        return nullptr;
    }
    // With NOXA_SCREENSHOT_DIR set, keeps a picture of the window.
    static void shot(QmlScene &scene, const QString &name) {
        const QString dir = qEnvironmentVariable("NOXA_SCREENSHOT_DIR");
        if (dir.isEmpty())
            return;
        QTest::qWait(300);
        QDir().mkpath(dir);
        scene.window->grabWindow().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
    }
    // The screenshot controller over the scene's real folder picker, its
    // remembered folder in `lastDir`; toasts go nowhere.
    static ScreenshotController::Deps screenshotDeps(QmlScene &scene, std::optional<QString> &lastDir) {
        ScreenshotController::Deps deps;
        deps.capture = captureFrame;
        deps.pickFolder = [w = QPointer<QQuickWindow>(scene.window)](const std::optional<QString> &start) {
            return pickFolder(w, start);
        };
        deps.lastDirectory = [&lastDir] { return lastDir; };
        deps.setLastDirectory = [&lastDir](const QString &dir) { lastDir = dir; };
        deps.isMounted = [] { return true; };
        deps.toast = [](PlayerToastKind, const QString &, const QString &) {};
        return deps;
    }
    // Presses Tab until `reached` holds (at most 40 times); whether it did.
    static bool tabUntil(QmlScene &scene, const std::function<bool()> &reached) {
        for (int i = 0; i < 40 && !reached(); ++i)
            QTest::keyClick(scene.window, Qt::Key_Tab);
        return reached();
    }
    // Tab to the shown picker's Open and Enter there: the path the save
    // wrote, or "<open stayed>" when the picker did not close (it is then
    // cancelled, since the save still waits on it).
    static QString enterOnOpen(QmlScene &scene, PickerDriver &driver, QCoro::Task<QString> saved) {
        QQuickItem *open = driver.button(QStringLiteral("Open"));
        if (open && tabUntil(scene, [open] { return open->hasActiveFocus(); }))
            QTest::keyClick(scene.window, Qt::Key_Return);
        const bool chosen = driver.waitGone();
        if (!chosen)
            driver.cancel();
        const QString path = awaitTask(std::move(saved));
        return chosen ? path : QStringLiteral("<open stayed>");
    }
    QString storedPath(const QString &id) const {
        for (const ExternalPlayer &p : fixture.scope->externalPlayers()->players())
            if (p.id == id)
                return p.executablePath;
        return QStringLiteral("<none>");
    }

    QTemporaryDir files;
    QObject toastSink;
    QStringList toasts;
    QStringList secondaries;
};

} // namespace

TEST_F(PickersTest, ExternalPlayerFolderButtonsPickAProgram) {
    QmlScene scene("import QtQuick\nimport Noxa\nItem { ExternalPlayerSettingsPage { width: 900 } }", 1000, 900);
    ASSERT_TRUE(scene.ok());
    PickerDriver driver(scene.window);
    const QString first = fixture.scope->externalPlayers()->players().first().id;
    const QString before = storedPath(first);

    click(scene, "pickExecutable");
    ASSERT_TRUE(driver.waitShown()) << "the picker opens";
    shot(scene, "picker-open");
    ASSERT_TRUE(driver.cancel());
    ASSERT_TRUE(driver.waitGone());
    QTest::qWait(50);
    EXPECT_EQ(storedPath(first), before) << "Cancel keeps the path";

    click(scene, "pickExecutable");
    ASSERT_TRUE(picker(scene, "executablePicker") && picker(scene, "executablePicker")->isOpen());
    ASSERT_TRUE(driver.choose(files.path(), QStringLiteral("poster.png")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return storedPath(first) == files.filePath("poster.png"); }, 30000))
        << storedPath(first).toStdString();

    // The add dialog's own picker fills its path field.
    click(scene, "addCustomPlayer");
    click(scene, "newPlayerPickPath");
    ASSERT_TRUE(driver.waitShown());
    ASSERT_TRUE(driver.cancel());
    ASSERT_TRUE(driver.waitGone());
    QQuickItem *field = scene.item("newPlayerPath");
    ASSERT_TRUE(field);
    EXPECT_EQ(field->property("text").toString(), QString()) << "Cancel leaves the field";
    click(scene, "newPlayerPickPath");
    ASSERT_TRUE(picker(scene, "newPlayerPicker") && picker(scene, "newPlayerPicker")->isOpen());
    ASSERT_TRUE(driver.choose(files.path(), QStringLiteral("poster.png")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return field->property("text").toString() == files.filePath("poster.png"); }, 30000));
    EXPECT_TRUE(toasts.isEmpty()) << toasts.join(" | ").toStdString();
}

TEST_F(PickersTest, AvatarGalleryUploadsOnlyAChosenPicture) {
    QmlScene scene("import QtQuick\nimport Noxa\nItem { UserSettings { width: 900 } }", 1000, 900);
    ASSERT_TRUE(scene.ok());
    PickerDriver driver(scene.window);
    const auto uploads = [&] {
        int n = 0;
        for (const auto &r : writes())
            n += r.path.endsWith("/Images/Primary") ? 1 : 0;
        return n;
    };

    click(scene, "userAvatarButton");
    click(scene, "avatarOption_gallery");
    ASSERT_TRUE(driver.waitShown());
    ASSERT_TRUE(driver.cancel());
    ASSERT_TRUE(driver.waitGone());
    QTest::qWait(100);
    EXPECT_EQ(uploads(), 0) << "Cancel uploads nothing";

    click(scene, "userAvatarButton");
    click(scene, "avatarOption_gallery");
    ASSERT_TRUE(picker(scene, "galleryPicker") && picker(scene, "galleryPicker")->isOpen());
    ASSERT_TRUE(driver.choose(files.path(), QStringLiteral("poster.png")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return uploads() == 1; }, 30000));
}

TEST_F(PickersTest, ImageEditorUploadsOnlyAChosenFile) {
    QmlScene scene("import QtQuick\nimport QtQuick.Controls\nimport Noxa\n"
                   "ApplicationWindow { width: 1280; height: 1400; visible: true\n"
                   "  MetadataImageEditDialog { objectName: \"editor\"; itemId: \"movie-1\"; itemType: \"Movie\" } }",
                   1280, 1400);
    ASSERT_TRUE(scene.ok());
    PickerDriver driver(scene.window);
    QObject *editor = scene.window->findChild<QObject *>("editor");
    ASSERT_TRUE(editor);
    QMetaObject::invokeMethod(editor, "open");
    const auto uploads = [&] {
        int n = 0;
        for (const auto &r : writes())
            n += r.method == "POST" && r.path.contains("/Images/Backdrop") ? 1 : 0;
        return n;
    };

    click(scene, "backdropAdd");
    ASSERT_TRUE(driver.waitShown()) << toasts.join(" | ").toStdString();
    ASSERT_TRUE(driver.cancel());
    ASSERT_TRUE(driver.waitGone());
    QTest::qWait(100);
    EXPECT_EQ(uploads(), 0) << "Cancel uploads nothing";
    EXPECT_TRUE(editor->property("visible").toBool()) << "the editor stays open";

    click(scene, "backdropAdd");
    ASSERT_TRUE(picker(scene, "imageUploadPicker")) << "no picker";
    ASSERT_TRUE(driver.waitShown()) << toasts.join(" | ").toStdString();
    ASSERT_TRUE(picker(scene, "imageUploadPicker")->isOpen());
    ASSERT_TRUE(driver.choose(files.path(), QStringLiteral("poster.png")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return uploads() == 1; }, 30000));
}

// The screenshot's folder picker: Cancel saves nothing, shows nothing and
// remembers no folder; a chosen folder gets the picture and is remembered.
TEST_F(PickersTest, ScreenshotFolderPickerSavesOnlyIntoAChosenFolder) {
    QmlScene scene("import QtQuick\nItem {}", 900, 700);
    ASSERT_TRUE(scene.ok());
    PickerDriver driver(scene.window);
    std::optional<QString> lastDir;
    QStringList shown;
    ScreenshotController::Deps deps = screenshotDeps(scene, lastDir);
    deps.toast = [&](PlayerToastKind, const QString &text, const QString &) { shown << text; };
    ScreenshotController shots(deps);
    awaitTask(shots.takeScreenshot());
    ASSERT_TRUE(shots.isPopupVisible());

    auto cancelled = shots.saveScreenshot(QStringLiteral("Film"));
    ASSERT_TRUE(driver.waitShown());
    ASSERT_TRUE(driver.cancel());
    EXPECT_EQ(awaitTask(std::move(cancelled)), QString());
    EXPECT_FALSE(lastDir.has_value()) << "no folder remembered";
    EXPECT_TRUE(shown.isEmpty()) << shown.join(" | ").toStdString();
    EXPECT_TRUE(shots.isPopupVisible()) << "the card stays";
    EXPECT_TRUE(QDir(files.filePath("shots")).isEmpty());

    // The picker starts in the remembered folder; the user picks "shots" there.
    lastDir = files.path();
    auto saved = shots.saveScreenshot(QStringLiteral("Film"));
    ASSERT_TRUE(driver.waitShown());
    ASSERT_TRUE(driver.choose(QString(), QStringLiteral("shots")));
    const QString path = awaitTask(std::move(saved));
    EXPECT_EQ(QFileInfo(path).absolutePath(), files.filePath("shots"));
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(lastDir.value_or(QString()), files.filePath("shots"));
    EXPECT_EQ(shown, QStringList{"Screenshot Saved"});
}

// The picker by the keyboard alone: Tab reaches its Open, and Enter there
// chooses the folder it shows, as Space and a click do. Enter pressed the
// focused control everywhere but on Qt's own buttons, which took only Space.
TEST_F(PickersTest, EnterOnTheFocusedOpenChoosesTheFolderShown) {
    QmlScene scene("import QtQuick\nItem {}", 900, 700);
    ASSERT_TRUE(scene.ok());
    // The window's keyboard, as the program's root has it.
    KeyboardFocus::instance().watch(scene.root());
    const auto unwatch = qScopeGuard([] { KeyboardFocus::instance().watch(nullptr); });
    PickerDriver driver(scene.window);
    std::optional<QString> lastDir = files.filePath("shots");
    ScreenshotController shots(screenshotDeps(scene, lastDir));
    awaitTask(shots.takeScreenshot());

    auto saved = shots.saveScreenshot(QStringLiteral("Film"));
    ASSERT_TRUE(driver.waitShown());
    const QString path = enterOnOpen(scene, driver, std::move(saved));
    EXPECT_EQ(QFileInfo(path).absolutePath(), files.filePath("shots")) << path.toStdString();
    EXPECT_TRUE(QFileInfo::exists(path));
}

// A folder of the picker's list by the keyboard: Enter goes into it, as a double click does (Open then chooses it), and Space
// picks it, as a click does (Open then saves into it, not into the folder
// shown). Enter on the list did nothing.
TEST_F(PickersTest, EnterOnAFolderOfTheListGoesInAndSpacePicksIt) {
    QmlScene scene("import QtQuick\nItem {}", 900, 700);
    ASSERT_TRUE(scene.ok());
    KeyboardFocus::instance().watch(scene.root());
    const auto unwatch = qScopeGuard([] { KeyboardFocus::instance().watch(nullptr); });
    PickerDriver driver(scene.window);
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Space}) {
        SCOPED_TRACE(key == Qt::Key_Return ? "Enter" : "Space");
        std::optional<QString> lastDir = files.path();
        ScreenshotController shots(screenshotDeps(scene, lastDir));
        awaitTask(shots.takeScreenshot());
        auto saved = shots.saveScreenshot(QStringLiteral("Film"));
        ASSERT_TRUE(driver.waitShown());
        QObject *picker = driver.popup()->parent();
        // The picker opens with the keys on its list's first entry, once the
        // folder is read.
        QQuickItem *entry = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] {
            entry = scene.window->activeFocusItem();
            return entry && entry->inherits("QQuickFileDialogDelegate")
                   && QFileInfo(entry->property("file").toUrl().toLocalFile()).absolutePath() == QDir(files.path()).path();
        }, 10000)) << "the keys come to no folder of the list";
        ASSERT_EQ(QFileInfo(entry->property("file").toUrl().toLocalFile()).fileName().toStdString(), "shots");
        QTest::keyClick(scene.window, key);
        const QString shown = QDir(picker->property("currentFolder").toUrl().toLocalFile()).path();
        EXPECT_EQ(shown, key == Qt::Key_Return ? files.filePath("shots") : QDir(files.path()).path());
        const QString path = enterOnOpen(scene, driver, std::move(saved));
        EXPECT_EQ(QFileInfo(path).absolutePath(), files.filePath("shots")) << path.toStdString();
    }
}

// The picker by Tab and Shift+Tab alone, from where its keys start (the
// list's first folder): each goes once round every control of the picker,
// the list among them, and back to the list, never out of the picker. Once
// Tab had left the list for the buttons, it never came back to it.
TEST_F(PickersTest, TabAndShiftTabGoRoundThePickerTheListIncluded) {
    QmlScene scene("import QtQuick\nItem {}", 900, 700);
    ASSERT_TRUE(scene.ok());
    KeyboardFocus::instance().watch(scene.root());
    const auto unwatch = qScopeGuard([] { KeyboardFocus::instance().watch(nullptr); });
    ASSERT_TRUE(QDir(files.path()).mkdir(QStringLiteral("more")));
    PickerDriver driver(scene.window);
    std::optional<QString> lastDir = files.path();
    ScreenshotController shots(screenshotDeps(scene, lastDir));
    awaitTask(shots.takeScreenshot());
    auto saved = shots.saveScreenshot(QStringLiteral("Film"));
    ASSERT_TRUE(driver.waitShown());
    QQuickItem *popup = driver.popup();
    // A stop of the keys: the list (whichever of its folders holds them), or
    // a control by its text (the up button has none).
    const auto stopOf = [&](QQuickItem *item) -> QString {
        if (!item || !popup->isAncestorOf(item))
            return QStringLiteral("<outside: %1>").arg(item ? QString::fromLatin1(item->metaObject()->className()) : "none");
        for (QQuickItem *p = item; p && p != popup; p = p->parentItem())
            if (p->objectName() == QLatin1String("folderDialogListView"))
                return QStringLiteral("list");
        const QString text = item->property("text").toString();
        return text.isEmpty() ? QString::fromLatin1(item->metaObject()->className()) : text;
    };
    const auto focusedStop = [&] { return stopOf(scene.window->activeFocusItem()); };
    ASSERT_TRUE(QTest::qWaitFor([&] {
        QQuickItem *entry = scene.window->activeFocusItem();
        return entry && entry->inherits("QQuickFileDialogDelegate");
    }, 10000)) << "the keys start on " << focusedStop().toStdString();
    // Every control the picker shows that Tab may stop at.
    QSet<QString> controls;
    std::function<void(QQuickItem *)> collect = [&](QQuickItem *item) {
        if (!item->isVisible())
            return;
        if (item->activeFocusOnTab() && item->isEnabled() && item->width() > 0 && item->height() > 0)
            controls.insert(stopOf(item));
        for (QQuickItem *child : item->childItems())
            collect(child);
    };
    collect(popup);
    ASSERT_TRUE(controls.contains(QStringLiteral("Open")) && controls.contains(QStringLiteral("Cancel")))
        << QStringList(controls.values()).join(", ").toStdString();
    controls.insert(QStringLiteral("list"));

    for (const bool forward : {true, false}) {
        SCOPED_TRACE(forward ? "Tab" : "Shift+Tab");
        QStringList round;
        for (int i = 0; i < 2 * int(controls.size()) + 2; ++i) {
            QTest::keyClick(scene.window, forward ? Qt::Key_Tab : Qt::Key_Backtab,
                            forward ? Qt::NoModifier : Qt::ShiftModifier);
            round << focusedStop();
            shot(scene, QStringLiteral("picker-%1-%2").arg(forward ? "tab" : "backtab").arg(i));
            if (round.last() == QLatin1String("list") || round.last().startsWith(QLatin1String("<outside")))
                break;
        }
        const auto sorted = [](QStringList names) {
            names.removeDuplicates();
            names.sort();
            return names.join(", ").toStdString();
        };
        EXPECT_EQ(round.last().toStdString(), "list") << "the keys went " << round.join(" > ").toStdString();
        EXPECT_EQ(sorted(round), sorted(controls.values())) << "the keys went " << round.join(" > ").toStdString();
    }
    ASSERT_TRUE(driver.cancel());
    EXPECT_EQ(awaitTask(std::move(saved)), QString());
}

// Without a remembered folder the screenshot's picker opens in the pictures
// folder, not the program's working folder; while it shows the card steps
// aside; and the picture goes into the folder the user went into and chose
// there, under a name that is not hidden.
TEST_F(PickersTest, ScreenshotPickerStartsInThePicturesAndSavesWhereTheUserWent) {
    QmlScene scene("import QtQuick\nItem {}", 900, 700);
    ASSERT_TRUE(scene.ok());
    PickerDriver driver(scene.window);
    const QString workingFolder = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(files.path()));
    const auto restore = qScopeGuard([&] { QDir::setCurrent(workingFolder); });
    std::optional<QString> lastDir;
    ScreenshotController shots(screenshotDeps(scene, lastDir));
    awaitTask(shots.takeScreenshot());

    auto saved = shots.saveScreenshot(QStringLiteral("...Hidden Name"));
    ASSERT_TRUE(driver.waitShown());
    EXPECT_TRUE(shots.isPicking()) << "the card steps aside";
    const QString shown = driver.popup()->parent()->property("currentFolder").toUrl().toLocalFile();
    EXPECT_EQ(QDir(shown).path(), QDir(defaultScreenshotFolder()).path());
    EXPECT_NE(QDir(shown).path(), QDir(files.path()).path()) << "the working folder";

    ASSERT_TRUE(driver.enter(files.path(), QStringLiteral("shots")));
    ASSERT_TRUE(driver.accept());
    const QString path = awaitTask(std::move(saved));
    EXPECT_EQ(QFileInfo(path).absolutePath(), files.filePath("shots"));
    EXPECT_TRUE(QFileInfo(path).fileName().startsWith(QLatin1String("___Hidden Name_"))) << path.toStdString();
    EXPECT_EQ(lastDir.value_or(QString()), files.filePath("shots"));
    EXPECT_FALSE(shots.isPicking());
}

// As on a machine without the folder-list module: every picker says in a
// toast that it cannot be opened, the screenshot's save ends with its error,
// and the program goes on.
TEST_F(PickersTest, WithoutThePickersModuleEveryPickerSaysSo) {
    ImportsWithout missing(QStringLiteral("Qt/labs/folderlistmodel"));
    const auto prepare = [&](QQmlEngine &engine) { missing.applyTo(engine); };
    QmlScene scene("import QtQuick\nimport Noxa\nItem {\n"
                   "  Column { width: 900\n"
                   "    ExternalPlayerSettingsPage { width: 900 }\n"
                   "    UserSettings { width: 900 } }\n"
                   "  ToastHost {} }",
                   1000, 1600, prepare);
    ASSERT_TRUE(scene.ok());
    // QML modules are registered for the whole process: once a picker of an
    // earlier test in this process loaded the module, it stays usable. CTest
    // runs every test in a process of its own.
    if (FilePicker::unavailableReason(&scene.engine).isEmpty())
        GTEST_SKIP() << "the module was loaded by an earlier test in this process";
    PickerDriver driver(scene.window);

    click(scene, "pickExecutable");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !toasts.isEmpty(); }, 30000))
        << "picker " << picker(scene, "executablePicker") << " open " << driver.popup();
    EXPECT_EQ(toasts.last(), "The file picker cannot be opened");
    EXPECT_TRUE(secondaries.last().contains("Qt.labs.folderlistmodel")) << secondaries.last().toStdString();
    shot(scene, "picker-unavailable");
    EXPECT_FALSE(picker(scene, "executablePicker")->isOpen());
    EXPECT_EQ(driver.popup(), nullptr);

    click(scene, "userAvatarButton");
    click(scene, "avatarOption_gallery");
    ASSERT_TRUE(QTest::qWaitFor([&] { return toasts.size() >= 2; }, 30000));
    EXPECT_EQ(toasts.last(), "Failed to upload avatar: The file picker cannot be opened");

    // The screenshot's save ends at once with its error instead of waiting.
    std::optional<QString> lastDir;
    QList<std::pair<QString, QString>> shown;
    ScreenshotController::Deps deps;
    deps.capture = captureFrame;
    deps.pickFolder = [w = QPointer<QQuickWindow>(scene.window)](const std::optional<QString> &start) {
        return pickFolder(w, start);
    };
    deps.lastDirectory = [&] { return lastDir; };
    deps.setLastDirectory = [&](const QString &dir) { lastDir = dir; };
    deps.isMounted = [] { return true; };
    deps.toast = [&](PlayerToastKind, const QString &text, const QString &secondary) { shown.append({text, secondary}); };
    ScreenshotController shots(deps);
    awaitTask(shots.takeScreenshot());
    EXPECT_EQ(awaitTask(shots.saveScreenshot(QStringLiteral("Film"))), QString());
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].first, "Failed to save screenshot");
    EXPECT_EQ(shown[0].second, "The folder picker cannot be opened");
    EXPECT_FALSE(lastDir.has_value());
}
