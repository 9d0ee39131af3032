#pragma once

#include "core/providers/async_list_model.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

namespace noxa {

class AppScope;
class EmbyApi;

// The signed-in user's favourite films, series, episodes and collections
// (the first 50 of each). They load when made (the tab is made each time it
// is chosen), after a pull, after a card's change, whenever a favourite or
// played mark changed anywhere (the root scope's favoritesInvalidated), and
// when the form of the page really changed (narrow ↔ wide); all but the
// first and the pull are debounced, and a resize within a form sends nothing.
class FavoritesProviders : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(noxa::MediaItemListModel *movies READ movies CONSTANT)
    Q_PROPERTY(noxa::MediaItemListModel *series READ series CONSTANT)
    Q_PROPERTY(noxa::MediaItemListModel *episodes READ episodes CONSTANT)
    Q_PROPERTY(noxa::MediaItemListModel *boxSets READ boxSets CONSTANT)
    Q_PROPERTY(bool mobile READ mobile WRITE setMobile NOTIFY mobileChanged)

public:
    static constexpr int kLimit = 50;
    static constexpr int kDebounceMs = 300;

    explicit FavoritesProviders(QObject *parent = nullptr);
    explicit FavoritesProviders(AppScope *scope, QObject *parent = nullptr);

    MediaItemListModel *movies() const { return m_movies; }
    MediaItemListModel *series() const { return m_series; }
    MediaItemListModel *episodes() const { return m_episodes; }
    MediaItemListModel *boxSets() const { return m_boxSets; }
    bool mobile() const { return m_mobile; }
    void setMobile(bool on);

    // All four lists load again.
    Q_INVOKABLE void refresh();

signals:
    void mobileChanged();

private:
    MediaItemListModel *make(const QString &type, const QString &sortBy, const QString &sortOrder);

    QPointer<EmbyApi> m_api;
    MediaItemListModel *m_movies;
    MediaItemListModel *m_series;
    MediaItemListModel *m_episodes;
    MediaItemListModel *m_boxSets;
    bool m_mobile = false;
    bool m_formSeen = false;
    QTimer m_debounce;
};

} // namespace noxa
