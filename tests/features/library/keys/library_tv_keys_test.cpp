#include "core/api/emby_api.h"
#include "shared/scope/app_scope.h"
#include "core/providers/layout_mode_provider.h"
#include "core/tv/tv_focus.h"
#include "core/tv/tv_sound_effect.h"
#include "features/library/library_controller.h"
#include "modules/server/providers/user_provider.h"

#include "support/app_fixture.h"
#include "support/emby_fixtures.h"
#include "support/fake_emby_server.h"
#include "support/qml_scene.h"
#include "support/quick_items.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace noxa;
using namespace noxa::test;

namespace {

// The library page in TV form over 60 films, driven by the remote's keys
// only: the toolbar, the tabs, the letters and the cards are all reachable
// and Enter works on each.
class LibraryTvKeysTest : public ::testing::Test {
protected:
    void SetUp() override {
        server.installFixtures();
        server.on("GET", "/Users/*/Items", [](const RecordedRequest &r) {
            const int start = r.queryValue("StartIndex").value_or("0").toInt();
            const int limit = r.queryValue("Limit").value_or("20").toInt();
            Json items = Json::array();
            for (int i = start; i < std::min(start + limit, 60); ++i)
                items.push_back(fixtures::movie(i + 1, false));
            return FakeResponse::json(Json{{"Items", items}, {"TotalRecordCount", 60}});
        });
        fixture.makeScope();
        EmbyApi *api = fixture.scope->embyApi();
        api->updateServerUrl(server.baseUrl());
        api->accessToken = QString::fromLatin1(fixtures::kToken);
        api->userId = QString::fromLatin1(fixtures::kUserId);
        fixture.scope->user()->setLoggedIn(true);
        silenceTvSounds();
        fixture.scope->layoutMode()->setMode(QStringLiteral("tv"));
        TvFocus::instance().setEnabled(true);
        scene = std::make_unique<QmlScene>(
            "import QtQuick\nimport Noxa\n"
            "Item { LibraryPage { objectName: \"page\"; anchors.fill: parent; focus: true\n"
            "  library: ({ id: \"lib-movies\", name: \"Films\", collectionType: \"movies\" }) } }",
            1920, 1080);
        ASSERT_TRUE(scene->ok());
        controller = scene->item("page")->property("controller").value<LibraryController *>();
        ASSERT_TRUE(controller);
        ASSERT_TRUE(QTest::qWaitFor([&] { return controller->items()->count() >= 20 && !controller->loading(); },
                                    30000));
        // The first card takes the focus on arrival.
        ASSERT_TRUE(QTest::qWaitFor([&] { return focusedName().startsWith(QLatin1String("libraryCard_")); }, 30000))
            << "focus on " << focusedName().toStdString();
    }
    void TearDown() override {
        scene.reset();
        TvFocus::instance().setEnabled(false);
    }
    QString focusedName() const {
        for (QQuickItem *it = scene->window->activeFocusItem(); it; it = it->parentItem())
            if (!it->objectName().isEmpty())
                return it->objectName();
        return {};
    }
    // Presses `key` until the focus is on an element named `name` (or
    // starting so, for a name ending in "_"), at most `times` presses.
    bool reach(const QString &name, Qt::Key key, int times = 30) {
        const auto there = [&] {
            return name.endsWith(QLatin1Char('_')) ? focusedName().startsWith(name) : focusedName() == name;
        };
        for (int i = 0; i <= times; ++i) {
            if (there())
                return true;
            QTest::keyClick(scene->window, key);
            QTest::qWait(250);
        }
        ADD_FAILURE() << name.toStdString() << " not reached; focus on " << focusedName().toStdString();
        return false;
    }
    // Up from the cards until a toolbar control has the remote.
    bool toToolbar() {
        const QStringList toolbar{"libraryPlayAll", "libraryShuffle", "librarySort", "libraryFilter", "libraryViewSwitch"};
        for (int i = 0; i < 4 && !toolbar.contains(focusedName()); ++i) {
            QTest::keyClick(scene->window, Qt::Key_Up);
            QTest::qWait(250);
        }
        return toolbar.contains(focusedName());
    }
    void enter() {
        QTest::keyClick(scene->window, Qt::Key_Return);
        QTest::qWait(100);
    }

    FakeEmbyServer server;
    ScopeFixture fixture;
    std::unique_ptr<QmlScene> scene;
    LibraryController *controller = nullptr;
};

} // namespace

