#pragma once

#include "core/providers/async_list_model.h"
#include "core/providers/homescreen_config_provider.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace noxa {

// One home section as the page lays it out.
struct HomeSection {
    QString kind;        // "myMedia", "resume", "resumeAudio", "nextUp", "latest", "liveTv", "activeRecordings"
    bool buttonStyle = false;
    QString libraryId;   // "latest" only
    QString libraryName; // "latest" only
    // "latest" only: the library page picks its tabs by it.
    QString libraryType;
    bool operator==(const HomeSection &) const = default;
};

// What the configured slots show, given the user's libraries and the home
// configuration: the sections in slot order ("latestmedia" gives one row per
// library of the latest list), the My Media libraries and what the hero's
// bottom band shows for slot 0.
struct HomeLayout {
    QList<HomeSection> sections;
    QList<MediaLibrary> myMedia;
    QList<MediaLibrary> latest;
    QString bandKind; // "" (no band), "empty", "libraries", "resume", "resumeAudio", "nextUp", "latest"
    std::optional<MediaLibrary> bandLatestLibrary;

    static HomeLayout build(const QList<MediaLibrary> &libraries, const HomescreenConfigState &config,
                            bool skipFirst);
};

// The sections as a model for the page's column.
class HomeSectionsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(noxa::LibraryListModel *libraries READ libraries WRITE setLibraries NOTIFY librariesChanged)
    Q_PROPERTY(bool skipFirst READ skipFirst WRITE setSkipFirst NOTIFY skipFirstChanged)
    Q_PROPERTY(noxa::LibraryListModel *myMedia READ myMedia CONSTANT)
    Q_PROPERTY(QString bandKind READ bandKind NOTIFY layoutChanged)
    Q_PROPERTY(QString bandLatestLibraryId READ bandLatestLibraryId NOTIFY layoutChanged)
    Q_PROPERTY(QString bandLatestLibraryName READ bandLatestLibraryName NOTIFY layoutChanged)

public:
    enum Role { KindRole = Qt::UserRole + 1, ButtonStyleRole, LibraryIdRole, LibraryNameRole, LibraryTypeRole };

    explicit HomeSectionsModel(QObject *parent = nullptr);
    HomeSectionsModel(HomescreenConfigNotifier *config, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    LibraryListModel *libraries() const { return m_libraries; }
    void setLibraries(LibraryListModel *libraries);
    bool skipFirst() const { return m_skipFirst; }
    void setSkipFirst(bool on);
    LibraryListModel *myMedia() const { return m_myMedia; }
    QString bandKind() const { return m_layout.bandKind; }
    QString bandLatestLibraryId() const { return m_layout.bandLatestLibrary ? m_layout.bandLatestLibrary->id : QString(); }
    QString bandLatestLibraryName() const {
        return m_layout.bandLatestLibrary ? m_layout.bandLatestLibrary->name : QString();
    }
    const HomeLayout &layout() const { return m_layout; }

signals:
    void librariesChanged();
    void skipFirstChanged();
    void layoutChanged();

private:
    void rebuild();

    QPointer<HomescreenConfigNotifier> m_config;
    QPointer<LibraryListModel> m_libraries;
    QMetaObject::Connection m_librariesConnection;
    bool m_skipFirst = false;
    LibraryListModel *m_myMedia;
    HomeLayout m_layout;
};

} // namespace noxa
