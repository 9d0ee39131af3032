#pragma once

#include "core/providers/async_list_model.h"
#include "shared/scope/session_libraries.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>
#include <random>

namespace noxa {

class AppScope;
class EmbyApi;

namespace home {
inline constexpr int kHeroCount = 10;
// The hero's list from the server's answer: items with a backdrop, shuffled
// for the "random" choice, at most ten.
QList<MediaItem> pickHeroItems(QList<MediaItem> items, bool shuffle, std::mt19937 *rng = nullptr);
// Each list asks nothing and yields an empty list while nobody is signed in.
MediaItemListModel::Fetch heroItemsFetch(QPointer<EmbyApi> api, std::function<QString()> algorithm);
MediaItemListModel::Fetch resumeItemsFetch(QPointer<EmbyApi> api);
MediaItemListModel::Fetch resumableFetch(QPointer<EmbyApi> api, QString itemType);
MediaItemListModel::Fetch nextUpFetch(QPointer<EmbyApi> api);
MediaItemListModel::Fetch latestItemsFetch(QPointer<EmbyApi> api, std::optional<QString> parentId);
// A player opened from any page has closed: the home's continue-watching
// and next-up lists no longer say where the user stopped, even when the home
// page did not open it (a detail page reached through search).
void refreshAfterPlayback(AppScope *scope);
} // namespace home

// The newest items of each library, one shared list per library id: two
// views of one library share one request, and a list goes (cancelling its
// request) when its last holder lets go of it.
class LatestItemsFamily : public QObject {
    Q_OBJECT
public:
    explicit LatestItemsFamily(EmbyApi *api, QObject *parent = nullptr);
    // No id asks across all libraries.
    std::shared_ptr<MediaItemListModel> acquire(const std::optional<QString> &parentId);
    // Every list still held loads again.
    void invalidateAll();
    int liveCount() const;

private:
    void itemChangedOnServer(const QString &itemId);

    QPointer<EmbyApi> m_api;
    QHash<QString, std::weak_ptr<MediaItemListModel>> m_entries;
    CancelToken m_changeToken;
};

// The home page's lists. Each one loads when a view first reads it, lives
// with the page and is invalidated by the root scope's server events and by
// the page itself (after a return from the player, a card's change).
class HomeProviders : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(noxa::LibraryListModel *libraries READ libraries CONSTANT)
    Q_PROPERTY(noxa::MediaItemListModel *heroItems READ heroItems CONSTANT)
    Q_PROPERTY(noxa::MediaItemListModel *resumeItems READ resumeItems CONSTANT)
    Q_PROPERTY(noxa::MediaItemListModel *resumeAudio READ resumeAudio CONSTANT)
    Q_PROPERTY(noxa::MediaItemListModel *resumeEpisodes READ resumeEpisodes CONSTANT)
    Q_PROPERTY(noxa::MediaItemListModel *nextUp READ nextUp CONSTANT)

public:
    explicit HomeProviders(QObject *parent = nullptr);
    explicit HomeProviders(AppScope *scope, QObject *parent = nullptr);
    ~HomeProviders() override;

    LibraryListModel *libraries();
    MediaItemListModel *heroItems();
    MediaItemListModel *resumeItems();
    MediaItemListModel *resumeAudio();
    MediaItemListModel *resumeEpisodes();
    MediaItemListModel *nextUp();
    // The latest items of one library ("" for all), held while this object lives.
    Q_INVOKABLE noxa::MediaItemListModel *latestItems(const QString &parentId);

    Q_INVOKABLE void invalidateLibraries();
    Q_INVOKABLE void invalidateHeroItems();
    Q_INVOKABLE void invalidateResumeItems();
    Q_INVOKABLE void invalidateNextUp();
    Q_INVOKABLE void invalidateLatestItems();
    // Favourite or played changed on a resume card.
    Q_INVOKABLE void resumeCardChanged();
    // The user is back on the page: the lists whose cards may have come or
    // gone with a mark or a play made elsewhere meanwhile (a marked episode
    // leaves next up) are read again now, each once, rather than with the
    // refresh that follows later.
    Q_INVOKABLE void rereadChangedRows();
    // Starts, side by side, the lists every form of the home page needs
    // whatever its sections are: libraries, hero and resume.
    void startCommonLists();

private:
    template <typename M, typename F> M *lazy(M *&slot, F fetch);
    void reloadIfStarted(AsyncListModel *model);
    void itemChanged(const QString &itemId);

    QPointer<AppScope> m_scope;
    QPointer<EmbyApi> m_api;
    LibraryListModel *m_ownLibraries = nullptr; // without a root scope only
    MediaItemListModel *m_hero = nullptr;
    MediaItemListModel *m_resume = nullptr;
    MediaItemListModel *m_resumeAudio = nullptr;
    MediaItemListModel *m_resumeEpisodes = nullptr;
    MediaItemListModel *m_nextUp = nullptr;
    QString m_heroAlgorithm;
    QHash<QString, std::shared_ptr<MediaItemListModel>> m_latest;
    // Lists that showed an item changed since they were last read.
    QSet<AsyncListModel *> m_changed;
};

} // namespace noxa
