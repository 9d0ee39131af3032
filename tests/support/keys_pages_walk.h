#pragma once

#include "features/home/home_test_support.h"
#include "support/danmaku_test_env.h"
#include "support/keys_walk.h"

#include <QQuickItem>
#include <QQuickView>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace noxa::test {

// The layout forms a keyboard walks: a desktop window, and a narrow one
// (under 600 wide, the mobile form with the bottom navigation).
enum class KeysForm { Desktop, Narrow };

// The whole program's window (Main.qml) in the desktop or narrow form, each
// page reached with the keyboard alone, as a user opens it. Signed in to the
// stand-in server unless a test starts signed out (the sign-in walk).
class KeysPagesWalkTest : public HomeScopeTest {
public:
    void SetUp() override;
    void TearDown() override;

    void openWindow(KeysForm form, bool signedIn = true);
    // Opens the window signed out and signs in as a keyboard user does: the
    // server's address typed where the page puts the keys, Enter, Enter on
    // the first account, the password, Enter; true once the home page holds
    // the keys on its start (the hero's View Details, the narrow banner).
    bool signInByTheKeys(KeysForm form);
    QQuickItem *item(const QString &name) const;
    // The item of that name once it shows (null after 15 s).
    QQuickItem *shown(const QString &name);
    // The middle of `target`, in the window.
    static QPoint centreOf(QQuickItem *target);
    // The pointer moved to the middle of `target`, and a click there.
    bool clickOn(QQuickItem *target, Qt::MouseButton button = Qt::LeftButton);
    // The pointer brought over `card` as a hand moves it, a step at a time,
    // and the card's ⋮ once it shows whole, in its place, and takes clicks
    // (null after 15 s).
    QQuickItem *moreButtonUnderThePointer(QQuickItem *card);
    QObject *navigator() const;
    // The page on top, once the navigator stands still (null after 15 s).
    QQuickItem *page(const QString &name);
    // The header's menu button of the form.
    QString menuButton() const;
    // Tab to `name`, then Enter; false (and a failure) when Tab never gets there.
    bool choose(const QString &name);
    // The home page: Tab to `target`, Enter, and the page it opens.
    QQuickItem *fromHome(const char *target, const char *pageName);
    // The header's menu, then an entry of the drawer, by the keys.
    QQuickItem *fromDrawer(const char *entry, const char *pageName);
    // A card of a page, Enter, and the detail page once `waitFor` is in.
    QQuickItem *detailFrom(const char *card, const char *waitFor);
    // The popup's content, once it shows.
    QQuickItem *popupContent(const QString &name);
    // Whether the keys come to `start` (a family when it ends in "_") with no
    // key pressed, as a page or menu opens, and show their mark there; a
    // failure names where they are instead.
    bool startsOn(const QString &start, const char *what);
    // The stand-in serves a real stream (made by ffmpeg) to the player, and
    // no comment site is asked.
    void serveTheMovie();
    // The player from a film's Play button, once its controls show.
    QQuickItem *playerFromAFilm();

    KeysForm form = KeysForm::Desktop;
    std::unique_ptr<QQuickView> view;
    std::unique_ptr<KeysWalker> walker;
    std::unique_ptr<ScopedDanmakuStore> comments;
};

struct KeysMove {
    const char *from;
    Qt::Key key;
    const char *to;
};

struct KeysWalkCase {
    const char *name;
    // Brings the window where the walk starts; answers the page or dialog
    // whose controls the keys must reach.
    std::function<QQuickItem *(KeysPagesWalkTest &)> open;
    QStringList mustReach;
    // What the narrow form must reach instead, when it differs.
    QStringList narrowReach = {};
    // Arrows within rows: from one control to another (a family when the
    // name ends in "_").
    std::vector<KeysMove> moves = {};
    // The page Escape leads back to; none when Escape is not tried.
    const char *backTo = "homePage";
    // The forms the case runs in.
    bool desktop = true;
    bool narrow = true;
    int maxKeys = 250;
    // The control the keys are on once the page or menu has opened (a
    // family when it ends in "_"); none: not checked.
    const char *startsOn = nullptr;
};

// Every page of the program, as the keyboard reaches it.
const std::vector<KeysWalkCase> &keysPageWalks();
// Opens the case's page, walks it with Tab round and back, tries its arrow
// moves, then Escape.
void runKeysPageWalk(KeysPagesWalkTest &t, const KeysWalkCase &c);

} // namespace noxa::test