TEST_F(LibraryTvKeysTest, ToolbarAndTabsAnswerTheRemote) {
    // Up from the first card: the toolbar, every control in turn; Enter on
    // the view switch flips it and the remote stays on the switch.
    const QStringList toolbar{"libraryPlayAll", "libraryShuffle", "librarySort", "libraryFilter", "libraryViewSwitch"};
    for (int i = 0; i < 4 && !toolbar.contains(focusedName()); ++i) {
        QTest::keyClick(scene->window, Qt::Key_Up);
        QTest::qWait(250);
    }
    ASSERT_TRUE(toolbar.contains(focusedName())) << focusedName().toStdString();
    ASSERT_TRUE(reach(QStringLiteral("libraryViewSwitch"), Qt::Key_Right, 6));
    for (const char *name : {"libraryFilter", "librarySort", "libraryShuffle", "libraryPlayAll"})
        EXPECT_TRUE(reach(QString::fromLatin1(name), Qt::Key_Left, 4));
    ASSERT_TRUE(reach(QStringLiteral("libraryViewSwitch"), Qt::Key_Right, 8));
    enter();
    EXPECT_FALSE(controller->gridView());
    EXPECT_EQ(focusedName(), QStringLiteral("libraryViewSwitch")) << "the list does not take the remote away";
    enter();
    EXPECT_TRUE(controller->gridView());

    // The tabs above; Enter on "Favorites" switches and the focus stays there.
    ASSERT_TRUE(reach(QStringLiteral("libraryTab_"), Qt::Key_Up, 3));
    ASSERT_TRUE(reach(QStringLiteral("libraryTab_favorites"), Qt::Key_Right, 8));
    enter();
    EXPECT_EQ(controller->selectedTab(), QStringLiteral("favorites"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !controller->loading() && controller->items()->count() > 0; }, 30000));
    EXPECT_EQ(focusedName(), QStringLiteral("libraryTab_favorites"));
    ASSERT_TRUE(reach(QStringLiteral("libraryCard_"), Qt::Key_Down, 4)) << "back down to the cards";
}

TEST_F(LibraryTvKeysTest, CardsAndLettersAnswerTheRemote) {
    // Down through the grid: later pages come in as the focus moves on.
    for (int i = 0; i < 2; ++i) {
        QTest::keyClick(scene->window, Qt::Key_Down);
        QTest::qWait(250);
    }
    EXPECT_TRUE(focusedName().startsWith(QLatin1String("libraryCard_"))) << focusedName().toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return controller->items()->count() > 20; }, 30000));

    // Right, past the last card of a row: the letters; Enter picks one.
    ASSERT_TRUE(reach(QStringLiteral("libraryLetter_"), Qt::Key_Right, 12));
    ASSERT_TRUE(reach(QStringLiteral("libraryLetter_A"), Qt::Key_Up, 30));
    ASSERT_TRUE(reach(QStringLiteral("libraryLetter_B"), Qt::Key_Down, 1));
    enter();
    EXPECT_EQ(controller->selectedLetter(), QStringLiteral("B"));
    // Left again: back among the cards of the new list.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !controller->loading() && controller->items()->count() > 0; }, 30000));
    EXPECT_TRUE(reach(QStringLiteral("libraryCard_"), Qt::Key_Left, 3));
}

// The sort menu with the remote: Up to Sort, Enter, Down, Enter chooses the
// next key and gives the remote back to the Sort button; Back leaves the
// menu the same way. Then the remote still moves on along the toolbar.
TEST_F(LibraryTvKeysTest, SortMenuGivesTheRemoteBack) {
    ASSERT_TRUE(toToolbar());
    ASSERT_TRUE(reach(QStringLiteral("libraryPlayAll"), Qt::Key_Left, 6));
    ASSERT_TRUE(reach(QStringLiteral("librarySort"), Qt::Key_Right, 4));
    const QString before = controller->sortBy();
    enter();
    ASSERT_TRUE(QTest::qWaitFor([&] { return focusedName() == "sortOption_" + before; }, 30000))
        << "the current key takes the remote; focus on " << focusedName().toStdString();
    QTest::keyClick(scene->window, Qt::Key_Down);
    QTest::qWait(250);
    const QString next = focusedName();
    ASSERT_TRUE(next.startsWith(QLatin1String("sortOption_")) && next != "sortOption_" + before) << next.toStdString();
    enter();
    EXPECT_TRUE(QTest::qWaitFor([&] { return controller->sortBy() == next.mid(11); }, 30000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return focusedName() == QStringLiteral("librarySort"); }, 30000))
        << "focus on " << focusedName().toStdString();

    // Back leaves the menu without a choice.
    enter();
    ASSERT_TRUE(QTest::qWaitFor([&] { return focusedName().startsWith(QLatin1String("sortOption_")); }, 30000));
    QTest::keyClick(scene->window, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return focusedName() == QStringLiteral("librarySort"); }, 30000))
        << "focus on " << focusedName().toStdString();
    EXPECT_EQ(controller->sortBy(), next.mid(11));
    EXPECT_TRUE(reach(QStringLiteral("libraryFilter"), Qt::Key_Right, 3)) << "the arrows work again";
}

