#include "support/app_fixture.h"
#include "support/fake_emby_server.h"
#include "support/qml_scene.h"
#include "support/quick_items.h"
#include "support/wait_until.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QTest>
#include <QQuickItem>
#include <gtest/gtest.h>

using namespace noxa;

namespace {

QByteArray bigPng() {
    QImage image(2000, 3000, QImage::Format_RGB32);
    image.fill(QColor("#3A6EA5"));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

void collect(QQuickItem *from, const QString &name, QList<QQuickItem *> &out) {
    if (!from)
        return;
    if (from->objectName() == name)
        out.append(from);
    for (QQuickItem *child : from->childItems())
        collect(child, name, out);
}

// A row of fifty poster cards over full-size artwork: every picture is
// decoded at the size the card shows, never at the picture's own size.
TEST(CardRow, ArtworkIsDecodedAtTheShownSize) {
    test::ScopeFixture fixture;
    fixture.makeScope();
    test::FakeEmbyServer server;
    server.on("GET", "/art/*", test::FakeResponse::bytes(bigPng(), "image/png"));
    const QByteArray qml = QStringLiteral(R"(
        import QtQuick
        import Noxa
        Rectangle {
            color: Theme.pageBackground
            Column {
                width: parent.width
                SectionTitle { title: "Latest Movies"; showArrow: true }
                HorizontalScrollableSection {
                    objectName: "row"
                    rowHeight: 270
                    model: 50
                    delegate: MediaCard {
                        required property int index
                        cardWidth: 150
                        imageUrl: "%1/art/" + index
                        title: "Movie " + (index + 1)
                        subtitle: String(2000 + index)
                        progress: index % 3 === 0 ? 40 : -1
                        unplayedCount: index % 4 === 1 ? 12 : 0
                        communityRating: 7
                        showRating: index % 2 === 0
                        isPlayed: index % 5 === 2
                        showPlayedIndicator: true
                    }
                }
                HorizontalListShimmer { itemWidth: 150; itemHeight: 225 }
            }
        })").arg(server.origin()).toUtf8();
    test::QmlScene scene(qml, 1280, 760);
    ASSERT_TRUE(scene.ok());
    QList<QQuickItem *> images;
    ASSERT_TRUE(noxa::testing::waitUntil([&] {
        images.clear();
        collect(scene.window->contentItem(), "cardImage", images);
        return images.size() >= 8 && std::all_of(images.begin(), images.end(), [](QQuickItem *i) {
                   return i->property("status").toInt() == 1; // Image.Ready
               });
    }, 30000));
    const qreal dpr = scene.window->effectiveDevicePixelRatio();
    for (QQuickItem *image : images) {
        const QSize source = image->property("sourceSize").toSize();
        EXPECT_EQ(source, QSize(qCeil(150 * dpr), qCeil(225 * dpr)));
        // What was decoded: never the 2000 x 3000 original.
        EXPECT_LE(image->implicitWidth(), source.width());
        EXPECT_LE(image->implicitHeight(), source.height());
    }
    const QString dir = qEnvironmentVariable("NOXA_SCREENSHOT_DIR");
    if (!dir.isEmpty()) {
        QDir().mkpath(dir);
        scene.window->grabWindow().save(dir + "/card-row.png");
    }
}

int countOfType(QQuickItem *from, const char *type, bool shownOnly = false) {
    if (!from || (shownOnly && !from->isVisible()))
        return 0;
    int n = QString::fromLatin1(from->metaObject()->className()).startsWith(QLatin1String(type)) ? 1 : 0;
    for (QQuickItem *child : from->childItems())
        n += countOfType(child, type, shownOnly);
    return n;
}

// What a card makes only when it shows: the series badge, the broken-picture
// mark, and the hover layer with its buttons once the pointer comes over it.
TEST(CardRow, PartsMadeOnDemandStillShow) {
    test::WarningCollector warnings;
    test::ScopeFixture fixture;
    fixture.makeScope();
    test::FakeEmbyServer server;
    server.on("GET", "/art/good", test::FakeResponse::bytes(bigPng(), "image/png"));
    server.on("GET", "/art/gone", test::FakeResponse::text(QStringLiteral("gone"), 404));
    const QByteArray qml = QStringLiteral(R"(
        import QtQuick
        import Noxa
        Row {
            MediaCard {
                objectName: "film"
                cardWidth: 150
                imageUrl: "%1/art/good"
                title: "Film"
                itemId: "film-1"
                enableHoverActions: true
            }
            MediaCard {
                objectName: "series"
                cardWidth: 150
                imageUrl: "%1/art/gone"
                title: "Series"
                unplayedCount: 12
                itemId: "series-1"
                enableHoverActions: true
            }
        })").arg(server.origin()).toUtf8();
    test::QmlScene scene(qml, 400, 400);
    ASSERT_TRUE(scene.ok());
    QQuickItem *film = scene.item("film");
    QQuickItem *series = scene.item("series");
    ASSERT_TRUE(film && series);

    // The badge with its count on the series only.
    QQuickItem *badge = test::QmlScene::findItem(series, QStringLiteral("unplayedBadge"));
    ASSERT_TRUE(badge);
    EXPECT_TRUE(badge->isVisible());
    ASSERT_EQ(badge->childItems().size(), 1);
    EXPECT_EQ(badge->childItems().first()->property("text").toString(), QStringLiteral("12"));
    EXPECT_FALSE(test::QmlScene::findItem(film, QStringLiteral("unplayedBadge")));

    // A picture that fails shows the broken mark; one that loads does not.
    EXPECT_TRUE(noxa::testing::waitUntil([&] { return countOfType(series, "AppIcon", true) == 1; }, 30000));
    EXPECT_TRUE(noxa::testing::waitUntil([&] {
        return test::QmlScene::findItem(film, QStringLiteral("cardImage"))->property("status").toInt() == 1;
    }, 30000));
    EXPECT_EQ(countOfType(film, "AppIcon", true), 0);

    // No hover layer before the pointer comes; after it, the layer and (made
    // between frames) its buttons.
    EXPECT_EQ(countOfType(film, "CardHoverOverlay"), 0);
    const QPoint center = film->mapToScene(QPointF(film->width() / 2, 60)).toPoint();
    QTest::mouseMove(scene.window, center);
    QTest::mouseMove(scene.window, center + QPoint(2, 2));
    EXPECT_TRUE(noxa::testing::waitUntil([&] { return countOfType(film, "CardHoverOverlay") == 1; }, 30000));
    EXPECT_TRUE(noxa::testing::waitUntil([&] { return countOfType(film, "MediaFavoriteButton") == 1; }, 30000));
    EXPECT_EQ(countOfType(series, "CardHoverOverlay"), 0);
    // The layer stays once made, so its veil can fade out.
    QTest::mouseMove(scene.window, QPoint(395, 395));
    noxa::testing::spin(300);
    EXPECT_EQ(countOfType(film, "CardHoverOverlay"), 1);
    // Making the layer loops no binding; the failed picture's own warning aside.
    QStringList said = warnings.messages();
    said.removeIf([](const QString &m) { return m.contains(QLatin1String("/art/gone")); });
    EXPECT_TRUE(said.isEmpty()) << said.join("\n").toStdString();
}

// A navigator whose page, pushed by `open()`, holds `control` at (100, 100)
// in an item named "holder".
QByteArray navigatorWithAPageOf(const QByteArray &control) {
    return QByteArray(R"(
        import QtQuick
        import Noxa
        Item {
            Navigator {
                id: nav
                objectName: "nav"
                anchors.fill: parent
                initialItem: Item {}
            }
            Component {
                id: page
                Item {
                    Item {
                        objectName: "holder"
                        x: 100; y: 100
                        width: childrenRect.width; height: childrenRect.height
                        )") + control + R"(
                    }
                }
            }
            function open() { nav.pushPage(page, {}, PageTransitions.SharedAxis) }
        })";
}

// The page comes in under the pointer standing at `at`, which moves a little
// while the page slides in; answers the control once the page is in place and
// the pointer has moved on it twice more.
QQuickItem *slideInUnderThePointer(test::QmlScene &scene, QPoint at) {
    QObject *nav = scene.item("nav");
    EXPECT_TRUE(nav);
    if (!nav)
        return nullptr;
    QTest::mouseMove(scene.window, at);
    QMetaObject::invokeMethod(scene.root(), "open");
    EXPECT_TRUE(nav->property("busy").toBool()) << "the page is still sliding in";
    QTest::mouseMove(scene.window, at + QPoint(1, 1));
    if (!noxa::testing::waitUntil([&] { return !nav->property("busy").toBool(); }, 30000))
        return nullptr;
    QQuickItem *holder = scene.item("holder");
    if (!holder || holder->childItems().isEmpty())
        return nullptr;
    QQuickItem *control = holder->childItems().first();
    EXPECT_TRUE(control->contains(control->mapFromScene(QPointF(at + QPoint(3, 3))))) << "the pointer is not on it";
    QTest::mouseMove(scene.window, at + QPoint(3, 3));
    QTest::mouseMove(scene.window, at + QPoint(5, 5));
    return control;
}

// A card that comes under a still pointer while its page slides in (a
// library opened from the drawer: the grid stands where the drawer's entry
// was clicked) answers the pointer once it moves: the page stack holds pointer
// events back during a transition, so the card never heard the pointer enter,
// and its layer and menu came only after the pointer had left it and come back.
TEST(CardRow, ACardUnderAStillPointerAsItsPageSlidesInAnswersThePointer) {
    test::ScopeFixture fixture;
    fixture.makeScope();
    test::QmlScene scene(navigatorWithAPageOf(R"(MediaCard {
                                                     cardWidth: 150
                                                     title: "Film"
                                                     itemId: "movie-1"
                                                     itemType: "Movie"
                                                     enableHoverActions: true
                                                 })"),
                         500, 500);
    ASSERT_TRUE(scene.ok());
    const QPoint at(180, 190);
    QQuickItem *film = slideInUnderThePointer(scene, at);
    ASSERT_TRUE(film);
    // The hover layer comes with the pointer and shows its veil.
    const auto layerShown = [&] {
        QQuickItem *layer = test::findShownOfType(film, "CardHoverOverlay");
        return layer && layer->property("hovered").toBool();
    };
    EXPECT_TRUE(noxa::testing::waitUntil(layerShown, 30000));
    // The secondary click opens the item's menu.
    EXPECT_TRUE(noxa::testing::waitUntil([&] {
        if (scene.item("menuPlay"))
            return true;
        QTest::mouseClick(scene.window, Qt::RightButton, {}, at + QPoint(5, 5));
        return false;
    }, 30000));
}

// The same for the controls a page opens with under the pointer (a library's
// list rows where the drawer's entry was, the settings rows, the detail
// page's buttons, the header's): each tells that the pointer is on it once
// the pointer moves, with no need to leave and come back.
TEST(CardRow, ControlsUnderAStillPointerAsTheirPageSlidesInAnswerThePointer) {
    test::ScopeFixture fixture;
    fixture.makeScope();
    const std::pair<const char *, const char *> controls[] = {
        {"PillButton", R"(PillButton { width: 100; text: "Play" })"},
        {"TvFocusableButton", R"(TvFocusableButton { width: 80; height: 40; AppText { text: "Sort" } })"},
        {"HeaderIconButton", R"(HeaderIconButton { iconName: "arrow_back"; tooltip: "Back" })"},
        {"LibraryListItem", R"(LibraryListItem { width: 300; name: "Film"; itemId: "movie-1" })"},
        {"SettingsActionRow", R"(SettingsActionRow { width: 300; label: "Clear" })"},
    };
    for (const auto &[name, control] : controls) {
        SCOPED_TRACE(name);
        test::QmlScene scene(navigatorWithAPageOf(control), 500, 500);
        ASSERT_TRUE(scene.ok());
        QQuickItem *target = slideInUnderThePointer(scene, QPoint(110, 110));
        ASSERT_TRUE(target);
        EXPECT_TRUE(noxa::testing::waitUntil([&] { return target->property("hovered").toBool(); }, 30000))
            << "the control does not know the pointer is on it";
    }
}

} // namespace
