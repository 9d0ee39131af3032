/*
 * Keeps a table of pages by route and asks a navigator object, set from outside, to show them.
 * Registering stores either a ready component or a file that is compiled on first need, and each
 * change of the table raises a revision number and signals it. Opening and replacing share one
 * path: find the component, call the navigator's method by name, then announce the route. A
 * navigator must be set and the route registered before that, or the user sees a toast and the
 * call answers false.
 */
#include "shared/widgets/app_navigation.h"

#include "core/logging/app_logger.h"
#include "core/services/emby_toast.h"

#include <QJSEngine>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

namespace noxa {

AppNavigation::AppNavigation(QObject *parent) : QObject(parent) {}

AppNavigation *AppNavigation::instance() {
    // Created on first use and never deleted, so it outlives any one QML engine.
    static auto *navigation = new AppNavigation(nullptr);
    return navigation;
}

AppNavigation *AppNavigation::create(QQmlEngine *, QJSEngine *) {
    auto *navigation = instance();
    // Without this the engine could take the shared object for its own and delete it, while C++
    // callers still hold it.
    QJSEngine::setObjectOwnership(navigation, QJSEngine::CppOwnership);
    return navigation;
}

void AppNavigation::setNavigator(QObject *navigator) {
    if (m_navigator == navigator)
        return;
    m_navigator = navigator;
    emit navigatorChanged();
}

void AppNavigation::registerPage(const QString &route, QQmlComponent *component, int transition) {
    if (route.isEmpty() || !component)
        return;
    // Inserting under a route already in use replaces its whole entry, including a file given
    // earlier.
    m_pages.insert(route, Page{component, transition, {}, {}});
    ++m_revision;
    emit pagesChanged();
}

void AppNavigation::registerPageFile(const QString &route, const QUrl &file, int transition, QObject *context) {
    if (route.isEmpty() || file.isEmpty())
        return;
    m_pages.insert(route, Page{nullptr, transition, file, context});
    ++m_revision;
    emit pagesChanged();
}

// Returns a ready component at once and otherwise compiles the file and keeps the result, so later
// calls skip the work. A failed load leaves the entry as it was, and the next request tries again.
QQmlComponent *AppNavigation::componentFor(const QString &route) {
    const auto it = m_pages.find(route);
    if (it == m_pages.end())
        return nullptr;
    if (it->component || it->file.isEmpty())
        return it->component.data();
    QQmlEngine *engine = it->context ? qmlEngine(it->context) : nullptr;
    if (!engine)
        return nullptr;
    // Synchronous: the page is pushed in the same call. Its file is compiled
    // into the program, so only its imports are loaded here.
    auto *component = new QQmlComponent(engine, it->file, QQmlComponent::PreferSynchronous, this);
    if (component->isError()) {
        AppLogger::ui().error(QStringLiteral("Page ") + route + QStringLiteral(" failed to load"),
                              component->errorString());
        delete component;
        return nullptr;
    }
    it->component = component;
    return component;
}

void AppNavigation::unregisterPage(const QString &route) {
    if (m_pages.remove(route) > 0) {
        ++m_revision;
        emit pagesChanged();
    }
}

// Never compiles anything: a route registered by file counts as soon as its address is stored.
bool AppNavigation::has(const QString &route) const {
    const auto it = m_pages.constFind(route);
    return it != m_pages.constEnd() && (it->component || !it->file.isEmpty());
}

bool AppNavigation::open(const QString &route, const QVariantMap &properties) {
    return show("pushPage", route, properties);
}

bool AppNavigation::replace(const QString &route, const QVariantMap &properties) {
    return show("replacePage", route, properties);
}

// With "a" on show, choosing "a" or a library without an id answers false and leaves the page
// alone; choosing "b" replaces it.
bool AppNavigation::switchLibrary(const QVariantMap &library, const QString &shownLibraryId) {
    const QString id = library.value(QStringLiteral("id")).toString();
    if (id.isEmpty() || id == shownLibraryId)
        return false;
    return replace(QStringLiteral("library"), {{QStringLiteral("library"), library}});
}

bool AppNavigation::show(const char *method, const QString &route, const QVariantMap &properties) {
    // Without a navigator the component is not even looked up, so no file is compiled for a page
    // that cannot be shown.
    QQmlComponent *component = m_navigator ? componentFor(route) : nullptr;
    if (!component) {
        AppLogger::ui().info(QStringLiteral("No page for route ") + route);
        EmbyToast::instance().showInfo(tr("This page is not available yet"));
        return false;
    }
    QVariant pushed;
    QMetaObject::invokeMethod(m_navigator, method, Q_RETURN_ARG(QVariant, pushed),
                              Q_ARG(QVariant, QVariant::fromValue<QObject *>(component)),
                              Q_ARG(QVariant, properties), Q_ARG(QVariant, m_pages.value(route).transition));
    emit opened(route);
    return true;
}

// A card with only "itemType" gains a "type" of the same value and keeps the old key. A "type"
// already present wins.
QVariantMap AppNavigation::detailItem(const QVariantMap &card) {
    QVariantMap item = card;
    // Lists name some roles their own way; the page reads one set of names.
    const std::pair<const char *, const char *> aliases[] = {
        {"type", "itemType"}, {"itemId", "id"}, {"isFavorite", "favorite"}, {"isPlayed", "played"}};
    for (const auto &[name, alias] : aliases) {
        const QString key = QString::fromLatin1(name);
        const QString other = QString::fromLatin1(alias);
        if (!item.contains(key) && card.contains(other))
            item.insert(key, card.value(other));
    }
    return item;
}

void AppNavigation::goHome() {
    if (m_navigator)
        QMetaObject::invokeMethod(m_navigator, "popToFirst");
}

void AppNavigation::closePopups(QQuickItem *item) {
    QQuickWindow *window = item ? item->window() : nullptr;
    if (!window)
        return;
    // Collected before any is closed, because a close handler may change the child lists being
    // walked or delete another pop-up; the QPointer then reads null and is skipped.
    QList<QPointer<QObject>> open;
    for (QQuickItem *layer : window->contentItem()->childItems()) {
        if (!layer->inherits("QQuickOverlay"))
            continue;
        for (QQuickItem *popupItem : layer->childItems()) {
            QObject *popup = popupItem->parent();
            if (popup && popup->inherits("QQuickPopup") && popup->property("visible").toBool()
                && popup->property("focus").toBool())
                open << popup;
        }
    }
    // Top first, as a user would close them.
    for (auto it = open.crbegin(); it != open.crend(); ++it)
        if (*it)
            QMetaObject::invokeMethod(*it, "close");
}

} // namespace noxa
