#include "core/providers/layout_mode_provider.h"
#include "core/providers/locale_provider.h"
#include "core/theme/app_theme.h"
#include "core/tv/tv_focus.h"
#include "core/tv/tv_sound_effect.h"
#include "core/utils/responsive_utils.h"
#include "shared/widgets/app_navigation.h"
#include "features/search/item_grid_model.h"

#include "../../home/home_test_support.h"
#include "support/quick_items.h"

#include <QDir>
#include <QFile>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QPointer>
#include <QQmlComponent>
#include <QSet>
#include <QTest>

namespace noxa::test {
namespace {

QQuickItem *findItem(QQuickItem *from, const QString &name) {
    if (!from)
        return nullptr;
    if (from->objectName() == name && from->isVisible())
        return from;
    for (QQuickItem *child : from->childItems())
        if (QQuickItem *hit = findItem(child, name))
            return hit;
    return nullptr;
}

// The program's page stack with the search page on it and the detail page
// registered, so opening a result pushes the real detail page.
const char *kHarness = R"(
import QtQuick
import Noxa
Navigator {
    id: nav
    focus: true
    Component { id: detail; DetailPage {} }
    Component { id: search; SearchPage {} }
    Component.onCompleted: {
        AppNavigation.navigator = nav
        AppNavigation.registerPage("detail", detail, PageTransitions.SharedAxis)
    }
    // Called once the window shows, as the program opens pages.
    function start() {
        pushPage(search, {}, PageTransitions.Standard)
        currentItem.forceActiveFocus()
    }
}
)";

// The search page typed into with real key events in the desktop, narrow and
// TV forms: typing searches, Enter keeps the query in the history, the history
// and the suggestions search and open, and a result opens its detail page.
class SearchKeysTest : public HomeScopeTest, public ::testing::WithParamInterface<const char *> {
protected:
    void SetUp() override {
        HomeScopeTest::SetUp();
        form = GetParam();
        silenceTvSounds();
        if (form == "tv") {
            ResponsiveUtils::setCurrentLayoutMode(QStringLiteral("tv"));
            scope()->layoutMode()->setMode(QStringLiteral("tv"));
            TvFocus::instance().setEnabled(true);
        }
        // Pictures in another language (NOXA_SCREENSHOT_DIR keeps one of every step).
        if (const QString locale = qEnvironmentVariable("NOXA_SCREENSHOT_LOCALE"); !locale.isEmpty())
            scope()->locale()->setLocaleByCode(locale);
        view = std::make_unique<QQuickView>();
        scope()->attachEngine(view->engine());
        view->setResizeMode(QQuickView::SizeRootObjectToView);
        view->resize(form == "narrow" ? QSize(390, 800) : form == "tv" ? QSize(1920, 1080) : QSize(1280, 800));
        // Placed beside the module's own files, so its types resolve as theirs do.
        auto *component = new QQmlComponent(view->engine(), view.get());
        component->setData(kHarness, QUrl(QStringLiteral("qrc:/qt/qml/Noxa/SearchKeysHarness.qml")));
        QObject *root = component->create();
        ASSERT_TRUE(root) << component->errorString().toStdString();
        view->setContent(component->url(), component, root);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        view->requestActivate();
        (void)QTest::qWaitForWindowActive(view.get(), 30000);
        QMetaObject::invokeMethod(view->rootObject(), "start");
    }
    void TearDown() override {
        view.reset();
        leaveTvWindow();
    }

