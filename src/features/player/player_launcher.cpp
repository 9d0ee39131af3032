/*
 * Puts a player page on the navigator and ties the lifetimes of page and view together. Until the
 * push succeeds, open() owns the page; afterwards the destruction of the view ends it. An episode
 * change pops the old view and calls open() again with the same services, and whenClosed() follows
 * such a chain from page to page.
 */
#include "features/player/player_launcher.h"

#include "core/logging/app_logger.h"
#include "core/utils/page_transitions.h"

#include <QQuickItem>
#include <QVariantMap>

namespace noxa {

PlayerPage *PlayerLauncher::open(QObject *navigator, PlayerPage::Params params, PlayerPage::Services services) {
    if (!navigator)
        return nullptr;
    // Copied before the move below empties `services`; the episode handler needs a full set to
    // open the next page.
    const PlayerPage::Services shared = services;
    auto *page = new PlayerPage(std::move(params), std::move(services));
    QVariantMap properties;
    properties.insert(QStringLiteral("controller"), QVariant::fromValue<QObject *>(page));
    properties.insert(QStringLiteral("videoItem"), QVariant::fromValue<QObject *>(page->videoItem()));
    QVariant pushed;
    const bool ok = QMetaObject::invokeMethod(
        navigator, "pushPage", Q_RETURN_ARG(QVariant, pushed), Q_ARG(QVariant, QString::fromLatin1(kPageUrl)),
        Q_ARG(QVariant, properties), Q_ARG(QVariant, int(PageTransitions::Player)));
    auto *view = pushed.value<QQuickItem *>();
    // The call can succeed and still yield no item, so both are checked before the page is given
    // up.
    if (!ok || !view) {
        AppLogger::ui().error(QStringLiteral("打开播放器失败"));
        delete page;
        return nullptr;
    }
    QPointer<QObject> nav(navigator);
    QObject::connect(page, &PlayerPage::closeRequested, navigator, [nav, view = QPointer<QQuickItem>(view)] {
        // Pop only while the player is the page on top.
        if (nav && view && nav->property("currentItem").value<QQuickItem *>() == view)
            QMetaObject::invokeMethod(nav, "popPage");
    });
    // Another episode replaces this page's route with a page of its own, once:
    // a page leaves its item only one time, so a second request is stale.
    QObject::connect(
        page, &PlayerPage::openEpisodeRequested, navigator,
        [nav, leaving = QPointer<PlayerPage>(page), shared, view = QPointer<QQuickItem>(view)] {
            if (!leaving)
                return;
            // Read before the pop, which may destroy the view and so dispose the page.
            const PlayerPage::Params next = leaving->episodeParams();
            if (nav && view && nav->property("currentItem").value<QQuickItem *>() == view)
                QMetaObject::invokeMethod(nav, "popPage");
            PlayerPage *successor = nav ? PlayerLauncher::open(nav, next, shared) : nullptr;
            // Checked again, because the pop and the push in between may have run code that
            // deleted the page.
            if (leaving)
                leaving->handOver(successor);
        },
        Qt::SingleShotConnection);
    // The view's end is the page's end.
    QObject::connect(view, &QObject::destroyed, page, [page] {
        // Disposal is immediate but deletion waits for the event loop, so a handler still running
        // on this page keeps a valid object.
        page->dispose();
        page->deleteLater();
    });
    return page;
}

void PlayerLauncher::whenClosed(QObject *player, QObject *context, std::function<void()> done) {
    if (!player || !context || !done)
        return;
    auto *page = qobject_cast<PlayerPage *>(player);
    if (!page) {
        QObject::connect(player, &QObject::destroyed, context, std::move(done));
        return;
    }
    // A page that has already ended is answered at once, so `done` may run before this function
    // returns.
    if (page->hasEnded()) {
        done();
        return;
    }
    // Exactly one of the two comes from a page.
    QObject::connect(page, &PlayerPage::closed, context, done, Qt::SingleShotConnection);
    // With A replaced by B and B by C, `done` moves along and runs when C closes.
    QObject::connect(
        page, &PlayerPage::replacedBy, context,
        [context, done](PlayerPage *next) { whenClosed(next, context, done); }, Qt::SingleShotConnection);
}

} // namespace noxa
