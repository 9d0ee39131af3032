/*
 * Loads one person and then that person's films and series, and turns both into values QML can
 * bind to. A successful person load starts the filmography request, whose result is grouped by
 * year and handed to the list model with one card model per year. Both requests run as coroutines
 * that share one cancel token, cancelled in the destructor, and check after each wait that the
 * controller still exists. Nearly all properties notify through a single signal, which is also
 * sent when the text table is swapped, because dates and age are worded on each read.
 */
#include "features/detail/person_page_controller.h"

#include "core/api/emby_api.h"
#include "core/api/emby_exception.h"
#include "core/l10n/app_localizations.h"
#include "core/logging/app_logger.h"
#include "shared/scope/app_scope.h"
#include "core/utils/failure_message.h"

#include <QCoreApplication>
#include <QLocale>

#include <algorithm>

namespace noxa {

// Each item looks for its year among the groups made so far, so items within a group stay in input
// order. Years 2001, none, 2010, 2001 first give the groups 2001 (two items), 0 and 2010, and
// after the sort 2010, 2001, 0.
QList<FilmographyGroup> groupFilmographyByYear(const QList<MediaItem> &items) {
    QList<FilmographyGroup> groups;
    for (const MediaItem &item : items) {
        // A missing year and a negative one both become 0, so they share one group instead of
        // forming several unknown ones.
        const qint64 year = std::max<qint64>(item.productionYear.value_or(0), 0);
        auto it = std::find_if(groups.begin(), groups.end(), [year](const FilmographyGroup &g) { return g.year == year; });
        if (it == groups.end())
            groups.push_back(FilmographyGroup{year, {item}});
        else
            it->items.push_back(item);
    }
    // Falling order puts the unknown group last without a special case, since 0 is the smallest
    // year left after the clamp above.
    std::stable_sort(groups.begin(), groups.end(),
                     [](const FilmographyGroup &a, const FilmographyGroup &b) { return a.year > b.year; });
    return groups;
}

QString personAgeText(const PersonDetail &person, const QDateTime &now) {
    const auto age = person.age(now);
    if (!age)
        return {};
    const QString years = QCoreApplication::translate("PersonPage", "Age %1").arg(*age);
    if (!person.deathDate)
        return years;
    // Reading birthDate unchecked relies on age() giving a value only for a person who has a birth
    // date.
    return QStringLiteral("%1 - %2 · %3").arg(person.birthDate->date().year()).arg(person.deathDate->date().year()).arg(years);
}

QString personDateText(const std::optional<QDateTime> &date) {
    if (!date)
        return {};
    // The table gives each language its date pattern; the C locale keeps the
    // English month names whatever the system's language.
    return QLocale::c().toString(date->date(), QCoreApplication::translate("PersonPage", "MMMM d, yyyy",
                                                                             "date pattern of a birth or death date"));
}

FilmographyModel::FilmographyModel(QObject *parent) : QAbstractListModel(parent) {
    // Only the label of the unknown group is translated, so this role alone is announced. The row
    // check avoids sending invalid indexes for an empty model.
    connect(&TextTables::instance(), &TextTables::swapped, this, [this] {
        if (rowCount() > 0)
            emit dataChanged(index(0), index(rowCount() - 1), {YearLabelRole});
    });
}

QHash<int, QByteArray> FilmographyModel::roleNames() const {
    return {{YearRole, "year"}, {YearLabelRole, "yearLabel"}, {CountRole, "itemCount"}, {ItemsRole, "items"}};
}

QVariant FilmographyModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= m_groups.size())
        return {};
    const Row &r = m_groups.at(index.row());
    switch (role) {
    case YearRole: return double(r.year);
    case YearLabelRole:
        return r.year > 0 ? QString::number(r.year) : QCoreApplication::translate("PersonPage", "Unknown year");
    case CountRole: return r.model->count();
    case ItemsRole: return QVariant::fromValue(static_cast<QObject *>(r.model));
    }
    return {};
}

// The card models are children of this model, and the rows hold plain pointers to them. Everything
// between the begin and end of the reset may therefore change rows and models together.
void FilmographyModel::setItems(EmbyApi *api, const QList<MediaItem> &items) {
    beginResetModel();
    // Deletion waits for the event loop, so delegates still bound to an old card model can let go
    // of it after the reset.
    for (const Row &r : m_groups)
        r.model->deleteLater();
    m_groups.clear();
    // The temporary list lives until the loop ends and nobody else reads it, so each group's items
    // can be moved out.
    for (FilmographyGroup &g : groupFilmographyByYear(items)) {
        auto *model = new MediaItemListModel(api, {}, this);
        model->setItems(std::move(g.items));
        m_groups.push_back(Row{g.year, model});
    }
    endResetModel();
    emit countChanged();
}