    QQuickItem *item(const QString &name) const { return findItem(view->contentItem(), name); }
    QObject *search() const {
        QQuickItem *v = item(QStringLiteral("searchView"));
        return v ? v->property("search").value<QObject *>() : nullptr;
    }
    QStringList history() const {
        QQuickItem *v = item(QStringLiteral("searchView"));
        QObject *h = v ? v->property("history").value<QObject *>() : nullptr;
        return h ? h->property("entries").toStringList() : QStringList();
    }
    QString query() const { return search() ? search()->property("query").toString() : QString(); }
    bool hasFocus(const QString &name) const {
        QQuickItem *target = item(name);
        QQuickItem *f = view->activeFocusItem();
        return target && f && (f == target || target->isAncestorOf(f));
    }
    void typeText(const char *text) {
        for (const char *c = text; *c; ++c)
            QTest::keyClick(view.get(), *c);
        QTest::qWait(60);
    }
    void key(Qt::Key k, Qt::KeyboardModifiers m = {}) {
        QTest::keyClick(view.get(), k, m);
        QTest::qWait(60);
    }
    // The named focus target that holds the focus now.
    QQuickItem *focusedTarget() const {
        for (QQuickItem *f = view->activeFocusItem(); f; f = f->parentItem())
            if (f->property("tvFocusTarget").toBool())
                return f;
        return nullptr;
    }
    // TV: searches the controls the arrows lead to, from the focused one on,
    // until an arrow lands on the target.
    bool focusByKeys(const QString &name) {
        (void)QTest::qWaitFor([&] { return focusedTarget() != nullptr; }, 30000);
        if (hasFocus(name) || !focusedTarget())
            return hasFocus(name);
        QList<QPointer<QQuickItem>> queue{focusedTarget()};
        QSet<QQuickItem *> seen{focusedTarget()};
        while (!queue.isEmpty() && seen.size() < 60) {
            QPointer<QQuickItem> from = queue.takeFirst();
            for (Qt::Key k : {Qt::Key_Down, Qt::Key_Right, Qt::Key_Left, Qt::Key_Up}) {
                if (!from)
                    break;
                from->forceActiveFocus();
                QTest::qWait(30);
                key(k);
                if (hasFocus(name))
                    return true;
                QQuickItem *to = focusedTarget();
                if (to && !seen.contains(to)) {
                    seen.insert(to);
                    queue << to;
                }
            }
        }
        return hasFocus(name);
    }
    void click(const QString &name) {
        QQuickItem *it = nullptr;
        QPointF c, last(-1, -1);
        int stable = 0;
        ASSERT_TRUE(QTest::qWaitFor([&] {
            it = item(name);
            if (!it || it->width() <= 0)
                return false;
            c = it->mapToScene(QPointF(it->width() / 2, it->height() / 2));
            stable = c == last ? stable + 1 : 0;
            last = c;
            return stable >= 3;
        }, 30000)) << name.toStdString();
        QTest::mouseClick(view.get(), Qt::LeftButton, {}, c.toPoint());
    }
    // Pointer outside TV mode; arrows and Enter on TV.
    void press(const QString &name) {
        if (form == "tv") {
            ASSERT_TRUE(QTest::qWaitFor([&] { return item(name) != nullptr; }, 30000)) << name.toStdString();
            ASSERT_TRUE(focusByKeys(name)) << name.toStdString();
            key(Qt::Key_Return);
        } else {
            click(name);
        }
    }
    void focusField() {
        if (form == "tv") {
            press(QStringLiteral("searchFieldHighlight"));
        } else {
            key(Qt::Key_F, Qt::ControlModifier);
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return hasFocus(QStringLiteral("searchField")); }, 30000));
    }

    void shot(const QString &step) {
        const QString out = qEnvironmentVariable("NOXA_SCREENSHOT_DIR");
        if (out.isEmpty())
            return;
        QTest::qWait(500);
        QDir().mkpath(out);
        view->grabWindow().save(out + "/search-" + QString::fromStdString(form) + "-" + step + ".png");
    }

    std::string form;
    std::unique_ptr<QQuickView> view;
};

TEST_P(SearchKeysTest, TypeSubmitUseTheHistoryAndOpenAResult) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return item("searchView") != nullptr; }, 30000));
    // The idle view offers suggestions from the start.
    ASSERT_TRUE(QTest::qWaitFor([&] { return item("suggestion_0") != nullptr; }, 30000));

    shot("idle");
    focusField();
    typeText("harbour");
    // Typing searches after the pause, but only Enter keeps the query.
    ASSERT_TRUE(QTest::qWaitFor([&] { return query() == "harbour" && item("searchResult_0"); }, 30000));
    EXPECT_TRUE(history().isEmpty());
    shot("typed");
    key(Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return history() == QStringList{"harbour"}; }, 30000));

    // Emptying the field goes back to the history and the suggestions.
    for (int i = 0; i < 7; ++i)
        key(Qt::Key_Backspace);
    ASSERT_TRUE(QTest::qWaitFor([&] { return query().isEmpty() && item("historyEntry_0"); }, 30000));
    shot("history");
    if (form == "tv")
        key(Qt::Key_Escape); // the remote's back leaves the field
    press(QStringLiteral("historyEntry_0"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return query() == "harbour" && item("searchResult_0"); }, 30000));
    EXPECT_EQ(history(), QStringList{"harbour"}) << "searching from the history adds nothing";

    QSignalSpy opened(AppNavigation::instance(), &AppNavigation::opened);
    press(QStringLiteral("searchResult_0"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return item("detailPage") != nullptr; }, 30000));
    (void)QTest::qWaitFor([&] { return item("detailPlayButton") != nullptr; }, 30000);
    shot("opened");
    EXPECT_EQ(opened.count(), 1);
    EXPECT_EQ(item("detailPage")->property("itemId").toString(), fixtures::kSeriesId);
}

