#pragma once

#include "core/api/models/item_models.h"
#include "core/providers/keyed_rows.h"
#include "core/utils/cancel_token.h"

#include <QAbstractListModel>
#include <QCoroTask>
#include <QPointer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace noxa {

class EmbyApi;

// A server list as a model with its own loading, value and error states.
// `reload()` drops the request in flight (its token is cancelled, so the
// reply is aborted) and asks again; a late answer of an older generation is
// never applied. Destroying the model cancels its request too. While a reload
// runs the last list stays shown; a failure clears `hasValue`.
class AsyncListModel : public KeyedListModel {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(bool hasValue READ hasValue NOTIFY hasValueChanged)
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    using KeyedListModel::KeyedListModel;
    ~AsyncListModel() override;

    bool loading() const { return m_loading; }
    // A list has been delivered (possibly empty) and no newer load failed.
    bool hasValue() const { return m_hasValue; }
    QString error() const { return m_error; }
    int count() const { return rowCount(); }
    bool started() const { return m_started; }

    // Discards the value and loads again.
    Q_INVOKABLE void reload();
    // Every role of one row, by role name (for views that show one item);
    // empty outside the list.
    Q_INVOKABLE QVariantMap get(int row) const;
    // Forgets the list and any load in flight, as if never started: no rows,
    // no value, nothing loading.
    void discard();
    // Loads once: the first watcher starts the list, later ones share it.
    void ensureStarted() {
        if (!started())
            reload();
    }

signals:
    void loadingChanged();
    void hasValueChanged();
    void errorChanged();
    void countChanged();
    // A load finished with a value (also an unchanged one).
    void loaded();

protected:
    // Empties the rows (for discard()).
    virtual void clearRows() = 0;
    // Runs the request of generation `gen`; calls deliver() or fail() with it.
    virtual QCoro::Task<> fetch(quint64 gen, CancelToken token) = 0;
    bool isCurrent(quint64 gen) const { return gen == m_generation; }
    void succeed(quint64 gen);
    void fail(quint64 gen, const QString &message);
    void setLoading(bool on);
    void setHasValue(bool on);
    void setError(const QString &error);

    // Awaits `request` for load `gen` and hands its list to `apply`, unless the
    // model is gone or a newer load started; a failure but a cancellation is
    // the load's error. Without a request the list is only set from outside.
    template <typename T>
    QCoro::Task<> deliver(quint64 gen, std::function<QCoro::Task<QList<T>>(CancelToken)> request,
                          CancelToken token, std::function<void(QList<T>)> apply);

    // Puts `next` in place of `rows`, row by row by `keyOf` (an id): the
    // delegates of rows that stay keep their focus and the view its place.
    template <typename T, typename KeyOf>
    void replaceRows(QList<T> &rows, QList<T> next, KeyOf keyOf) {
        if (replaceKeyed(rows, std::move(next), keyOf))
            emit countChanged();
    }

private:
    quint64 m_generation = 0;
    bool m_started = false;
    CancelToken m_token;
    bool m_loading = false;
    bool m_hasValue = false;
    QString m_error;
};

// A list of server items. Card texts, pictures and progress are roles, worked
// out here so every view shows an item the same way.
class MediaItemListModel : public AsyncListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the home providers")

public:
    using Fetch = std::function<QCoro::Task<QList<MediaItem>>(CancelToken)>;

    enum Role {
        IdRole = Qt::UserRole + 1,
        NameRole,
        TypeRole,
        SeriesIdRole,
        YearTextRole,
        OverviewRole,
        PosterUrlRole,      // the item's primary picture
        ResumeImageUrlRole, // the picture of a wide resume card
        BackdropUrlRole,    // own backdrop, else the series' one
        EpisodeImageUrlRole,
        BandImageUrlRole,   // own backdrop, else the primary picture
        ResumeTitleRole,
        ResumeSubtitleRole,
        FavoriteEpisodeSubtitleRole,
        HeroTitleRole,
        HeroMetaRole,
        MobileMetaRole,
        TypeLabelRole,
        ProgressRole,          // played percentage from the user data (0..100)
        PositionProgressRole,  // position / run time (0..100)
        IsFavoriteRole,
        IsPlayedRole,
        UnplayedCountRole,
        // The user data a detail page opened from the card starts with.
        PlaybackPositionTicksRole,
        PlayedPercentageRole,
        RunTimeTicksRole,
        MenuItemRole, // what the item's menu reads of it (display::menuItem)
    };
    Q_ENUM(Role)

    MediaItemListModel(EmbyApi *api, Fetch fetch, QObject *parent = nullptr);
    ~MediaItemListModel() override;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<MediaItem> &items() const { return m_items; }
    std::optional<MediaItem> itemAt(int row) const;
    // Replaces the list; rows with the same ids are updated in place.
    void setItems(QList<MediaItem> items);

protected:
    QCoro::Task<> fetch(quint64 gen, CancelToken token) override;
    void clearRows() override { setItems({}); }

private:
    QPointer<EmbyApi> m_api;
    Fetch m_fetch;
    QList<MediaItem> m_items;
};

// The user's library views.
class LibraryListModel : public AsyncListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the home providers")

public:
    using Fetch = std::function<QCoro::Task<QList<MediaLibrary>>(CancelToken)>;
    enum Role { IdRole = Qt::UserRole + 1, NameRole, CollectionTypeRole, ImageUrlRole };
    Q_ENUM(Role)

    // Without a fetch the list is only set from outside (derived lists).
    LibraryListModel(EmbyApi *api, Fetch fetch, QObject *parent = nullptr);
    ~LibraryListModel() override;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<MediaLibrary> &libraries() const { return m_libraries; }
    EmbyApi *imageApi() const;
    void setLibraries(QList<MediaLibrary> libraries);

protected:
    QCoro::Task<> fetch(quint64 gen, CancelToken token) override;
    void clearRows() override { setLibraries({}); }

private:
    QPointer<EmbyApi> m_api;
    Fetch m_fetch;
    QList<MediaLibrary> m_libraries;
};

} // namespace noxa
