/*
 * Defines the seven cache tables once and derives from that their SQL and the conversion of rows
 * to structs, log text and JSON. A result map goes through a row type's fromRow(), which reads
 * columns by name with RowReader and throws when a required value is missing. Dates are stored as
 * text, parsed by parseStoredDateTime(), and leave as milliseconds in JSON. Column names appear
 * both in the definitions and in the fromRow() methods, so a renamed column has to be changed in
 * both.
 */
#include "core/cache/cache_tables.h"

#include <QRegularExpression>
#include <QTimeZone>

namespace noxa {

namespace {

// Shorthands for the definitions below. The last value is notNull, so the plain forms refuse NULL
// and the opt forms allow it.
constexpr SqlColumn text(const char *n) { return {n, "TEXT", true}; }
constexpr SqlColumn optText(const char *n) { return {n, "TEXT", false}; }
constexpr SqlColumn integer(const char *n) { return {n, "INTEGER", true}; }
constexpr SqlColumn optInteger(const char *n) { return {n, "INTEGER", false}; }

// The key joins id and server_id, so the same item id from two servers gives two rows.
const SqlTable kMediaItems{"media_items",
                           {text("id"), text("server_id"), text("name"), text("type"), text("json_data"),
                            text("cached_at"), text("expires_at")},
                           {"id", "server_id"}};
// Here id alone is the key and there is no server column, so an id can occur only once. An episode
// may lack a season or a number.
const SqlTable kEpisodes{"episodes",
                         {text("id"), text("series_id"), optText("season_id"), optInteger("index_number"),
                          text("name"), text("json_data"), text("cached_at"), text("expires_at")},
                         {"id"}};
const SqlTable kSeasons{"seasons",
                        {text("id"), text("series_id"), optInteger("index_number"), text("name"),
                         text("json_data"), text("cached_at"), text("expires_at")},
                        {"id"}};
// expires_at has to stay last: the upgrade from version 1 takes the last column as the one to add.
const SqlTable kLibraries{"libraries",
                          {text("id"), text("server_id"), text("name"), text("type"), text("json_data"),
                           text("cached_at"), text("expires_at")},
                          {"id", "server_id"}};
// One row stands for one page of a library. The same start with another limit is a different row.
// "limit" is also an SQL keyword, which is why the generated SQL quotes its names.
const SqlTable kLibraryItems{"library_items",
                             {text("library_id"), integer("start_index"), integer("limit"), text("item_ids"),
                              text("cached_at"), text("expires_at")},
                             {"library_id", "start_index", "limit"}};
// media_source_id may be null although it is part of the key, and SQLite treats nulls in such a
// key as distinct from each other.
const SqlTable kPlaybackInfos{"playback_infos",
                              {text("item_id"), optText("media_source_id"), text("json_data"),
                               text("cached_at"), text("expires_at")},
                              {"item_id", "media_source_id"}};
// As with libraries, the upgrade relies on expires_at being last.
const SqlTable kImageCache{"image_cache",
                           {text("item_id"), text("image_type"), optInteger("max_height"), text("local_path"),
                            text("cached_at"), text("expires_at")},
                           {"item_id", "image_type", "max_height"}};

// Reads columns of one result row, under an optional table prefix.
class RowReader {
public:
    // A prefix "m" makes the reader look for "m.id" instead of "id"; an empty prefix adds no dot.
    // The table name serves only the error text.
    RowReader(const QVariantMap &row, const QString &prefix, const char *table)
        : m_row(row), m_prefix(prefix.isEmpty() ? QString() : prefix + QLatin1Char('.')), m_table(table) {}