// Play on a Season result (its card's menu, as on a hovered card) starts the
// episode the season's Play starts; the season itself has no stream, and the
// server answers 404 for it.
TEST_P(SearchKeysTest, PlayOnASeasonResultStartsItsEpisode) {
    if (form == "tv")
        GTEST_SKIP() << "the remote has no card menu: a result opens its page";
    ASSERT_TRUE(QTest::qWaitFor([&] { return item("searchView") != nullptr; }, 30000));
    focusField();
    typeText("season");
    key(Qt::Key_Return);
    // Season 2 (nothing of it watched), while season 1's third episode is part-watched.
    ASSERT_TRUE(QTest::qWaitFor([&] { return query() == "season" && item("searchResult_1Card"); }, 30000));
    auto *results = search()->property("results").value<ItemGridModel *>();
    ASSERT_TRUE(results);
    ASSERT_EQ(results->get(1).value("itemType").toString(), "Season");
    QQuickItem *card = item(QStringLiteral("searchResult_1Card"));
    QTest::qWait(200);
    QTest::mouseClick(view.get(), Qt::RightButton, {},
                      card->mapToScene(QPointF(card->width() / 2, card->height() / 3)).toPoint());
    ASSERT_TRUE(QTest::qWaitFor([&] { return item("menuPlay") != nullptr; }, 30000));
    click(QStringLiteral("menuPlay"));
    const auto asked = [&] { return server.requestsTo("POST", "/Items/*/PlaybackInfo"); };
    ASSERT_TRUE(QTest::qWaitFor([&] { return !asked().isEmpty(); }, 30000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return item("videoLayer") != nullptr; }, 30000)) << "the player opened";
    for (const auto &r : asked())
        EXPECT_TRUE(r.path.endsWith("/Items/ep-2-1/PlaybackInfo")) << r.path.toStdString();
    EXPECT_EQ(server.requestsTo("GET", "/Shows/series-1/Episodes").size(), 1);
    shot("season-played");
    QMetaObject::invokeMethod(view->rootObject(), "popPage");
    ASSERT_TRUE(QTest::qWaitFor([&] { return item("videoLayer") == nullptr && item("searchView"); }, 30000));
}

TEST_P(SearchKeysTest, QueryCharactersReachTheServerAsText) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return item("searchView") != nullptr; }, 30000));
    focusField();
    typeText("a&b?c#d%");
    key(Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const auto reqs = server.requestsTo("GET", "/Users/*/Items");
        for (const auto &r : reqs)
            if (r.queryValue("SearchTerm") == QStringLiteral("a&b?c#d%"))
                return true;
        return false;
    }, 30000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return item("noResults") != nullptr; }, 30000));
}

// Identify from a suggestion's menu starts from the item's year, as it does
// from the detail page's menu.
TEST_P(SearchKeysTest, IdentifyFromASuggestionsMenuKnowsTheYear) {
    if (form == "tv")
        GTEST_SKIP() << "the remote has no secondary click";
    ASSERT_TRUE(QTest::qWaitFor([&] { return item("suggestion_0") != nullptr; }, 30000));
    auto *suggestions = search()->property("suggestions").value<ItemGridModel *>();
    ASSERT_TRUE(suggestions);
    const QString year = suggestions->get(0).value("yearText").toString();
    ASSERT_FALSE(year.isEmpty());
    QTest::qWait(200);
    QQuickItem *entry = item("suggestion_0");
    const QPointF at = entry->mapToScene(QPointF(entry->width() - 20, entry->height() / 2));
    QTest::mouseClick(view.get(), Qt::RightButton, {}, at.toPoint());
    // alice administers the stand-in; the row shows once the server said so.
    ASSERT_TRUE(QTest::qWaitFor([&] { return item("menuIdentify") != nullptr; }, 10000));
    click(QStringLiteral("menuIdentify"));
    QQuickItem *field = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (field = item("identifyYearField")) != nullptr; }, 30000));
    EXPECT_EQ(field->property("text").toString(), year);
}

INSTANTIATE_TEST_SUITE_P(Forms, SearchKeysTest, ::testing::Values("desktop", "narrow", "tv"),
                         [](const auto &info) { return std::string(info.param); });

} // namespace
} // namespace noxa::test
