#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QQmlComponent>
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QQuickItem;
class QJSEngine;

namespace noxa {

// The one place pages ask to go somewhere: home, search, settings, a library,
// an item, a person, the watch history. A page is registered under its route
// word once it exists (`registerPage("library", component, kind)`, or by its
// file with `registerPageFile`, usually in Main.qml); asking for a route
// nobody registered tells the user instead of doing nothing, and views hide
// entries for such routes (`has(route)`).
class AppNavigation : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QObject *navigator READ navigator WRITE setNavigator NOTIFY navigatorChanged)
    // Bumped whenever a page is registered, so bindings on has() re-run.
    Q_PROPERTY(int revision READ revision NOTIFY pagesChanged)

public:
    // No default constructor: Qt 6.4 would use it, not create().
    explicit AppNavigation(QObject *parent);
    static AppNavigation *instance();
    static AppNavigation *create(QQmlEngine *, QJSEngine *);

    QObject *navigator() const { return m_navigator; }
    void setNavigator(QObject *navigator);
    int revision() const { return m_revision; }

    // `transition` is a PageTransitions route kind.
    Q_INVOKABLE void registerPage(const QString &route, QQmlComponent *component, int transition);
    // The page's file is compiled (with the modules it imports) the first
    // time the route is opened or its component asked for, in the engine of
    // `context` (any object of the interface): the first page never pays
    // for the pages behind it.
    Q_INVOKABLE void registerPageFile(const QString &route, const QUrl &file, int transition, QObject *context);
    Q_INVOKABLE void unregisterPage(const QString &route);
    Q_INVOKABLE bool has(const QString &route) const;
    // The registered page, for views that embed it (the narrow form's tabs).
    Q_INVOKABLE QQmlComponent *pageComponent(const QString &route) { return componentFor(route); }

    // Each pushes the registered page and answers true, or shows a toast.
    Q_INVOKABLE bool open(const QString &route, const QVariantMap &properties = {});
    // The same, in place of the navigator's current page.
    Q_INVOKABLE bool replace(const QString &route, const QVariantMap &properties = {});
    Q_INVOKABLE bool openLibrary(const QVariantMap &library) {
        return open(QStringLiteral("library"), {{QStringLiteral("library"), library}});
    }
    // A library chosen in the drawer of a library page: that page gives way
    // to the chosen library (no page piles up), and choosing the library it
    // shows does nothing. Answers whether the page was replaced.
    Q_INVOKABLE bool switchLibrary(const QVariantMap &library, const QString &shownLibraryId);
    Q_INVOKABLE bool openItem(const QString &itemId, const QVariantMap &item = {}) {
        return open(QStringLiteral("detail"),
                    {{QStringLiteral("itemId"), itemId}, {QStringLiteral("item"), detailItem(item)}});
    }
    // A card's row (any list's role names) as the detail page reads its
    // opener's item: "type", "itemId", "isFavorite", "isPlayed" under those
    // names, the rest (resume position included) as it came.
    static QVariantMap detailItem(const QVariantMap &card);
    Q_INVOKABLE bool openPerson(const QString &personId) {
        return open(QStringLiteral("person"), {{QStringLiteral("personId"), personId}});
    }
    Q_INVOKABLE bool openSearch() { return open(QStringLiteral("search")); }
    Q_INVOKABLE bool openSettings() { return open(QStringLiteral("settings")); }
    Q_INVOKABLE bool openHistory() { return open(QStringLiteral("resume")); }
    // Back to the first page (home, or the login page).
    Q_INVOKABLE void goHome();
    // Closes every pop-up that takes the keys in the window of `item` (dialogs,
    // menus, the drawer; not the toasts): a sign-out closes what stood above
    // the first page with the pages, each through its own close (its focus
    // return, its closed handlers), not by being torn down with its page.
    Q_INVOKABLE static void closePopups(QQuickItem *item);

signals:
    void navigatorChanged();
    void pagesChanged();
    // Emitted for every successful open (tests and analytics-free logging).
    void opened(const QString &route);

private:
    bool show(const char *method, const QString &route, const QVariantMap &properties);

    struct Page {
        QPointer<QQmlComponent> component;
        int transition = 0;
        // A page registered by its file: made into `component` on first use.
        QUrl file;
        QPointer<QObject> context;
    };
    // The route's component, compiled now when it was registered by file;
    // null (and logged) when it cannot be.
    QQmlComponent *componentFor(const QString &route);
    QPointer<QObject> m_navigator;
    QHash<QString, Page> m_pages;
    int m_revision = 0;
};

} // namespace noxa