    QVariant raw(const char *column) const { return m_row.value(m_prefix + QLatin1String(column)); }
    QVariant required(const char *column) const {
        const QVariant v = raw(column);
        // A column absent from the map gives an invalid value and an SQL NULL a null one; both are
        // refused, with a text such as "Missing value for episodes.name". In selectRows() this
        // happens after the database job has ended, so the RowReadError reaches the caller as it
        // is and not as a DatabaseError.
        if (!v.isValid() || v.isNull())
            throw RowReadError(std::string("Missing value for ") + m_table + "." + column);
        return v;
    }
    QString text(const char *column) const { return required(column).toString(); }
    // Text that is not a number becomes 0 without an error.
    qint64 integer(const char *column) const { return required(column).toLongLong(); }
    // Missing text throws, but text that cannot be parsed gives an invalid QDateTime, which the
    // caller has to check for.
    QDateTime date(const char *column) const { return parseStoredDateTime(text(column)); }
    std::optional<QString> optText(const char *column) const {
        // An absent column also reads as empty, so a misspelt column name goes unnoticed here,
        // unlike in required().
        const QVariant v = raw(column);
        if (!v.isValid() || v.isNull())
            return std::nullopt;
        return v.toString();
    }
    std::optional<qint64> optInteger(const char *column) const {
        const QVariant v = raw(column);
        if (!v.isValid() || v.isNull())
            return std::nullopt;
        return v.toLongLong();
    }

private:
    // A reference, so the reader must not outlive the map; the fromRow() methods use it only
    // within one call.
    const QVariantMap &m_row;
    QString m_prefix;
    const char *m_table;
};

// Text form of the rows for log lines.
class Describer {
public:
    // Collects "Name(field: value, field: value)": the constructor writes the opening bracket, f()
    // adds a field and returns the same object for chaining, and done() adds the closing bracket.
    explicit Describer(const char *name) : m_text(QLatin1String(name) + QLatin1Char('(')) {}
    Describer &f(const char *field, const QString &value) { return add(field, value); }
    Describer &f(const char *field, qint64 value) { return add(field, QString::number(value)); }
    Describer &f(const char *field, const QDateTime &value) {
        return add(field, value.toString(Qt::ISODateWithMs));
    }
    Describer &f(const char *field, const std::optional<QString> &value) {
        return add(field, value ? *value : QStringLiteral("null"));
    }
    Describer &f(const char *field, const std::optional<qint64> &value) {
        return add(field, value ? QString::number(*value) : QStringLiteral("null"));
    }
    QString done() { return m_text + QLatin1Char(')'); }

private:
    Describer &add(const char *field, const QString &value) {
        // The separator goes before a field, and the first one skips it, so no comma is left at
        // the end.
        if (!m_first)
            m_text += QStringLiteral(", ");
        m_first = false;
        m_text += QLatin1String(field) + QStringLiteral(": ") + value;
        return *this;
    }
    QString m_text;
    bool m_first = true;
};

// One overload per field type, so the toJson() methods can treat their fields alike. An empty
// optional becomes JSON null, and a date becomes a number although the database holds it as text.
nlohmann::ordered_json j(const QString &s) { return s.toStdString(); }
nlohmann::ordered_json j(qint64 v) { return v; }
nlohmann::ordered_json j(const QDateTime &d) { return storedDateTimeToMs(d); }
nlohmann::ordered_json j(const std::optional<QString> &s) { return s ? j(*s) : nlohmann::ordered_json(); }
nlohmann::ordered_json j(const std::optional<qint64> &v) { return v ? j(*v) : nlohmann::ordered_json(); }

} // namespace

QString SqlTable::columnSql(const SqlColumn &c) {
    // For example "season_id" TEXT NULL, or "name" TEXT NOT NULL. No DEFAULT is written, which
    // decides how the upgrade can add a column.
    return QStringLiteral("\"%1\" %2 %3")
        .arg(QLatin1String(c.name), QLatin1String(c.sqlType),
             c.notNull ? QStringLiteral("NOT NULL") : QStringLiteral("NULL"));
}

// Lists the columns in declared order and then the key, as in PRIMARY KEY ("id", "server_id"). An
// existing table of that name is left as it is, even if its columns differ.
QString SqlTable::createSql() const {
    QStringList parts;
    for (const auto &c : columns)
        parts << columnSql(c);
    QStringList key;
    for (const char *k : primaryKey)
        key << QStringLiteral("\"%1\"").arg(QLatin1String(k));
    parts << QStringLiteral("PRIMARY KEY (%1)").arg(key.join(QStringLiteral(", ")));
    return QStringLiteral("CREATE TABLE IF NOT EXISTS \"%1\" (%2);")
        .arg(QLatin1String(name), parts.join(QStringLiteral(", ")));
}

// Keeps the declared order, which the upgrade depends on when it drops the last name.
QStringList SqlTable::columnNames() const {
    QStringList names;
    for (const auto &c : columns)
        names << QLatin1String(c.name);
    return names;
}

// A new database gets exactly the tables listed here, so a definition missing from this list is
// not created.
const QList<const SqlTable *> &cacheTables() {
    static const QList<const SqlTable *> tables{&kMediaItems,   &kEpisodes,      &kSeasons,   &kLibraries,
                                                &kLibraryItems, &kPlaybackInfos, &kImageCache};
    return tables;
}

// Accepts several spellings of a date and time and returns an invalid QDateTime for the rest. For
// "2026-01-01 20:00:00.123456+08:00" the offset is cut off as 28800 s, the remainder gives
// 20:00:00.123, and the result is the instant 12:00:00.123 UTC, expressed in local time.
QDateTime parseStoredDateTime(const QString &input) {
    // Matches "+08:00", "+0800" and "+08", with or without a space before the sign.
    static const QRegularExpression offsetRe(QStringLiteral("^(.*?) ?([+-])(\\d{2})(?::?(\\d{2}))?$"));
    static const QRegularExpression bodyRe(
        QStringLiteral("^(\\d{4}-\\d{2}-\\d{2})[T ](\\d{2}):(\\d{2})(?::(\\d{2})(?:[.,](\\d+))?)?$"));
    QString text = input.trimmed();
    int offsetSeconds = 0;
    bool hasOffset = false;
    // The date part holds '-' as well, so an offset is only looked for after the time.
    const int timeStart = text.indexOf(QLatin1Char('T')) >= 0 ? text.indexOf(QLatin1Char('T'))
                                                               : text.indexOf(QLatin1Char(' '));
    // A trailing Z is only removed: text without an offset counts as UTC anyway, not as local
    // time.
    if (text.endsWith(QLatin1Char('Z'))) {
        text.chop(1);
    } else if (timeStart > 0) {
        const auto m = offsetRe.match(text.mid(timeStart));
        // The part before the sign must still hold a colon, so "T10-30" is not taken for an hour
        // with an offset.
        if (m.hasMatch() && m.captured(1).contains(QLatin1Char(':'))) {
            hasOffset = true;
            // Missing minutes count as 0. "-05:30" gives 18000 + 1800 = 19800 and is then negated.
            offsetSeconds = m.captured(3).toInt() * 3600 + m.captured(4).toInt() * 60;
            if (m.captured(2) == QLatin1String("-"))
                offsetSeconds = -offsetSeconds;
            text = text.left(timeStart) + m.captured(1);
        }
    }
    // Seconds and fraction may be missing and count as 0, so "2026-01-01 08:30" is accepted. A
    // fraction of ".5" is padded to 500 ms.
    const auto b = bodyRe.match(text);
    if (!b.hasMatch())
        return {};
    const QDate date = QDate::fromString(b.captured(1), Qt::ISODate);
    // Digits beyond the millisecond are cut off, which rounds toward the past.
    const int ms = b.captured(5).isEmpty() ? 0 : b.captured(5).left(3).leftJustified(3, QLatin1Char('0')).toInt();
    const QTime time(b.captured(2).toInt(), b.captured(3).toInt(), b.captured(4).toInt(), ms);
    // The pattern checks only digits and their places; values such as 2026-02-30 or 25:00 match it
    // and are refused here.
    if (!date.isValid() || !time.isValid())
        return {};
    // The two returns differ in time spec, local here and UTC below, but both mark an exact
    // instant, so they compare correctly with each other.
    if (hasOffset)
        return QDateTime(date, time, Qt::OffsetFromUTC, offsetSeconds).toLocalTime();
    return QDateTime(date, time, Qt::UTC);
}

// Gives the same number for the same instant, whether it is held in UTC or local time. The date
// must be valid, as Qt defines no result for an invalid one.
qint64 storedDateTimeToMs(const QDateTime &dt) { return dt.toMSecsSinceEpoch(); }

// Ties a row type to its definition. The selectRows() and deleteAll() templates find their table
// through this method.
#define NOXA_ROW_TABLE(Row, def) \
    const SqlTable &Row::table() { return def; }

NOXA_ROW_TABLE(MediaItemRow, kMediaItems)
NOXA_ROW_TABLE(EpisodeRow, kEpisodes)
NOXA_ROW_TABLE(SeasonRow, kSeasons)
NOXA_ROW_TABLE(Library, kLibraries)
NOXA_ROW_TABLE(LibraryItem, kLibraryItems)
NOXA_ROW_TABLE(PlaybackInfoRow, kPlaybackInfos)
NOXA_ROW_TABLE(ImageCacheData, kImageCache)

MediaItemRow MediaItemRow::fromRow(const QVariantMap &row, const QString &prefix) {
    // The braces below fill the struct by position. Many fields are strings, so two swapped ones,
    // such as name and type, would compile without complaint.
    RowReader r(row, prefix, "media_items");
    return {r.text("id"), r.text("server_id"), r.text("name"), r.text("type"), r.text("json_data"),
            r.date("cached_at"), r.date("expires_at")};
}
QString MediaItemRow::toString() const {
    // The whole stored JSON text goes into the line, so it can be long.
    return Describer("MediaItem").f("id", id).f("serverId", serverId).f("name", name).f("type", type)
        .f("jsonData", jsonData).f("cachedAt", cachedAt).f("expiresAt", expiresAt).done();
}
nlohmann::ordered_json MediaItemRow::toJson() const {
    // Each inner pair begins with a string, which makes nlohmann build an object and not an array.
    // Keys are the field names, not the column names, so fromRow() cannot read this form back.
    return {{"id", j(id)},         {"serverId", j(serverId)},   {"name", j(name)},        {"type", j(type)},
            {"jsonData", j(jsonData)}, {"cachedAt", j(cachedAt)}, {"expiresAt", j(expiresAt)}};
}

EpisodeRow EpisodeRow::fromRow(const QVariantMap &row, const QString &prefix) {
    RowReader r(row, prefix, "episodes");
    // season_id and index_number may be null and stay empty; a null in the other columns throws.
    return {r.text("id"),   r.text("series_id"), r.optText("season_id"), r.optInteger("index_number"),
            r.text("name"), r.text("json_data"), r.date("cached_at"),   r.date("expires_at")};
}
QString EpisodeRow::toString() const {
    return Describer("Episode").f("id", id).f("seriesId", seriesId).f("seasonId", seasonId)
        .f("indexNumber", indexNumber).f("name", name).f("jsonData", jsonData).f("cachedAt", cachedAt)
        .f("expiresAt", expiresAt).done();
}
nlohmann::ordered_json EpisodeRow::toJson() const {
    // An empty seasonId or indexNumber keeps its key, with the value null.
    return {{"id", j(id)},         {"seriesId", j(seriesId)}, {"seasonId", j(seasonId)},
            {"indexNumber", j(indexNumber)}, {"name", j(name)}, {"jsonData", j(jsonData)},
            {"cachedAt", j(cachedAt)}, {"expiresAt", j(expiresAt)}};
}

SeasonRow SeasonRow::fromRow(const QVariantMap &row, const QString &prefix) {
    RowReader r(row, prefix, "seasons");
    return {r.text("id"),        r.text("series_id"), r.optInteger("index_number"), r.text("name"),
            r.text("json_data"), r.date("cached_at"), r.date("expires_at")};
}
QString SeasonRow::toString() const {
    return Describer("Season").f("id", id).f("seriesId", seriesId).f("indexNumber", indexNumber)
        .f("name", name).f("jsonData", jsonData).f("cachedAt", cachedAt).f("expiresAt", expiresAt).done();
}
nlohmann::ordered_json SeasonRow::toJson() const {
    return {{"id", j(id)},         {"seriesId", j(seriesId)}, {"indexNumber", j(indexNumber)},
            {"name", j(name)},     {"jsonData", j(jsonData)}, {"cachedAt", j(cachedAt)},
            {"expiresAt", j(expiresAt)}};
}

Library Library::fromRow(const QVariantMap &row, const QString &prefix) {
    // The name given here appears only in error texts; the row itself does not say which table it
    // came from.
    RowReader r(row, prefix, "libraries");
    return {r.text("id"), r.text("server_id"), r.text("name"), r.text("type"), r.text("json_data"),
            r.date("cached_at"), r.date("expires_at")};
}
QString Library::toString() const {
    return Describer("Library").f("id", id).f("serverId", serverId).f("name", name).f("type", type)
        .f("jsonData", jsonData).f("cachedAt", cachedAt).f("expiresAt", expiresAt).done();
}
nlohmann::ordered_json Library::toJson() const {
    return {{"id", j(id)},         {"serverId", j(serverId)},   {"name", j(name)},        {"type", j(type)},
            {"jsonData", j(jsonData)}, {"cachedAt", j(cachedAt)}, {"expiresAt", j(expiresAt)}};
}

LibraryItem LibraryItem::fromRow(const QVariantMap &row, const QString &prefix) {
    RowReader r(row, prefix, "library_items");
    // item_ids is handed on as the stored text and is not split or checked here.
    return {r.text("library_id"), r.integer("start_index"), r.integer("limit"), r.text("item_ids"),
            r.date("cached_at"), r.date("expires_at")};
}
QString LibraryItem::toString() const {
    return Describer("LibraryItem").f("libraryId", libraryId).f("startIndex", startIndex).f("limit", limit)
        .f("itemIds", itemIds).f("cachedAt", cachedAt).f("expiresAt", expiresAt).done();
}
nlohmann::ordered_json LibraryItem::toJson() const {
    return {{"libraryId", j(libraryId)}, {"startIndex", j(startIndex)}, {"limit", j(limit)},
            {"itemIds", j(itemIds)},     {"cachedAt", j(cachedAt)},     {"expiresAt", j(expiresAt)}};
}

PlaybackInfoRow PlaybackInfoRow::fromRow(const QVariantMap &row, const QString &prefix) {
    RowReader r(row, prefix, "playback_infos");
    // A null media source is kept as an empty optional, distinct from an empty string.
    return {r.text("item_id"), r.optText("media_source_id"), r.text("json_data"), r.date("cached_at"),
            r.date("expires_at")};
}
QString PlaybackInfoRow::toString() const {
    return Describer("PlaybackInfo").f("itemId", itemId).f("mediaSourceId", mediaSourceId)
        .f("jsonData", jsonData).f("cachedAt", cachedAt).f("expiresAt", expiresAt).done();
}
nlohmann::ordered_json PlaybackInfoRow::toJson() const {
    return {{"itemId", j(itemId)},     {"mediaSourceId", j(mediaSourceId)}, {"jsonData", j(jsonData)},
            {"cachedAt", j(cachedAt)}, {"expiresAt", j(expiresAt)}};
}

ImageCacheData ImageCacheData::fromRow(const QVariantMap &row, const QString &prefix) {
    RowReader r(row, prefix, "image_cache");
    // A null max_height stays empty and does not become 0.
    return {r.text("item_id"),    r.text("image_type"), r.optInteger("max_height"), r.text("local_path"),
            r.date("cached_at"), r.date("expires_at")};
}
QString ImageCacheData::toString() const {
    return Describer("ImageCacheData").f("itemId", itemId).f("imageType", imageType).f("maxHeight", maxHeight)
        .f("localPath", localPath).f("cachedAt", cachedAt).f("expiresAt", expiresAt).done();
}
nlohmann::ordered_json ImageCacheData::toJson() const {
    // maxHeight is a number or null, and the two dates are milliseconds since 1970 in UTC.
    return {{"itemId", j(itemId)},       {"imageType", j(imageType)}, {"maxHeight", j(maxHeight)},
            {"localPath", j(localPath)}, {"cachedAt", j(cachedAt)},   {"expiresAt", j(expiresAt)}};
}

} // namespace noxa
