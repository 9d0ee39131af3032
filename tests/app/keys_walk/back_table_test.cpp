#include "support/keys_pages_walk.h"

#include "support/quick_items.h"
#include "support/tv_walk.h"

#include "core/services/emby_toast.h"

#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <functional>
#include <ostream>

namespace noxa::test {
namespace {

// The Back table of the keyboard's README, row by row, in the desktop and
// narrow forms: each place reached from home as a user reaches it (signed in
// by the keys, then the keys), then one way back (Escape, the remote's Back,
// the place's ← or the mouse's Back button), and then an arrow and Enter,
// which must act on the control the row names: a Back that leaves the keys
// on a page that went (the narrow settings tab's category) makes the next
// Enter open the home's banner film or untick a box of the page left.
enum class Way { Escape, RemoteBack, Arrow, MouseBack };

const char *wayName(Way way) {
    switch (way) {
    case Way::Escape: return "Escape";
    case Way::RemoteBack: return "the remote's Back";
    case Way::Arrow: return "the back arrow";
    case Way::MouseBack: return "the mouse's Back";
    }
    return "?";
}

class BackTableTest : public KeysPagesWalkTest {
public:
    int depth() const { return navigator()->property("depth").toInt(); }
    bool minimised() const { return view->windowStates() & Qt::WindowMinimized; }
    // The item of that name on the page on top, once it shows.
    QQuickItem *shownOnTop(const QString &name) {
        QQuickItem *found = nullptr;
        (void)QTest::qWaitFor([&] { return (found = page(name)) && found->isVisible(); }, 15000);
        return found && found->isVisible() ? found : nullptr;
    }
    void back(Way way, const char *arrow) {
        switch (way) {
        case Way::Escape: walker->escape(); break;
        case Way::RemoteBack: walker->press(Qt::Key_Back); break;
        case Way::Arrow: ASSERT_TRUE(clickOn(shownOnTop(QString::fromLatin1(arrow)))) << arrow; break;
        case Way::MouseBack: {
            const QPoint at(view->width() / 2, view->height() / 2);
            QTest::mousePress(view.get(), Qt::BackButton, Qt::NoModifier, at);
            QTest::mouseRelease(view.get(), Qt::BackButton, Qt::NoModifier, at);
            break;
        }
        }
    }
    // The keys on `name` (a family when it ends in "_"), its ring showing
    // while the keys are in use and none after the pointer's Back.
    void expectKeysOn(const QString &name, bool ring, const std::string &what) {
        const bool there = QTest::qWaitFor([&] { return TvWalker::matches(walker->focusedName(), name); }, 15000);
        ASSERT_TRUE(there) << what << ": the keys are on \"" << walker->focusedName().toStdString() << "\", not "
                           << name.toStdString();
        if (ring) {
            QStringList faults;
            (void)QTest::qWaitFor(
                [&] { return (faults = walker->arrivalFaults(walker->focusedControl())).isEmpty(); }, 15000);
            EXPECT_TRUE(faults.isEmpty()) << what << ": " << faults.join(QStringLiteral("; ")).toStdString();
        } else {
            const QStringList rings = KeysWalker::shownRings(view.get());
            EXPECT_TRUE(rings.isEmpty()) << what << ": rings show after the mouse's Back on "
                                         << rings.join(QStringLiteral(", ")).toStdString();
        }
    }
};

struct BackRow {
    const char *place;
    KeysForm form;
    // From home, signed in by the keys, to the place; true once there.
    std::function<bool(BackTableTest &)> reach;
    Way way;
    // The place's own back arrow (for `Way::Arrow`).
    const char *arrow;
    // What shows on the page on top once the Back is done.
    const char *shows;
    int depth;
    // Whether the Back asked for "Press again to exit".
    bool exitHint;
    // Where the keys are then (a family when it ends in "_"; none: on no
    // control, as on a tab the pointer chose).
    const char *keysOn;
    // An arrow from there and where it leads (none: not pressed).
    Qt::Key key;
    const char *keyTo;
    // What the next Enter shows (none: Enter opens nothing).
    const char *enterOpens;
};

void PrintTo(const BackRow &r, std::ostream *os) {
    *os << r.place << " (" << (r.form == KeysForm::Narrow ? "narrow" : "desktop") << "), " << wayName(r.way);
}

bool narrowCategory(BackTableTest &t) {
    return t.choose(QStringLiteral("bottomNav_settings")) && t.choose(QStringLiteral("settingsCategoryRow_playback"))
           && t.startsOn(QStringLiteral("audioLanguageRow"), "the playback page");
}
bool narrowSettingsList(BackTableTest &t) {
    return t.choose(QStringLiteral("bottomNav_settings"))
           && t.startsOn(QStringLiteral("settingsCategoryRow_display"), "the settings tab");
}
bool narrowSearchTab(BackTableTest &t) { return t.choose(QStringLiteral("bottomNav_search")); }
bool narrowHome(BackTableTest &) { return true; }
bool narrowFavorites(BackTableTest &t) {
    return t.choose(QStringLiteral("headerTab1")) && t.shown(QStringLiteral("homeFavorites")) != nullptr;
}
bool drawer(BackTableTest &t) {
    return t.choose(t.menuButton()) && t.popupContent(QStringLiteral("appDrawer")) != nullptr;
}
bool narrowDetail(BackTableTest &t) { return t.detailFrom("resumeCard_0", "detailMoreButton") != nullptr; }
bool desktopDetail(BackTableTest &t) {
    return t.fromHome("heroDetailButton", "detailPage") && t.shown(QStringLiteral("detailMoreButton")) != nullptr;
}
bool desktopSettingsCategory(BackTableTest &t) {
    return t.fromHome("headerSettings", "settingsPage") && t.choose(QStringLiteral("settingsSidebarRow_playback"))
           && t.startsOn(QStringLiteral("audioLanguageRow"), "the playback page");
}
bool desktopHome(BackTableTest &) { return true; }

constexpr auto N = KeysForm::Narrow;
constexpr auto D = KeysForm::Desktop;
constexpr auto NoKey = Qt::Key_unknown;

// clang-format off
const BackRow kRows[] = {
    // A settings category shown in place of its list: every way back leads to
    // the list, the keys on the category's row.
    {"narrow_settings_category", N, narrowCategory, Way::Escape, nullptr, "settingsCategoryList", 1, false,
     "settingsCategoryRow_playback", Qt::Key_Down, "settingsCategoryRow_subtitles", "subtitleLanguageRow"},
    {"narrow_settings_category", N, narrowCategory, Way::RemoteBack, nullptr, "settingsCategoryList", 1, false,
     "settingsCategoryRow_playback", Qt::Key_Down, "settingsCategoryRow_subtitles", "subtitleLanguageRow"},
    {"narrow_settings_category", N, narrowCategory, Way::Arrow, "settingsDetailBack", "settingsCategoryList", 1, false,
     "settingsCategoryRow_playback", Qt::Key_Down, "settingsCategoryRow_subtitles", "subtitleLanguageRow"},
    {"narrow_settings_category", N, narrowCategory, Way::MouseBack, nullptr, "settingsCategoryList", 1, false,
     "settingsCategoryRow_playback", NoKey, nullptr, "audioLanguageRow"},
    // The narrow home's other tabs: home.
    {"narrow_settings_list", N, narrowSettingsList, Way::Escape, nullptr, "homeMobileBanner", 1, false,
     "bannerCard_", NoKey, nullptr, "detailPage"},
    {"narrow_settings_list", N, narrowSettingsList, Way::RemoteBack, nullptr, "homeMobileBanner", 1, false,
     "bannerCard_", NoKey, nullptr, "detailPage"},
    {"narrow_settings_list", N, narrowSettingsList, Way::MouseBack, nullptr, "homeMobileBanner", 1, false,
     nullptr, NoKey, nullptr, nullptr},
    {"narrow_search_tab", N, narrowSearchTab, Way::Escape, nullptr, "homeMobileBanner", 1, false,
     "bannerCard_", NoKey, nullptr, "detailPage"},
    {"narrow_search_tab", N, narrowSearchTab, Way::RemoteBack, nullptr, "homeMobileBanner", 1, false,
     "bannerCard_", NoKey, nullptr, "detailPage"},
    {"narrow_search_tab", N, narrowSearchTab, Way::MouseBack, nullptr, "homeMobileBanner", 1, false,
     nullptr, NoKey, nullptr, nullptr},
    // The narrow home's Home tab, its Favorites tab alike: the exit prompt,
    // never from the mouse; the keys stay.
    {"narrow_home", N, narrowHome, Way::Escape, nullptr, "homeMobileBanner", 1, true,
     "bannerCard_", NoKey, nullptr, "detailPage"},
    {"narrow_home", N, narrowHome, Way::RemoteBack, nullptr, "homeMobileBanner", 1, true,
     "bannerCard_", NoKey, nullptr, "detailPage"},
    {"narrow_home", N, narrowHome, Way::MouseBack, nullptr, "homeMobileBanner", 1, false,
     "bannerCard_", NoKey, nullptr, "detailPage"},
    {"narrow_favorites", N, narrowFavorites, Way::Escape, nullptr, "homeFavorites", 1, true,
     "headerTab1", Qt::Key_Left, "headerTab0", "homeMobileBanner"},
    {"narrow_favorites", N, narrowFavorites, Way::RemoteBack, nullptr, "homeFavorites", 1, true,
     "headerTab1", Qt::Key_Left, "headerTab0", "homeMobileBanner"},
    // A pop-up closes; the keys on what opened it.
    {"narrow_drawer", N, drawer, Way::Escape, nullptr, "homeMobileBanner", 1, false,
     "headerMenuNarrow", NoKey, nullptr, "drawerHome"},
    {"narrow_drawer", N, drawer, Way::RemoteBack, nullptr, "homeMobileBanner", 1, false,
     "headerMenuNarrow", NoKey, nullptr, "drawerHome"},
    {"narrow_drawer", N, drawer, Way::MouseBack, nullptr, "homeMobileBanner", 1, false,
     "headerMenuNarrow", NoKey, nullptr, "drawerHome"},
    {"desktop_drawer", D, drawer, Way::RemoteBack, nullptr, "homePage", 1, false,
     "headerMenu", NoKey, nullptr, "drawerHome"},
    // A pushed page is left; the keys on the control that opened it.
    {"narrow_detail", N, narrowDetail, Way::Escape, nullptr, "homePage", 1, false,
     "resumeCard_0", Qt::Key_Right, "resumeCard_1", "detailPage"},
    {"narrow_detail", N, narrowDetail, Way::RemoteBack, nullptr, "homePage", 1, false,
     "resumeCard_0", Qt::Key_Right, "resumeCard_1", "detailPage"},
    {"narrow_detail", N, narrowDetail, Way::MouseBack, nullptr, "homePage", 1, false,
     "resumeCard_0", NoKey, nullptr, "detailPage"},
    {"desktop_detail", D, desktopDetail, Way::Escape, nullptr, "homePage", 1, false,
     "heroDetailButton", NoKey, nullptr, "detailPage"},
    {"desktop_detail", D, desktopDetail, Way::RemoteBack, nullptr, "homePage", 1, false,
     "heroDetailButton", NoKey, nullptr, "detailPage"},
    {"desktop_detail", D, desktopDetail, Way::Arrow, "headerBack", "homePage", 1, false,
     "heroDetailButton", NoKey, nullptr, "detailPage"},
    {"desktop_detail", D, desktopDetail, Way::MouseBack, nullptr, "homePage", 1, false,
     "heroDetailButton", NoKey, nullptr, "detailPage"},
    // The desktop settings page shows its list beside the category: a Back
    // leaves the page.
    {"desktop_settings_category", D, desktopSettingsCategory, Way::Escape, nullptr, "homePage", 1, false,
     "headerSettings", NoKey, nullptr, "settingsPage"},
    {"desktop_settings_category", D, desktopSettingsCategory, Way::RemoteBack, nullptr, "homePage", 1, false,
     "headerSettings", NoKey, nullptr, "settingsPage"},
    {"desktop_settings_category", D, desktopSettingsCategory, Way::Arrow, "headerBack", "homePage", 1, false,
     "headerSettings", NoKey, nullptr, "settingsPage"},
    {"desktop_settings_category", D, desktopSettingsCategory, Way::MouseBack, nullptr, "homePage", 1, false,
     "headerSettings", NoKey, nullptr, "settingsPage"},
    // The first page: the remote and the mouse have nothing to go back to
    // (Escape puts the window away: not tried, the window would go).
    {"desktop_home", D, desktopHome, Way::RemoteBack, nullptr, "homePage", 1, false,
     "heroDetailButton", NoKey, nullptr, "detailPage"},
    {"desktop_home", D, desktopHome, Way::MouseBack, nullptr, "homePage", 1, false,
     "heroDetailButton", NoKey, nullptr, "detailPage"},
};
// clang-format on

class BackTable : public BackTableTest, public ::testing::WithParamInterface<BackRow> {};

TEST_P(BackTable, TheRowHoldsAndTheKeysActWhereItSays) {
    const BackRow &r = GetParam();
    ASSERT_TRUE(signInByTheKeys(r.form));
    ASSERT_TRUE(r.reach(*this)) << "the place is not reached";
    ASSERT_FALSE(HasFailure());
    QSignalSpy toasts(&EmbyToast::instance(), &EmbyToast::requested);
    const auto hints = [&] {
        return std::count_if(toasts.begin(), toasts.end(), [](const QList<QVariant> &args) {
            return args.value(0).toString() == QLatin1String("Press again to exit");
        });
    };

    back(r.way, r.arrow);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(shownOnTop(QString::fromLatin1(r.shows))) << wayName(r.way) << " does not lead to " << r.shows;
    EXPECT_EQ(depth(), r.depth);
    EXPECT_FALSE(minimised());
    EXPECT_EQ(hints() > 0, r.exitHint) << "\"Press again to exit\" asked " << hints() << " times";
    // A Back by the pointer (the mouse's, a click on the arrow) shows no ring.
    const bool byKeys = r.way == Way::Escape || r.way == Way::RemoteBack;
    if (r.keysOn)
        expectKeysOn(QString::fromLatin1(r.keysOn), byKeys, "after the Back");
    else {
        // Once the tab's own turn (the shown page takes the focus) has run.
        QTest::qWait(0);
        EXPECT_EQ(walker->focusedControl(), nullptr) << "the keys are on " << walker->focusedName().toStdString();
    }
    ASSERT_FALSE(HasFatalFailure());

    if (r.keyTo) {
        // After the pointer's Back the first key is never lost: it only
        // rings the control that holds the keys; the next one moves.
        if (!byKeys && r.keysOn) {
            walker->press(r.key);
            expectKeysOn(QString::fromLatin1(r.keysOn), true, "the first key after the pointer's Back");
            ASSERT_FALSE(HasFatalFailure());
        }
        walker->press(r.key);
        expectKeysOn(QString::fromLatin1(r.keyTo), true, pressedKeyName(r.key).toStdString());
        ASSERT_FALSE(HasFatalFailure());
    }
    walker->enter();
    if (!r.enterOpens) {
        // With the keys on no control Enter opens nothing; a Tab then starts
        // on the page.
        EXPECT_TRUE(shownOnTop(QString::fromLatin1(r.shows)));
        EXPECT_EQ(depth(), r.depth);
        walker->tab();
        QQuickItem *top = navigator()->property("currentItem").value<QQuickItem *>();
        EXPECT_TRUE(walker->focusedControl() && top && top->isAncestorOf(walker->focusedControl()))
            << "Tab went to " << walker->focusedName().toStdString();
        return;
    }
    const QString opens = QString::fromLatin1(r.enterOpens);
    const bool opened = QTest::qWaitFor([&] {
        QQuickItem *found = item(opens);
        return found && found->isVisible() && !navigator()->property("busy").toBool();
    }, 15000);
    EXPECT_TRUE(opened) << "Enter on " << walker->focusedName().toStdString() << " does not open " << r.enterOpens;
}

std::string rowName(const ::testing::TestParamInfo<BackRow> &info) {
    static const char *const ways[] = {"escape", "remote_back", "arrow", "mouse_back"};
    return std::string(info.param.place) + "_" + ways[static_cast<int>(info.param.way)];
}

INSTANTIATE_TEST_SUITE_P(Rows, BackTable, ::testing::ValuesIn(kRows), rowName);

// The audit's way, whole: the narrow Settings tab, Playback, the keys on a
// box, Escape. Home showed with the keys on its banner, and the Settings tab
// came back on Playback with the keys on its boxes: Tab, Enter unticked
// "Play Default Audio Track". Escape leads to the list, a second one home,
// and the tab opens again on its list, the keys on Playback's row.
TEST_F(BackTableTest, TheNarrowSettingsTabComesBackOnItsList) {
    ASSERT_TRUE(signInByTheKeys(KeysForm::Narrow));
    ASSERT_TRUE(narrowCategory(*this));
    ASSERT_TRUE(walker->tabTo(QStringLiteral("playDefaultAudioRow")));
    QQuickItem *box = walker->focusedControl();
    ASSERT_TRUE(box);
    const QVariant ticked = box->property("checked");

    walker->escape();
    ASSERT_TRUE(shownOnTop(QStringLiteral("settingsCategoryList"))) << "Escape leaves the category page";
    expectKeysOn(QStringLiteral("settingsCategoryRow_playback"), true, "the list");
    walker->escape();
    ASSERT_TRUE(shownOnTop(QStringLiteral("homeMobileBanner"))) << "Escape on the list does not go home";
    expectKeysOn(QStringLiteral("bannerCard_"), true, "home");

    ASSERT_TRUE(choose(QStringLiteral("bottomNav_settings")));
    ASSERT_TRUE(shownOnTop(QStringLiteral("settingsCategoryList"))) << "the Settings tab opens on a category";
    EXPECT_FALSE(item(QStringLiteral("playDefaultAudioRow"))) << "the category page left is still there";
    expectKeysOn(QStringLiteral("settingsCategoryRow_playback"), true, "the Settings tab again");
    // Enter opens Playback again, its box as it was.
    walker->enter();
    ASSERT_TRUE(walker->tabTo(QStringLiteral("playDefaultAudioRow")));
    EXPECT_EQ(walker->focusedControl()->property("checked"), ticked) << "the box changed unasked";
}

} // namespace
} // namespace noxa::test
