#pragma once

#include "features/home/home_test_support.h"
#include "support/danmaku_test_env.h"
#include "support/tv_walk.h"

#include <QQuickItem>
#include <QQuickView>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace noxa::test {

// The whole program's window (Main.qml) in TV mode at 1280 x 800, signed in
// to the stand-in server, each page reached from the home page with the
// remote's keys only, as a user opens it. On the X server (the rows that
// cross a playing player) the window is an ordinary activated one, as the
// program makes it, and the stand-in serves a real stream.
class PagesWalkTest : public HomeScopeTest {
public:
    void SetUp() override;
    void TearDown() override;

    QQuickItem *item(const QString &name) const;
    QObject *navigator() const;
    bool standsAt(int depth) const;
    // The page on top, once the navigator stands still (null after 15 s).
    QQuickItem *page(const QString &name);
    // Where the page puts the remote when it opens: a little time to do so.
    QQuickItem *settledIn(QQuickItem *scope, int ms = 6000);
    // Arrows (a fresh walk: the pages may have been rebuilt) to `name`, then Enter.
    bool choose(const QString &name);
    // Home page: arrows to `target`, Enter, and the page it opens.
    QQuickItem *fromHome(const char *target, const char *pageName);
    // Home page: the header's menu, then an entry of the drawer.
    QQuickItem *fromDrawer(const char *entry, const char *pageName);
    // A card of a page, Enter, and the detail page once its rows are in.
    QQuickItem *detailFrom(const char *card, const char *waitFor);
    // The settings page from the drawer, then one category.
    QQuickItem *settingsCategory(const char *id);
    // The popup's content, once it shows and holds the remote.
    QQuickItem *popupContent(const QString &name);
    // Typed on the keyboard, through the window.
    void type(const QString &text);
    // The id of the user the program is signed in as (empty when none).
    QString signedInUser();
    // The stand-in kept in the stored server list, as a sign-in keeps its server.
    void storeTheServer();
    FakeEmbyServer &standIn() { return server; }

    std::unique_ptr<QQuickView> view;
    std::unique_ptr<TvWalker> walker;
    bool onTheXServer = false;
    // Comments off where the player plays: a failed automatic match opens
    // the comment panel by itself, at a moment no test can foresee, and a
    // Back pressed then closes the panel, not the player.
    std::unique_ptr<ScopedDanmakuStore> comments;
};

// One arrow that must lead from one control to another (a family when the
// name ends in "_").
struct Move {
    const char *from;
    Qt::Key key;
    const char *to;
};

// The end of a list: from `start`, `run` is pressed while it moves the remote
// on within the start's family; then `key`, after which a control must hold
// the remote, shown and highlighted, and with `stays` the same one.
struct Edge {
    const char *start;
    Qt::Key run;
    Qt::Key key;
    bool stays;
    // Where `key` must lead instead (a family when it ends in "_"); none: anywhere shown.
    const char *to = nullptr;
};

struct WalkCase {
    const char *name;
    // Brings the window to where the walk starts; answers the page or dialog
    // the remote must stay in.
    std::function<QQuickItem *(PagesWalkTest &)> open;
    QStringList mustReach;
    std::vector<Move> moves = {};
    std::vector<Edge> edges = {};
    // The page Back leads to (or the part of the page: a settings category's
    // Back leads to the category list), holding the remote on a shown control.
    const char *backTo = "homePage";
    int perFamily = 3;
    // A playing player is crossed on the way: its video needs the X server.
    bool crossesThePlayer = false;
    // The control of `backTo` that holds the remote after Back (the one the
    // page was opened from); none: any shown one.
    const char *backOn = nullptr;
    // Cards that, focused, show the outline that tells them from the others.
    QStringList outlined = {};
    // A pop-up whose content Back leads to instead of `backTo` (a dialog
    // opened from another), holding the remote on `backOn`.
    const char *backInto = nullptr;
};

// A film's metadata editor from its detail page's ⋮ menu, its title changed
// by typing (so Save takes the remote); answers the dialog's content.
QQuickItem *metadataEditor(PagesWalkTest &t);

// Every page of the program, as the remote reaches it.
const std::vector<WalkCase> &pageWalks();
// The rows of pageWalks() that do, or do not, cross a playing player.
std::vector<int> pageWalkRows(bool crossingThePlayer);
// Opens the row's page, walks it, tries its moves and edges, then Back.
void runPageWalk(PagesWalkTest &t, const WalkCase &c);

} // namespace noxa::test
