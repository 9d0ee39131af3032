#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <nlohmann/json.hpp>

#include <optional>
#include <stdexcept>

namespace noxa {

struct SqlColumn {
    const char *name;
    const char *sqlType;  // "TEXT" or "INTEGER"
    bool notNull;
};

struct SqlTable {
    const char *name;
    QList<SqlColumn> columns;
    QList<const char *> primaryKey;

    // CREATE TABLE IF NOT EXISTS with quoted identifiers and a table-level key.
    QString createSql() const;
    // The definition used by ALTER TABLE … ADD COLUMN.
    static QString columnSql(const SqlColumn &c);
    QStringList columnNames() const;
};

// The seven tables in schema order.
const QList<const SqlTable *> &cacheTables();

// A NOT NULL column was missing or null when a row was read.
class RowReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Date-times are stored as ISO 8601 text. A text that ends in a zone offset is
// read as that instant in local time; any other text is taken as UTC.
QDateTime parseStoredDateTime(const QString &text);
// Whole milliseconds since the epoch, rounded down.
qint64 storedDateTimeToMs(const QDateTime &dt);

struct MediaItemRow {
    QString id, serverId, name, type, jsonData;
    QDateTime cachedAt, expiresAt;

    static const SqlTable &table();
    static MediaItemRow fromRow(const QVariantMap &row, const QString &prefix = {});
    QString toString() const;
    nlohmann::ordered_json toJson() const;
    bool operator==(const MediaItemRow &) const = default;
};

struct EpisodeRow {
    QString id, seriesId;
    std::optional<QString> seasonId;
    std::optional<qint64> indexNumber;
    QString name, jsonData;
    QDateTime cachedAt, expiresAt;

    static const SqlTable &table();
    static EpisodeRow fromRow(const QVariantMap &row, const QString &prefix = {});
    QString toString() const;
    nlohmann::ordered_json toJson() const;
    bool operator==(const EpisodeRow &) const = default;
};

struct SeasonRow {
    QString id, seriesId;
    std::optional<qint64> indexNumber;
    QString name, jsonData;
    QDateTime cachedAt, expiresAt;

    static const SqlTable &table();
    static SeasonRow fromRow(const QVariantMap &row, const QString &prefix = {});
    QString toString() const;
    nlohmann::ordered_json toJson() const;
    bool operator==(const SeasonRow &) const = default;
};

struct Library {
    QString id, serverId, name, type, jsonData;
    QDateTime cachedAt, expiresAt;

    static const SqlTable &table();
    static Library fromRow(const QVariantMap &row, const QString &prefix = {});
    QString toString() const;
    nlohmann::ordered_json toJson() const;
    bool operator==(const Library &) const = default;
};

struct LibraryItem {
    QString libraryId;
    qint64 startIndex = 0;
    qint64 limit = 0;
    QString itemIds;
    QDateTime cachedAt, expiresAt;

    static const SqlTable &table();
    static LibraryItem fromRow(const QVariantMap &row, const QString &prefix = {});
    QString toString() const;
    nlohmann::ordered_json toJson() const;
    bool operator==(const LibraryItem &) const = default;
};

struct PlaybackInfoRow {
    QString itemId;
    std::optional<QString> mediaSourceId;
    QString jsonData;
    QDateTime cachedAt, expiresAt;

    static const SqlTable &table();
    static PlaybackInfoRow fromRow(const QVariantMap &row, const QString &prefix = {});
    QString toString() const;
    nlohmann::ordered_json toJson() const;
    bool operator==(const PlaybackInfoRow &) const = default;
};

struct ImageCacheData {
    QString itemId, imageType;
    std::optional<qint64> maxHeight;
    QString localPath;
    QDateTime cachedAt, expiresAt;

    static const SqlTable &table();
    static ImageCacheData fromRow(const QVariantMap &row, const QString &prefix = {});
    QString toString() const;
    nlohmann::ordered_json toJson() const;
    bool operator==(const ImageCacheData &) const = default;
};

} // namespace noxa
