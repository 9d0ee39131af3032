/*
 * Loads settings pages as live QML scenes and checks that they follow width, layout mode, filter
 * text, key presses and language. Each test builds a scene from a short snippet, finds items by
 * name, changes a property or sends an event, and then checks the page or the stored settings.
 * Items may appear later than the change that causes them, so lookups are wrapped in a wait. Where
 * a test ends by checking the warning collector, a single QML warning fails it.
 */
#include "core/providers/layout_mode_provider.h"
#include "core/providers/locale_provider.h"
#include "core/settings/danmaku_settings.h"
#include "core/settings/playback_settings.h"
#include "core/settings/subtitle_settings.h"
#include "core/shortcuts/shortcut_settings.h"
#include "core/tv/tv_focus.h"
#include "core/utils/responsive_utils.h"

#include "support/app_fixture.h"
#include "support/qml_scene.h"
#include "support/wait_until.h"

#include <QKeyEvent>
#include <QQmlProperty>

#include <gtest/gtest.h>

using namespace noxa;

namespace {

// The collector is a member, so it exists before a test body loads its scene and outlives that
// scene, which is local to the test.
class SettingsPageTest : public ::testing::Test {
protected:
    // The scope and the stores must be ready before a scene is loaded, since pages may read them
    // while they are being built.
    void SetUp() override {
        fixture.makeScope();
        PlaybackSettingsStore::init(fixture.settings);
        SubtitleSettingsStore::init(fixture.settings);
        DanmakuSettings::setStore(fixture.settings);
    }
    void TearDown() override {
        setLayout("auto");
        PlaybackSettingsStore::resetForTesting();
        SubtitleSettingsStore::resetForTesting();
    }
    // The mode lives both in a static and in the scope's provider, so both are set. The static
    // goes first: whatever reacts to the provider then already finds the new mode there. Without a
    // scope only the static is changed.
    void setLayout(const QString &mode) {
        ResponsiveUtils::setCurrentLayoutMode(mode);
        if (fixture.scope)
            fixture.scope->layoutMode()->setMode(mode);
    }
    // Returns whether the condition came true within the limit. Callers use ASSERT_TRUE where
    // later lines depend on the item, because going on would mean using a null pointer.
    static bool settles(const std::function<bool()> &done) { return noxa::testing::waitUntil(done, 30000); }
    // Sends press and release directly to the window. sendEvent delivers before it returns, so the
    // effect can be checked on the next line, and it does not take ownership, so events on the
    // stack are fine.
    static void key(QQuickWindow *w, int k, Qt::KeyboardModifiers mods = {}) {
        QKeyEvent press(QEvent::KeyPress, k, mods);
        QCoreApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, k, mods);
        QCoreApplication::sendEvent(w, &release);
    }

    test::ScopeFixture fixture;
    test::WarningCollector warnings;
};

} // namespace

TEST_F(SettingsPageTest, FormFollowsWidthAndLayoutModeKeepingTheSelection) {
    test::QmlScene scene("import QtQuick\nimport Noxa\nSettingsPage { width: 1200; height: 800 }", 1200, 800);
    ASSERT_TRUE(scene.ok());
    QQuickItem *page = scene.root();
    ASSERT_TRUE(settles([&] { return scene.item("settingsDesktopForm") != nullptr; }));
    EXPECT_NE(scene.item("displaySettings"), nullptr);

    // The filter lists matching titles; the shown page stays on "Display".
    page->setProperty("filterText", QStringLiteral("  PLAYBACK "));
    ASSERT_TRUE(settles([&] { return scene.item("settingsSidebar") != nullptr; }));
    EXPECT_TRUE(settles([&] { return scene.item("settingsSidebar")->property("count").toInt() == 1; }));
    EXPECT_EQ(page->property("selectedIndex").toInt(), 0);
    // The index counts within the full category list, not the filtered one: 2 is playback even
    // though the sidebar now shows a single row.
    page->setProperty("selectedIndex", 2);
    ASSERT_TRUE(settles([&] { return scene.item("playbackSettings") != nullptr; }));

    setLayout("tv");
    ASSERT_TRUE(settles([&] { return scene.item("settingsTvList") != nullptr; }));
    // The TV form selects by category id instead of index, and an empty id leads back to the list.
    page->setProperty("tvSelection", QStringLiteral("subtitles"));
    ASSERT_TRUE(settles([&] { return scene.item("subtitleSettings") != nullptr; }));
    page->setProperty("tvSelection", QString());
    ASSERT_TRUE(settles([&] { return scene.item("settingsTvList") != nullptr; }));

    setLayout("desktop");
    ASSERT_TRUE(settles([&] { return scene.item("settingsDesktopForm") != nullptr; }));
    // The index chosen before the switch to TV is still there, untouched by the separate TV
    // selection.
    EXPECT_EQ(page->property("selectedIndex").toInt(), 2);

    // The layout mode is still desktop here, yet a width of 500 brings up the mobile form.
    page->setWidth(500);
    ASSERT_TRUE(settles([&] { return scene.item("settingsMobileForm") != nullptr; }));
    EXPECT_TRUE(warnings.messages().isEmpty()) << warnings.messages().join("\n").toStdString();
}

