#include "support/pages_walk.h"

#include "support/quick_items.h"

#include <QTest>

#include <ostream>

namespace noxa::test {
namespace {

// The TV rows of the Back table (the keyboard's README): a settings category
// and a pushed page, reached by the remote, then one way back, then an arrow
// and OK, which must act where the row says. The mouse's Back (a TV with a
// mouse, a desktop in TV mode) left the whole settings from a category.
enum class Way { Escape, RemoteBack, MouseBack };

struct TvBackRow {
    const char *name;
    Way way;
};

void PrintTo(const TvBackRow &r, std::ostream *os) { *os << r.name; }

class TvBackTable : public PagesWalkTest, public ::testing::WithParamInterface<TvBackRow> {
protected:
    void back(Way way) {
        switch (way) {
        case Way::Escape: walker->press(Qt::Key_Escape); break;
        case Way::RemoteBack: walker->back(); break;
        case Way::MouseBack: {
            const QPoint at(view->width() / 2, view->height() / 2);
            QTest::mousePress(view.get(), Qt::BackButton, Qt::NoModifier, at);
            QTest::mouseRelease(view.get(), Qt::BackButton, Qt::NoModifier, at);
            break;
        }
        }
    }
    bool remoteOn(const char *name) {
        return QTest::qWaitFor([&] { return TvWalker::matches(walker->focusedName(), QString::fromLatin1(name)); },
                               15000);
    }
};

TEST_P(TvBackTable, ASettingsCategoryGoesBackToItsList) {
    ASSERT_TRUE(settingsCategory("playback"));
    ASSERT_TRUE(item(QStringLiteral("playbackSettings")));
    back(GetParam().way);
    ASSERT_TRUE(QTest::qWaitFor([&] { return item(QStringLiteral("settingsTvList")) != nullptr; }, 15000))
        << "the category list does not come back";
    EXPECT_TRUE(page(QStringLiteral("settingsPage"))) << "the settings were left";
    ASSERT_TRUE(remoteOn("settingsCategoryRow_playback")) << "the remote is on " << walker->focusedName().toStdString();
    walker->press(Qt::Key_Down);
    ASSERT_TRUE(remoteOn("settingsCategoryRow_external_player"))
        << "Down led to " << walker->focusedName().toStdString();
    walker->enter();
    EXPECT_TRUE(QTest::qWaitFor([&] { return item(QStringLiteral("externalPlayerSettingsPage")) != nullptr; }, 15000))
        << "OK on the row below opens no External Player page";
}

TEST_P(TvBackTable, APushedPageIsLeft) {
    ASSERT_TRUE(fromHome("resumeCard_0", "detailPage"));
    back(GetParam().way);
    ASSERT_TRUE(QTest::qWaitFor([&] { return standsAt(1); }, 15000)) << "the detail page stays";
    ASSERT_TRUE(remoteOn("resumeCard_0")) << "the remote is on " << walker->focusedName().toStdString();
    walker->press(Qt::Key_Right);
    ASSERT_TRUE(remoteOn("resumeCard_1")) << "Right led to " << walker->focusedName().toStdString();
    walker->enter();
    EXPECT_TRUE(page(QStringLiteral("detailPage"))) << "OK on the next card opens nothing";
}

INSTANTIATE_TEST_SUITE_P(Ways, TvBackTable,
                         ::testing::Values(TvBackRow{"escape", Way::Escape}, TvBackRow{"remote_back", Way::RemoteBack},
                                           TvBackRow{"mouse_back", Way::MouseBack}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace noxa::test
