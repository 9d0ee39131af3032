#pragma once

#include "core/api/models/series_models.h"
#include "core/providers/async_list_model.h"
#include "core/utils/cancel_token.h"

#include <QAbstractListModel>
#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace noxa {

class AppScope;
class EmbyApi;

struct FilmographyGroup {
    qint64 year = 0; // 0 = unknown
    QList<MediaItem> items;
};

// By production year, newest first, unknown years (0 or less) last; each
// group keeps the server's order.
QList<FilmographyGroup> groupFilmographyByYear(const QList<MediaItem> &items);

// "Age 55", or "1930 - 2001 · Age 70" when the person has died, in
// the user's language; empty without a birth date.
QString personAgeText(const PersonDetail &person, const QDateTime &now = QDateTime::currentDateTime());

// A birth or death date in the user's language ("January 2, 1990",
// "1990年1月2日"); empty without one.
QString personDateText(const std::optional<QDateTime> &date);

// The person's films and series by year; each row's `items` is a card list.
class FilmographyModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the person page")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

public:
    enum Role { YearRole = Qt::UserRole + 1, YearLabelRole, CountRole, ItemsRole };

    explicit FilmographyModel(QObject *parent = nullptr);
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_groups.size()); }
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setItems(EmbyApi *api, const QList<MediaItem> &items);

signals:
    void countChanged();

private:
    struct Row {
        qint64 year;
        MediaItemListModel *model;
    };
    QList<Row> m_groups;
};

class PersonPageController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString personId READ personId WRITE setPersonId NOTIFY personIdChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    Q_PROPERTY(QString error READ error NOTIFY stateChanged)
    Q_PROPERTY(QVariantMap person READ person NOTIFY stateChanged)
    Q_PROPERTY(noxa::FilmographyModel *filmography READ filmography CONSTANT)
    Q_PROPERTY(bool filmographyLoading READ filmographyLoading NOTIFY stateChanged)

public:
    explicit PersonPageController(QObject *parent = nullptr);
    PersonPageController(AppScope *scope, QObject *parent = nullptr);
    ~PersonPageController() override;

    QString personId() const { return m_personId; }
    void setPersonId(const QString &id);
    bool loading() const { return m_loading; }
    bool filmographyLoading() const { return m_filmographyLoading; }
    QString error() const { return m_error; }
    QVariantMap person() const;
    FilmographyModel *filmography() { return &m_filmography; }

    Q_INVOKABLE void load();
    // Reads the person again; the filmography is asked for only when this
    // person's has not been yet.
    Q_INVOKABLE void retry() { loadPerson(); }

    QCoro::Task<> loadPerson();

signals:
    void personIdChanged();
    void stateChanged();

private:
    QCoro::Task<> loadItems(QString personId);
    EmbyApi *api() const;

    QPointer<AppScope> m_scope;
    QString m_personId;
    bool m_loading = false;
    bool m_filmographyLoading = false;
    QString m_error;
    std::optional<PersonDetail> m_person;
    // The person whose filmography was asked for: it starts once the person
    // has arrived, whether at the first try or at a retry.
    QString m_filmographyOf;
    FilmographyModel m_filmography;
    CancelToken m_cancel;
};

} // namespace noxa