TEST_F(SettingsPageTest, EveryCategoryPageBuildsWithoutWarnings) {
    // The last id belongs to no category; it too must build without warnings.
    for (const char *id : {"display", "homescreen", "playback", "external_player", "shortcuts", "subtitles", "danmaku",
                           "user", "about", "nothing"}) {
        test::QmlScene scene(QByteArray("import QtQuick\nimport Noxa\nSettingsCategoryPage { width: 700; categoryId: \"")
                             + id + "\" }", 700, 900);
        ASSERT_TRUE(scene.ok()) << id;
        // Lets pending events run while the scene still exists, so that warnings from delayed work
        // are collected as well.
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(warnings.messages().isEmpty()) << warnings.messages().join("\n").toStdString();
}

TEST_F(SettingsPageTest, CaptureDialogTakesRealKeysAndSaves) {
    test::QmlScene scene("import QtQuick\nimport Noxa\nShortcutSettingsPage { width: 700 }", 700, 900);
    ASSERT_TRUE(scene.ok());
    QQuickItem *page = scene.root();
    ASSERT_TRUE(settles([&] { return !QQmlProperty::read(page, "implicitHeight").isNull(); }));
    // A function written in QML takes its arguments as QVariant, so the enum is passed as an int
    // inside one.
    QMetaObject::invokeMethod(page, "startCapture", Q_ARG(QVariant, int(ShortcutAction::toggleMute)));
    ASSERT_TRUE(settles([&] { return scene.item("shortcutCaptureLabel") != nullptr; }));
    QQuickItem *label = scene.item("shortcutCaptureLabel");
    // Keys sent to the window go to the item with focus; without this wait they could miss the
    // capture field.
    ASSERT_TRUE(settles([&] { return scene.item("shortcutCaptureKeys") && scene.item("shortcutCaptureKeys")->hasActiveFocus(); }));

    // A modifier alone is not a complete shortcut, so the prompt must stay until another key joins
    // it.
    key(scene.window, Qt::Key_Control, Qt::ControlModifier);
    EXPECT_EQ(label->property("text").toString(), "Press any key to set shortcut");
    key(scene.window, Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(label->property("text").toString(), "Ctrl + K");

    QQuickItem *confirm = scene.item("captureConfirm");
    ASSERT_NE(confirm, nullptr);
    QMetaObject::invokeMethod(confirm, "clicked");
    // A new ShortcutSettings is built on every poll, so this looks at what was saved and not at
    // the page's own state.
    ASSERT_TRUE(settles([&] {
        return ShortcutSettings(fixture.settings).binding(ShortcutAction::toggleMute).displayLabel() == "Ctrl + K";
    }));
    EXPECT_TRUE(warnings.messages().isEmpty()) << warnings.messages().join("\n").toStdString();
}

TEST_F(SettingsPageTest, AnOpenPageFollowsALanguageChange) {
    test::QmlScene scene("import QtQuick\nimport Noxa\nSettingsPage { width: 1200; height: 800 }", 1200, 800);
    ASSERT_TRUE(scene.ok());
    ASSERT_TRUE(settles([&] { return scene.item("settingsDesktopForm") != nullptr; }));
    // Reads the property anew on each call. value(0) on an empty list gives an empty variant, so a
    // missing category yields empty text, not a crash.
    auto firstTitle = [&] {
        return scene.root()->property("categories").toList().value(0).toMap().value("title").toString();
    };
    EXPECT_EQ(firstTitle(), "Display");
    // Texts made in C++ are re-read by the bindings that name the language;
    // they must find the new table already in place.
    fixture.scope->locale()->setLocaleByCode("zh");
    // There is no wait here: the titles must have changed by the time setLocaleByCode returns.
    EXPECT_EQ(firstTitle(), QString::fromUtf8("显示"));
    fixture.scope->locale()->setLocaleByCode("en");
    EXPECT_EQ(firstTitle(), "Display");
}
