#pragma once

#include "core/api/models/image_models.h"
#include "features/metadata/metadata_rules.h"

#include <QAbstractListModel>
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace noxa {

class AppScope;
class EmbyApi;

// Whether the signed-in user may edit the server's metadata: the server
// allows it to administrators only, so the menus offer it to nobody else.
// Asked again whenever the sign-in changes.
class MetadataAccess : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool canEdit READ canEdit NOTIFY canEditChanged)

public:
    explicit MetadataAccess(AppScope *scope, QObject *parent = nullptr);
    // The one instance of `scope` (a child of it), made on first use.
    static MetadataAccess *forScope(AppScope *scope);
    static MetadataAccess *create(QQmlEngine *, QJSEngine *);

    bool canEdit() const { return m_canEdit; }
    Q_INVOKABLE void refresh();
    QCoro::Task<> check();

signals:
    void canEditChanged();

private:
    void setCanEdit(bool value);
    QPointer<AppScope> m_scope;
    bool m_canEdit = false;
    quint64 m_generation = 0;
};

// Reaches the program's one client; every dialog controller has one.
class MetadataControllerBase : public QObject {
    Q_OBJECT
public:
    explicit MetadataControllerBase(AppScope *scope, QObject *parent = nullptr);

protected:
    EmbyApi *api() const;
    QPointer<AppScope> m_scope;
};

// The edit dialog: reads the item as the server has it (the form starts
// from the real original title and tagline), then saves only what changed.
class MetadataEditController : public MetadataControllerBase {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString itemId READ itemId WRITE setItemId NOTIFY itemIdChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY stateChanged)
    Q_PROPERTY(QString loadError READ loadError NOTIFY stateChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY stateChanged)
    Q_PROPERTY(QString name READ name NOTIFY fieldsLoaded)
    Q_PROPERTY(QString originalTitle READ originalTitle NOTIFY fieldsLoaded)
    Q_PROPERTY(QString year READ year NOTIFY fieldsLoaded)
    Q_PROPERTY(QString tagline READ tagline NOTIFY fieldsLoaded)
    Q_PROPERTY(QString overview READ overview NOTIFY fieldsLoaded)

public:
    explicit MetadataEditController(QObject *parent = nullptr);
    MetadataEditController(AppScope *scope, QObject *parent = nullptr);

    QString itemId() const { return m_itemId; }
    void setItemId(const QString &id);
    bool loading() const { return m_loading; }
    bool loaded() const { return m_loaded; }
    QString loadError() const { return m_loadError; }
    bool saving() const { return m_saving; }
    QString name() const { return m_initial.name; }
    QString originalTitle() const { return m_initial.originalTitle; }
    QString year() const { return m_initial.year; }
    QString tagline() const { return m_initial.tagline; }
    QString overview() const { return m_initial.overview; }

    // Whether the year field's text may be saved (empty or a whole year).
    Q_INVOKABLE static bool isYearAcceptable(const QString &text);
    Q_INVOKABLE void load();
    // False (and nothing sent) when the year is refused or a save runs.
    Q_INVOKABLE bool save(const QString &name, const QString &originalTitle, const QString &year,
                          const QString &tagline, const QString &overview);

    QCoro::Task<> loadTask();
    QCoro::Task<> saveTask(metadata::EditFields edited);

signals:
    void itemIdChanged();
    void stateChanged();
    void fieldsLoaded();
    void saved();

private:
    QString m_itemId;
    bool m_loading = false;
    bool m_loaded = false;
    bool m_saving = false;
    QString m_loadError;
    metadata::EditFields m_initial;
    quint64 m_loadGeneration = 0;
};

// The refresh dialog: mode "all" (replace every field) or "missing".
class MetadataRefreshController : public MetadataControllerBase {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString itemId MEMBER m_itemId NOTIFY changed)
    Q_PROPERTY(QString mode READ mode WRITE setMode NOTIFY changed)
    Q_PROPERTY(bool replaceImages MEMBER m_replaceImages NOTIFY changed)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY changed)

public:
    explicit MetadataRefreshController(QObject *parent = nullptr);
    MetadataRefreshController(AppScope *scope, QObject *parent = nullptr);

    QString mode() const { return m_mode; }
    void setMode(const QString &mode);
    bool refreshing() const { return m_refreshing; }

    Q_INVOKABLE void refresh();
    QCoro::Task<> refreshTask();

signals:
    void changed();
    void submitted();

private:
    QString m_itemId;
    QString m_mode = QStringLiteral("all");
    bool m_replaceImages = false;
    bool m_refreshing = false;
};

// The candidates of an identification search, in the server's order.
class IdentifyResultsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by MetadataIdentifyController")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

public:
    enum Role {
        ResultIdRole = Qt::UserRole + 1,
        NameRole,
        YearTextRole,
        ImageUrlRole,
        OverviewRole,
        DetailLinesRole,
        RatingTextRole,
        ProviderRole,
        SelectedRole,
    };
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setResults(QList<RemoteSearchResult> results);
    const QList<RemoteSearchResult> &results() const { return m_results; }
    void setSelectedId(const QString &id);
    const QString &selectedId() const { return m_selectedId; }

signals:
    void countChanged();

private:
    QList<RemoteSearchResult> m_results;
    QString m_selectedId;
};

// The identify dialog. Searches are versioned: an answer to an older search
// never replaces the list of a newer one, and the searching flag follows the
// newest.
class MetadataIdentifyController : public MetadataControllerBase {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString itemId MEMBER m_itemId NOTIFY itemIdChanged)
    Q_PROPERTY(noxa::IdentifyResultsModel *results READ results CONSTANT)
    Q_PROPERTY(bool searching READ searching NOTIFY stateChanged)
    Q_PROPERTY(bool applying READ applying NOTIFY stateChanged)
    Q_PROPERTY(QString error READ error NOTIFY stateChanged)
    Q_PROPERTY(bool hasSelection READ hasSelection NOTIFY stateChanged)

public:
    explicit MetadataIdentifyController(QObject *parent = nullptr);
    MetadataIdentifyController(AppScope *scope, QObject *parent = nullptr);

    IdentifyResultsModel *results() { return &m_results; }
    bool searching() const { return m_searching; }
    bool applying() const { return m_applying; }
    QString error() const { return m_error; }
    bool hasSelection() const { return !m_results.selectedId().isEmpty(); }

    Q_INVOKABLE void search(const QString &name, const QString &year);
    Q_INVOKABLE void select(int row);
    Q_INVOKABLE void apply();
    QCoro::Task<> searchTask(QString name, std::optional<int> year);
    QCoro::Task<> applyTask();

signals:
    void itemIdChanged();
    void stateChanged();
    void applied();

private:
    QString m_itemId;
    IdentifyResultsModel m_results;
    bool m_searching = false;
    bool m_applying = false;
    QString m_error;
    quint64 m_generation = 0;
};

} // namespace noxa