// The filter dialog with the remote: Up and Down walk its rows (the play
// status box never traps them), Left and Right change a box's value, Enter
// ticks Favorites, and Apply, the close button and Back each give the remote
// back to the Filter button.
TEST_F(LibraryTvKeysTest, FilterDialogRowsAnswerTheRemote) {
    ASSERT_TRUE(toToolbar());
    ASSERT_TRUE(reach(QStringLiteral("libraryPlayAll"), Qt::Key_Left, 6));
    ASSERT_TRUE(reach(QStringLiteral("libraryFilter"), Qt::Key_Right, 5));
    enter();
    // The dialog takes the remote on its first filter, past its close button.
    ASSERT_TRUE(QTest::qWaitFor([&] { return focusedName() == QStringLiteral("playStatusDropdown"); }, 30000))
        << "the dialog takes the remote; focus on " << focusedName().toStdString();
    QQuickItem *status = scene->item("playStatusDropdown");
    ASSERT_TRUE(status);
    const int before = status->property("currentIndex").toInt();
    QTest::keyClick(scene->window, Qt::Key_Right);
    QTest::qWait(100);
    EXPECT_EQ(status->property("currentIndex").toInt(), before + 1) << "Right picks the next value";
    // Enter opens the list and leaves it open (its release is no choice);
    // Enter again takes the highlighted entry and closes it.
    QObject *list = status->property("popup").value<QObject *>();
    ASSERT_TRUE(list);
    enter();
    EXPECT_TRUE(QTest::qWaitFor([&] { return list->property("opened").toBool(); }, 5000)) << "Enter leaves no list open";
    enter();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !list->property("visible").toBool(); }, 30000)) << "Enter keeps the list";
    EXPECT_EQ(status->property("currentIndex").toInt(), before + 1) << "the highlighted entry stays chosen";
    EXPECT_EQ(focusedName().toStdString(), "playStatusDropdown");
    ASSERT_TRUE(reach(QStringLiteral("favoritesToggle"), Qt::Key_Down, 2)) << "Down moves on, never trapped";
    EXPECT_EQ(status->property("currentIndex").toInt(), before + 1) << "Down changed no value";
    enter();
    ASSERT_TRUE(reach(QStringLiteral("yearDropdown"), Qt::Key_Down, 40));
    // Down past the studios to the buttons at the foot.
    for (int i = 0; i < 40 && focusedName() != "filterReset" && focusedName() != "filterApply"; ++i) {
        QTest::keyClick(scene->window, Qt::Key_Down);
        QTest::qWait(150);
    }
    ASSERT_TRUE(focusedName() == "filterReset" || focusedName() == "filterApply") << focusedName().toStdString();
    ASSERT_TRUE(reach(QStringLiteral("filterReset"), Qt::Key_Left, 2));
    ASSERT_TRUE(reach(QStringLiteral("filterApply"), Qt::Key_Right, 2));
    enter();
    EXPECT_TRUE(QTest::qWaitFor([&] { return controller->favoritesOnly() && controller->playStatus() == "unplayed"; }, 30000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return focusedName() == QStringLiteral("libraryFilter"); }, 30000))
        << "focus on " << focusedName().toStdString();

    // The close button, reached by going up, closes without applying.
    enter();
    ASSERT_TRUE(QTest::qWaitFor([&] { return focusedName() == QStringLiteral("playStatusDropdown"); }, 30000));
    ASSERT_TRUE(reach(QStringLiteral("favoritesToggle"), Qt::Key_Down, 4));
    enter();  // unticked in the dialog only
    ASSERT_TRUE(reach(QStringLiteral("filterClose"), Qt::Key_Up, 6));
    enter();
    EXPECT_TRUE(QTest::qWaitFor([&] { return focusedName() == QStringLiteral("libraryFilter"); }, 30000))
        << "focus on " << focusedName().toStdString();
    EXPECT_TRUE(controller->favoritesOnly()) << "closing applies nothing";

    // Back closes it too.
    enter();
    ASSERT_TRUE(QTest::qWaitFor([&] { return focusedName() == QStringLiteral("playStatusDropdown"); }, 30000));
    QTest::keyClick(scene->window, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return focusedName() == QStringLiteral("libraryFilter"); }, 30000))
        << "focus on " << focusedName().toStdString();
    EXPECT_TRUE(reach(QStringLiteral("librarySort"), Qt::Key_Left, 3)) << "the arrows work again";
}
