#pragma once

#include "core/api/models/image_models.h"
#include "core/api/models/item_models.h"
#include "features/metadata/metadata_controllers.h"

#include <QAbstractListModel>
#include <QCoroTask>
#include <QHash>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace noxa {

// The image editing dialog: the item's images by type and its backdrops,
// with upload (file or address), delete, remote search and open. Every
// change evicts the item's artwork from the cache and reloads the list;
// `changed` tells the opener to reload its item.
class ImageEditController : public MetadataControllerBase {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString itemId READ itemId WRITE setItemId NOTIFY itemChanged)
    Q_PROPERTY(QString itemType READ itemType WRITE setItemType NOTIFY itemChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY imagesChanged)
    Q_PROPERTY(QVariantList typeCards READ typeCards NOTIFY imagesChanged)
    Q_PROPERTY(QVariantList backdrops READ backdrops NOTIFY imagesChanged)
    Q_PROPERTY(bool changed READ changed NOTIFY changedChanged)
    Q_PROPERTY(int busyCount READ busyCount NOTIFY busyChanged)

public:
    using UrlOpener = std::function<bool(const QUrl &)>;
    static constexpr qint64 kMaxUploadBytes = 64LL * 1024 * 1024;

    explicit ImageEditController(QObject *parent = nullptr);
    ImageEditController(AppScope *scope, QObject *parent = nullptr);

    QString itemId() const { return m_itemId; }
    void setItemId(const QString &id);
    QString itemType() const { return m_itemType; }
    void setItemType(const QString &type);
    bool loading() const { return m_loading; }
    QVariantList typeCards() const;
    QVariantList backdrops() const;
    bool changed() const { return m_changed; }
    int busyCount() const { return m_busy; }
    const QStringList &imageTypes() const { return m_imageTypes; }
    const QHash<QString, QList<ItemImageInfo>> &images() const { return m_images; }

    void setUrlOpener(UrlOpener opener) { m_urlOpener = std::move(opener); }

    Q_INVOKABLE void reload();
    // The file the picker chose (a local file address); nothing for an empty one.
    Q_INVOKABLE void uploadFile(const QString &imageType, const QUrl &file);
    // False when the text is empty after trimming: nothing is sent.
    Q_INVOKABLE bool uploadFromUrl(const QString &imageType, const QString &address);
    Q_INVOKABLE void deleteImage(const QString &imageType, int index);
    // Reads the providers; emits remoteSearchReady, or shows "No results found".
    Q_INVOKABLE void remoteSearch(const QString &imageType);
    // The remote search dialog closed with a download.
    Q_INVOKABLE void remoteImageDownloaded();
    Q_INVOKABLE bool openInBrowser(const QString &imageType, int index);
    Q_INVOKABLE QString typeLabel(const QString &imageType) const;
    Q_INVOKABLE QString typeIcon(const QString &imageType) const;

    QCoro::Task<> loadTask();
    QCoro::Task<> uploadFileTask(QString imageType, QString path);
    QCoro::Task<> uploadUrlTask(QString imageType, QString address);
    QCoro::Task<> deleteTask(QString imageType, int index);
    QCoro::Task<> remoteSearchTask(QString imageType);

    // The address of an image card: the image's own tag when the server gave
    // one, else the item's tag of that type.
    QString imageUrl(const QString &imageType, std::optional<int> index, const std::optional<QString> &imageTag) const;

signals:
    void itemChanged();
    void imagesChanged();
    void changedChanged();
    void busyChanged();
    void remoteSearchReady(const QString &imageType, const QString &typeLabel, const QStringList &providers);

private:
    // Marks the item changed, tells `successText` (when not empty), drops the
    // cache's pictures of the item and reads the list again.
    QCoro::Task<> afterChange(QString successText);
    // An upload or a deletion: busy while it runs, a failure told, and
    // afterChange() once it succeeded.
    QCoro::Task<> runChange(std::function<QCoro::Task<>(EmbyApi &)> request, QString successText);
    void setBusy(int delta);
    std::optional<QString> itemTag(const QString &imageType) const;

    QString m_itemId;
    QString m_itemType;
    // The item as the server has it now: its type and image tags.
    std::optional<MediaItem> m_serverItem;
    QStringList m_imageTypes;
    QHash<QString, QList<ItemImageInfo>> m_images;
    bool m_loading = true;
    bool m_changed = false;
    int m_busy = 0;
    quint64 m_loadGeneration = 0;
    UrlOpener m_urlOpener;
};

// The pictures a remote search offers, in the server's order.
class RemoteImagesModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by RemoteImageSearchController")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

public:
    enum Role { UrlRole = Qt::UserRole + 1, ProviderRole, SizeLanguageRole, RatingLineRole, AspectRole };
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setImages(QString imageType, QList<RemoteImageInfo> images);
    const QList<RemoteImageInfo> &images() const { return m_images; }

signals:
    void countChanged();

private:
    QString m_type;
    QList<RemoteImageInfo> m_images;
};

// The remote image search for one type. Loads are versioned: an older
// answer never replaces a newer one, and the loading flag follows the newest.
class RemoteImageSearchController : public MetadataControllerBase {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString itemId MEMBER m_itemId NOTIFY settingsChanged)
    Q_PROPERTY(QString imageType MEMBER m_imageType NOTIFY settingsChanged)
    Q_PROPERTY(QStringList providers MEMBER m_providers NOTIFY settingsChanged)
    Q_PROPERTY(QString provider READ provider WRITE setProvider NOTIFY settingsChanged)
    Q_PROPERTY(bool includeAllLanguages READ includeAllLanguages WRITE setIncludeAllLanguages NOTIFY settingsChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(bool downloading READ downloading NOTIFY loadingChanged)
    Q_PROPERTY(noxa::RemoteImagesModel *results READ results CONSTANT)

public:
    explicit RemoteImageSearchController(QObject *parent = nullptr);
    RemoteImageSearchController(AppScope *scope, QObject *parent = nullptr);

    QString provider() const { return m_provider; }
    // "" stands for every provider; a change loads again.
    void setProvider(const QString &provider);
    bool includeAllLanguages() const { return m_allLanguages; }
    void setIncludeAllLanguages(bool value);
    bool loading() const { return m_loading; }
    bool downloading() const { return m_downloading; }
    RemoteImagesModel *results() { return &m_results; }

    Q_INVOKABLE void load();
    Q_INVOKABLE void download(int row);
    Q_INVOKABLE int columns(bool mobile) const;
    QCoro::Task<> loadTask();
    QCoro::Task<> downloadTask(int row);

signals:
    void settingsChanged();
    void loadingChanged();
    void downloaded();

private:
    QString m_itemId;
    QString m_imageType = QStringLiteral("Primary");
    QStringList m_providers;
    QString m_provider;
    bool m_allLanguages = false;
    bool m_loading = false;
    bool m_downloading = false;
    quint64 m_generation = 0;
    RemoteImagesModel m_results;
};

} // namespace noxa
