#include "support/pages_walk.h"

#include "support/quick_items.h"

#include <QSignalSpy>
#include <QTest>

#include <functional>

namespace noxa::test {
namespace {

// Where the remote starts in the shell's pop-ups, from the TV home page as a
// user opens them.
class DialogsTv : public PagesWalkTest {
protected:
    // Whether the remote comes to `name` as the pop-up opens, its highlight
    // showing; a failure names where it is instead.
    bool startsOn(const QString &name, const char *what) {
        const bool there = QTest::qWaitFor([&] { return walker->focusedName() == name; }, 15000);
        EXPECT_TRUE(there) << what << " opens with the remote on " << walker->focusedName().toStdString() << ", not "
                           << name.toStdString();
        if (QQuickItem *target = walker->focusedTarget(); there && target) {
            const QStringList faults = walker->arrivalFaults(target);
            EXPECT_TRUE(faults.isEmpty()) << faults.join(QStringLiteral("; ")).toStdString();
        }
        return there;
    }
    // The open pop-up of that name (several questions of a page share one),
    // once it shows.
    QQuickItem *openPopup(const QString &name) {
        QQuickItem *content = nullptr;
        (void)QTest::qWaitFor([&] {
            QList<QObject *> all = view->rootObject()->findChildren<QObject *>(name);
            all += view->findChildren<QObject *>(name);
            for (QObject *popup : all)
                if (popup->inherits("QQuickPopup") && popup->property("opened").toBool())
                    content = popup->property("contentItem").value<QQuickItem *>();
            return content != nullptr;
        }, 30000);
        return content;
    }
    bool closed(QQuickItem *content) {
        return QTest::qWaitFor([&] { return !content->isVisible(); }, 15000);
    }
    void click(QQuickItem *target) {
        const QPoint at = target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint();
        QTest::mouseMove(view.get(), at);
        QTest::mouseClick(view.get(), Qt::LeftButton, Qt::NoModifier, at);
    }
};

// Where the remote starts in each question (src/core/tv/README.md,
// "Questions"), opened by the remote and by a click: one whose confirming
// button destroys starts on Cancel, Switch User on its first pickable user
// (every row here: the stand-in's sign-in marks none as the current user's).
struct TvQuestion {
    const char *name;
    std::function<QQuickItem *(PagesWalkTest &)> page;
    const char *opener;
    const char *dialog;
    const char *start;
    // A sheet or menu the opener stands in, opened first by this control.
    const char *via = nullptr;
};

QQuickItem *settings(PagesWalkTest &t, const char *id) { return t.settingsCategory(id); }

const TvQuestion kTvQuestions[] = {
    {"clear_all_cache", [](PagesWalkTest &t) { return settings(t, "about"); }, "clearAllCacheButton",
     "settingsConfirmDialog", "confirmCancel"},
    {"clear_image_cache", [](PagesWalkTest &t) { return settings(t, "about"); }, "clearImageCacheButton",
     "settingsConfirmDialog", "confirmCancel"},
    {"sign_out", [](PagesWalkTest &t) { return settings(t, "user"); }, "signOutButton", "settingsConfirmDialog",
     "confirmCancel"},
    {"remove_avatar", [](PagesWalkTest &t) { return settings(t, "user"); }, "avatarOption_remove",
     "settingsConfirmDialog", "confirmCancel", "changeAvatarRow"},
    {"reset_shortcuts", [](PagesWalkTest &t) { return settings(t, "shortcuts"); }, "shortcutResetAll",
     "shortcutResetAllDialog", "confirmCancel"},
    {"reset_subtitles", [](PagesWalkTest &t) { return settings(t, "subtitles"); }, "subtitleResetButton",
     "settingsConfirmDialog", "confirmCancel"},
    {"switch_user", [](PagesWalkTest &t) { return t.page(QStringLiteral("homePage")); }, "menuSwitchUser",
     "userSwitchDialog", "userRow0", "userAvatarButton"},
};

class TvQuestions : public DialogsTv, public ::testing::WithParamInterface<TvQuestion> {};

TEST_P(TvQuestions, StartWhereTheTableSaysByTheRemoteAndByAClick) {
    const TvQuestion &c = GetParam();
    ASSERT_TRUE(c.page(*this));
    for (const bool byClick : {false, true}) {
        SCOPED_TRACE(byClick ? "by a click" : "by the remote");
        const QString opener = QString::fromLatin1(c.opener);
        if (c.via) {
            ASSERT_TRUE(choose(QString::fromLatin1(c.via)));
        }
        if (byClick) {
            // Brought into view by the remote, then clicked.
            walker = std::make_unique<TvWalker>(view.get());
            ASSERT_TRUE(walker->reach(opener)) << "on " << walker->focusedName().toStdString();
            click(walker->focusedTarget());
        } else {
            ASSERT_TRUE(choose(opener));
        }
        QQuickItem *content = openPopup(QString::fromLatin1(c.dialog));
        ASSERT_TRUE(content) << c.dialog << " does not open";
        ASSERT_TRUE(startsOn(QString::fromLatin1(c.start), c.name));
        walker->back();
        ASSERT_TRUE(closed(content)) << "Back leaves " << c.name << " open";
    }
}

INSTANTIATE_TEST_SUITE_P(Tv, TvQuestions, ::testing::ValuesIn(kTvQuestions),
                         [](const ::testing::TestParamInfo<TvQuestion> &info) { return std::string(info.param.name); });

// Enter on a fresh Clear All Cache question clears nothing, opened by the
// remote or by a click; its confirming button, one Right on, clears.
TEST_F(DialogsTv, EnterOnAFreshClearAllCacheQuestionClearsNothing) {
    QQuickItem *page = settingsCategory("about");
    ASSERT_TRUE(page);
    QQuickItem *aboutPage = item(QStringLiteral("aboutSettings"));
    QObject *about = aboutPage ? aboutPage->findChild<QObject *>(QStringLiteral("aboutController")) : nullptr;
    ASSERT_TRUE(about);
    // A clear marks the controller busy at once, before any await.
    QSignalSpy busy(about, SIGNAL(busyChanged()));
    const QString opener = QStringLiteral("clearAllCacheButton");
    for (const bool byClick : {false, true}) {
        SCOPED_TRACE(byClick ? "by a click" : "by the remote");
        if (byClick) {
            walker = std::make_unique<TvWalker>(view.get());
            ASSERT_TRUE(walker->reach(opener));
            click(walker->focusedTarget());
        } else {
            ASSERT_TRUE(choose(opener));
        }
        QQuickItem *content = openPopup(QStringLiteral("settingsConfirmDialog"));
        ASSERT_TRUE(content);
        ASSERT_TRUE(startsOn(QStringLiteral("confirmCancel"), "Clear All Cache"));
        walker->enter();
        ASSERT_TRUE(closed(content)) << "Enter leaves the question open";
        EXPECT_EQ(busy.count(), 0) << "Enter on a fresh question cleared the cache";
    }
    ASSERT_TRUE(choose(opener));
    QQuickItem *content = openPopup(QStringLiteral("settingsConfirmDialog"));
    ASSERT_TRUE(content);
    ASSERT_TRUE(startsOn(QStringLiteral("confirmCancel"), "Clear All Cache"));
    walker->press(Qt::Key_Right);
    ASSERT_EQ(walker->focusedName(), QStringLiteral("confirmYes"));
    walker->enter();
    ASSERT_TRUE(closed(content));
    EXPECT_GT(busy.count(), 0) << "the confirming button cleared nothing";
    EXPECT_TRUE(QTest::qWaitFor([&] { return !about->property("clearingAll").toBool(); }, 30000));
}

// The drawer opened by the remote starts on Home, as on the desktop, not on
// its close button above it; one Down goes to Search.
TEST_F(DialogsTv, TheDrawerStartsOnHome) {
    ASSERT_TRUE(choose(QStringLiteral("headerMenu")));
    ASSERT_TRUE(popupContent(QStringLiteral("appDrawer")));
    ASSERT_TRUE(startsOn(QStringLiteral("drawerHome"), "the drawer"));
    walker->press(Qt::Key_Down);
    EXPECT_EQ(walker->focusedName(), QStringLiteral("drawerSearch"));
    walker->back();

    // And every time: the drawer is kept between openings.
    ASSERT_TRUE(choose(QStringLiteral("headerMenu")));
    ASSERT_TRUE(popupContent(QStringLiteral("appDrawer")));
    startsOn(QStringLiteral("drawerHome"), "the drawer opened again");
    walker->back();
}

// The library's filter dialog starts on its first filter, Play Status, not
// on its close button.
TEST_F(DialogsTv, TheFilterDialogStartsOnItsFirstFilter) {
    ASSERT_TRUE(fromDrawer("drawerLibrary_lib-movies", "libraryPage"));
    ASSERT_TRUE(choose(QStringLiteral("libraryFilter")));
    ASSERT_TRUE(popupContent(QStringLiteral("libraryFilterDialog")));
    startsOn(QStringLiteral("playStatusDropdown"), "the filter dialog");
    walker->back();
}

} // namespace
} // namespace noxa::test