PersonPageController::PersonPageController(QObject *parent) : PersonPageController(AppScope::current(), parent) {}

PersonPageController::PersonPageController(AppScope *scope, QObject *parent)
    : QObject(parent), m_scope(scope), m_cancel(CancelToken::create()) {
    // The dates and the age are worded in the table's language.
    connect(&TextTables::instance(), &TextTables::swapped, this, &PersonPageController::stateChanged);
}

// Requests still under way are told to stop; their coroutines may resume later and must not touch
// members then.
PersonPageController::~PersonPageController() { m_cancel.cancel(); }

EmbyApi *PersonPageController::api() const { return m_scope ? m_scope->embyApi() : nullptr; }

// Only stores the id; the request starts with a separate call to load().
void PersonPageController::setPersonId(const QString &id) {
    if (id == m_personId)
        return;
    m_personId = id;
    emit personIdChanged();
}

void PersonPageController::load() {
    if (!m_personId.isEmpty())
        loadPerson();
}

// Runs up to the first wait within the caller's call, so loading is already true when load() or
// retry() returns. An earlier error text stays until a load succeeds.
QCoro::Task<> PersonPageController::loadPerson() {
    // The controller can be destroyed during the wait, so after it no member may be read before
    // this pointer is checked.
    QPointer<PersonPageController> self(this);
    QPointer<EmbyApi> client = api();
    m_loading = true;
    emit stateChanged();
    PersonDetail person;
    try {
        // Thrown inside the try so that a missing client ends like a failed request, with loading
        // switched off and a message set.
        if (!client)
            throw EmbyException(QStringLiteral("User not authenticated"));
        // The answer goes into a local first, so a failed retry keeps the person shown before.
        person = co_await client->getPerson(m_personId, m_cancel);
    } catch (const EmbyException &e) {
        // The token is cancelled only in the destructor, so a cancellation needs no state update.
        if (!self || e.isCancellation())
            co_return;
        m_loading = false;
        m_error = failureMessage(e);
        emit stateChanged();
        co_return;
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        m_loading = false;
        m_error = failureMessage(e);
        emit stateChanged();
        co_return;
    }
    if (!self)
        co_return;
    m_person = std::move(person);
    m_loading = false;
    m_error.clear();
    emit stateChanged();
    // The id is noted before the request starts, so a second person load that finishes while the
    // filmography is still under way does not ask for it again.
    if (m_person->id != m_filmographyOf) {
        m_filmographyOf = m_person->id;
        loadItems(m_person->id);
    }
}

// The id is taken by value: the coroutine's own copy stays valid across the wait, even if the
// person is replaced meanwhile.
QCoro::Task<> PersonPageController::loadItems(QString personId) {
    QPointer<PersonPageController> self(this);
    QPointer<EmbyApi> client = api();
    if (!client)
        co_return;
    m_filmographyLoading = true;
    emit stateChanged();
    try {
        const ItemsResult result = co_await client->getPersonItems(personId, m_cancel);
        if (self)
            m_filmography.setItems(client, result.items);
    } catch (const std::exception &e) {
        // A failed filmography leaves its place empty.
        const auto *emby = dynamic_cast<const EmbyException *>(&e);
        if (!emby || !emby->isCancellation())
            AppLogger::ui().warning(QStringLiteral("Filmography failed"), QString::fromUtf8(e.what()));
    }
    // Reached after success, failure and cancellation alike, so the loading flag does not stay set
    // while the controller lives.
    if (!self)
        co_return;
    m_filmographyLoading = false;
    emit stateChanged();
}

// Builds a new map on each read, so the translated texts follow the current language. It is empty
// until a person has arrived.
QVariantMap PersonPageController::person() const {
    if (!m_person)
        return {};
    const PersonDetail &p = *m_person;
    QString overview = p.overview.value_or(QString());
    if (overview.trimmed().isEmpty() && p.biographies)
        for (const QString &b : *p.biographies)
            if (!b.trimmed().isEmpty()) {
                // A blank overview, also one of spaces only, gives way to the first biography with
                // visible text: from "" and "Born in Rome" the second is taken.
                overview = b;
                break;
            }
    EmbyApi *client = api();
    return QVariantMap{
        {QStringLiteral("personId"), p.id},
        {QStringLiteral("name"), p.name},
        {QStringLiteral("overview"), overview},
        {QStringLiteral("imageUrl"),
         client && p.primaryImageTag ? client->getOptimizedImageUrl(p.id, p.primaryImageTag) : QString()},
        {QStringLiteral("birthDate"), personDateText(p.birthDate)},
        {QStringLiteral("birthPlace"), p.birthPlace.value_or(QString())},
        {QStringLiteral("ageText"), personAgeText(p)},
        {QStringLiteral("rating"), p.communityRating ? QString::number(*p.communityRating, 'f', 1) : QString()},
    };
}

} // namespace noxa
