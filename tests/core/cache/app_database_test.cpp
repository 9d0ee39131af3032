/*
 * Exercises the SQLite cache against real files in a temporary folder: creation, upgrade from an
 * older layout, recovery from a damaged file, clearing, and the conversion of rows to records.
 * AppDatabase opens its file only when the first statement runs, so tests issue a statement before
 * they look at openOutcome or at the file. Its calls return tasks, and awaitTask waits for each
 * result or rethrows its error. Old layouts are written through a separate plain Qt connection,
 * which must be closed before AppDatabase opens the same file.
 */
#include "core/cache/app_database.h"
#include "core/cache/media_cache_service.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "support/coro_wait.h"

using namespace noxa;
using noxa::test::awaitTask;

namespace {

// Runs statements against a file outside the database object, to set up old
// layouts the way an earlier version of the program left them.
void rawExec(const QString &path, const QStringList &statements) {
    const QString name = QStringLiteral("raw_setup");
    {
        // The inner block destroys the query and the connection handle before removeDatabase runs;
        // Qt warns and leaves the connection unusable if either is still alive. Removing it also
        // frees the fixed name for the next call.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        for (const QString &s : statements)
            ASSERT_TRUE(q.exec(s)) << s.toStdString();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

QStringList columnsOf(AppDatabase &db, const QString &table) {
    QStringList names;
    for (const auto &row : awaitTask(db.select(QStringLiteral("PRAGMA table_info(\"%1\")").arg(table))))
        names << row.value(QStringLiteral("name")).toString();
    return names;
}

// The v1 layout: libraries and image_cache had no expires_at yet.
QStringList v1Schema() {
    QStringList sql;
    for (const SqlTable *t : cacheTables()) {
        SqlTable copy = *t;
        // Works on a copy, since the table descriptions are shared with the code under test.
        // Tables are recognised by address, and removeLast is right only while expires_at is the
        // last column of both.
        if (t == &Library::table() || t == &ImageCacheData::table())
            copy.columns.removeLast();
        sql << copy.createSql();
    }
    // The version is stamped by hand because it is what tells AppDatabase that an upgrade is due.
    sql << QStringLiteral("PRAGMA user_version = 1");
    return sql;
}

// Each test gets its own folder, removed after the test body ends and its local databases are
// gone.
class AppDatabaseTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // The "sub" folder does not exist at first, so opening must create it; tests that write the
    // file themselves make it beforehand.
    QString path() const { return dir.filePath(QStringLiteral("sub/noxa_cache.sqlite")); }
};

} // namespace

TEST_F(AppDatabaseTest, ProbeCreatesFileWithSevenTablesAtVersionTwo) {
    AppDatabase db(path());
    EXPECT_FALSE(QFile::exists(path())) << "nothing opens before the first statement";
    EXPECT_EQ(awaitTask(db.scalar(QStringLiteral("SELECT 1"))).toInt(), 1);
    EXPECT_TRUE(QFile::exists(path()));
    EXPECT_EQ(db.openOutcome(), QStringLiteral("created"));
    EXPECT_EQ(awaitTask(db.scalar(QStringLiteral("PRAGMA user_version"))).toInt(), 2);

    QStringList tables;
    // Ordering by rowid lists the tables in the order they were created, and the full comparison
    // also catches an unexpected extra table.
    for (const auto &row : awaitTask(
             db.select(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY rowid"))))
        tables << row.value(QStringLiteral("name")).toString();
    EXPECT_EQ(tables, (QStringList{"media_items", "episodes", "seasons", "libraries", "library_items",
                                   "playback_infos", "image_cache"}));
    EXPECT_EQ(columnsOf(db, QStringLiteral("library_items")),
              (QStringList{"library_id", "start_index", "limit", "item_ids", "cached_at", "expires_at"}));
    EXPECT_EQ(columnsOf(db, QStringLiteral("episodes")),
              (QStringList{"id", "series_id", "season_id", "index_number", "name", "json_data", "cached_at",
                           "expires_at"}));

    // A second object on the same file finds version 2 already there, so its outcome stays empty
    // instead of "created".
    AppDatabase again(path());
    awaitTask(again.customStatement(QStringLiteral("SELECT 1")));
    EXPECT_EQ(again.openOutcome(), QString()) << "a current file runs no step";
}

TEST_F(AppDatabaseTest, UpgradesVersionOneFileWithRowsAndKeepsThem) {
    // SQLite creates a missing file but not a missing folder, and rawExec runs before AppDatabase
    // could make one.
    QDir().mkpath(dir.filePath(QStringLiteral("sub")));
    QStringList setup = v1Schema();
    // No columns are named, so the values must match the version 1 order exactly: six for
    // libraries and five for image_cache, without expires_at. The two dates differ in their
    // ending, one with Z and one without, and both must survive the upgrade.
    setup << QStringLiteral("INSERT INTO libraries VALUES ('L1', 'S1', 'Films', 'movies', '{}', "
                            "'2024-05-01T10:00:00.000Z')")
          << QStringLiteral("INSERT INTO image_cache VALUES ('I1', 'Primary', NULL, '/tmp/x.jpg', "
                            "'2024-05-01T10:00:00.000')");
    rawExec(path(), setup);

    AppDatabase db(path());
    awaitTask(db.customStatement(QStringLiteral("SELECT 1")));
    EXPECT_EQ(db.openOutcome(), QStringLiteral("upgraded 1 -> 2"));
    EXPECT_EQ(awaitTask(db.scalar(QStringLiteral("PRAGMA user_version"))).toInt(), 2);
    EXPECT_EQ(columnsOf(db, QStringLiteral("libraries")).last(), QStringLiteral("expires_at"));
    EXPECT_EQ(columnsOf(db, QStringLiteral("image_cache")).last(), QStringLiteral("expires_at"));

    const auto libs = awaitTask(db.selectRows<Library>());
    ASSERT_EQ(libs.size(), 1);
    EXPECT_EQ(libs[0].name, QStringLiteral("Films"));
    // Old rows have no expiry of their own, so the upgrade fills expires_at from cached_at.
    EXPECT_EQ(libs[0].expiresAt, libs[0].cachedAt);
    const auto images = awaitTask(db.selectRows<ImageCacheData>());
    ASSERT_EQ(images.size(), 1);
    // A NULL max height must come back as unset, not as zero.
    EXPECT_FALSE(images[0].maxHeight.has_value());
    EXPECT_EQ(images[0].localPath, QStringLiteral("/tmp/x.jpg"));
    // The rebuilt table still refuses rows without expires_at.
    EXPECT_THROW(awaitTask(db.customStatement(QStringLiteral(
                     "INSERT INTO libraries (id, server_id, name, type, json_data, cached_at) "
                     "VALUES ('L2','S','n','t','{}','x')"))),
                 DatabaseError);
}

TEST_F(AppDatabaseTest, UpgradesEmptyVersionOneAndResetsNewerVersion) {
    QDir().mkpath(dir.filePath(QStringLiteral("sub")));
    rawExec(path(), v1Schema());
    {
        // The block destroys this object before the file is opened again, because the version is
        // checked while opening.
        AppDatabase db(path());
        awaitTask(db.customStatement(QStringLiteral("SELECT 1")));
        EXPECT_EQ(db.openOutcome(), QStringLiteral("upgraded 1 -> 2"));
        // Five version 1 columns plus expires_at make six, even when there were no rows to carry
        // over.
        EXPECT_EQ(columnsOf(db, QStringLiteral("image_cache")).size(), 6);
        // Marks the file as one version newer than the code knows, to see what the next opening
        // does with it.
        awaitTask(db.customStatement(QStringLiteral("PRAGMA user_version = 3")));
    }
    AppDatabase db(path());
    awaitTask(db.customStatement(QStringLiteral("SELECT 1")));
    // The outcome says "upgraded" for a step down too: it names the version found and the version
    // written.
    EXPECT_EQ(db.openOutcome(), QStringLiteral("upgraded 3 -> 2"));
    EXPECT_EQ(awaitTask(db.scalar(QStringLiteral("PRAGMA user_version"))).toInt(), 2);
}

TEST_F(AppDatabaseTest, ClearAllCacheEmptiesTablesAndServiceMeasuresFile) {
    auto db = std::make_shared<AppDatabase>(path());
    // The name holds a quote and a DROP statement; read back unchanged below, it shows that values
    // are bound and not pasted into the SQL.
    awaitTask(db->customStatement(
        QStringLiteral("INSERT INTO media_items VALUES (?, ?, ?, ?, ?, ?, ?)"),
        {"i1", "s1", "Name'); DROP TABLE media_items; --", "Movie", "{}", "2024-01-01T00:00:00Z",
         "2024-01-02T00:00:00Z"}));
    awaitTask(db->customStatement(QStringLiteral("INSERT INTO seasons VALUES (?, ?, ?, ?, ?, ?, ?)"),
                                       {"se", "sr", 1, "S1", "{}", "2024-01-01T00:00:00Z",
                                        "2024-01-02T00:00:00Z"}));
    const auto items = awaitTask(db->selectRows<MediaItemRow>());
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0].name, QStringLiteral("Name'); DROP TABLE media_items; --"));

    MediaCacheService service(db);
    // Puts one entry in the memory cache so that clearing is checked both there and in the tables.
    service.putInMemory(QStringLiteral("media_item_1"), 1);
    // The service shares the database object, and the rows inserted above have already created the
    // file it measures.
    EXPECT_GT(awaitTask(service.getDatabaseFileSize()), 0);
    awaitTask(service.clearAllCache());
    EXPECT_EQ(service.memorySize(), 0);
    EXPECT_EQ(awaitTask(db->scalar(QStringLiteral("SELECT COUNT(*) FROM media_items"))).toInt(), 0);
    EXPECT_EQ(awaitTask(db->scalar(QStringLiteral("SELECT COUNT(*) FROM seasons"))).toInt(), 0);
}

TEST_F(AppDatabaseTest, UpdateUserDataFailsOnlyForAmbiguousIds) {
    AppDatabase db(path());
    // An id with no row is not an error; the call just completes.
    awaitTask(db.updateUserData(QStringLiteral("missing")));
    // The same id is accepted for two servers, so an id alone does not identify a row.
    for (const char *server : {"s1", "s2"})
        awaitTask(db.customStatement(QStringLiteral("INSERT INTO media_items VALUES (?, ?, ?, ?, ?, ?, ?)"),
                                          {"dup", server, "n", "Movie", "{}", "2024-01-01T00:00:00Z",
                                           "2024-01-02T00:00:00Z"}));
    // Two rows match "dup", and the update throws instead of changing one or both.
    EXPECT_THROW(awaitTask(db.updateUserData(QStringLiteral("dup"))), DatabaseError);
}

TEST_F(AppDatabaseTest, BadStatementsAndUnopenableFilesRaise) {
    AppDatabase db(path());
    EXPECT_THROW(awaitTask(db.customStatement(QStringLiteral("SELECT * FROM nowhere"))), DatabaseError);
    QFile junk(dir.filePath(QStringLiteral("junk.sqlite")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // 4096 bytes of 'x' lack the header that SQLite expects at the start of a database, so the
    // file exists but cannot be used.
    junk.write(QByteArray(4096, 'x'));
    junk.close();
    // A file that is not a database is kept aside, time-stamped, and a fresh
    // cache takes its place.
    AppDatabase broken(junk.fileName());
    // This first statement triggers the opening: the bad file is renamed and a new one is created
    // under the old name, so the caller still gets an answer.
    EXPECT_EQ(awaitTask(broken.scalar(QStringLiteral("SELECT 1"))).toInt(), 1);
    // Recovery must end in a file again, not in the in-memory fallback.
    EXPECT_FALSE(broken.isInMemory());
    const QStringList aside = QDir(dir.path()).entryList({QStringLiteral("junk.sqlite.broken-*")}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    QFile kept(dir.filePath(aside[0]));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // The renamed file must hold the old bytes untouched, as nothing may be written to it before
    // it is set aside.
    EXPECT_EQ(kept.readAll(), QByteArray(4096, 'x'));
    EXPECT_EQ(awaitTask(broken.scalar(QStringLiteral("PRAGMA user_version"))).toInt(), AppDatabase::schemaVersion);
}

TEST(CacheRowsTest, RowsReadWithPrefixAndDescribeThemselves) {
    // The keys carry an "e." prefix, as in a joined query where several tables share column names;
    // fromRow is told the prefix. The dates lie around the epoch to test negative and
    // sub-millisecond values.
    const QVariantMap raw{{"e.id", "ep"},         {"e.series_id", "se"},    {"e.season_id", QVariant()},
                          {"e.index_number", 3},  {"e.name", "Pilot"},      {"e.json_data", "{}"},
                          {"e.cached_at", "1969-12-31T23:59:59.999Z"},
                          {"e.expires_at", "1970-01-01T00:00:00.0005"}};
    const EpisodeRow row = EpisodeRow::fromRow(raw, QStringLiteral("e"));
    EXPECT_FALSE(row.seasonId.has_value());
    EXPECT_EQ(row.indexNumber, 3);
    const auto json = row.toJson();
    // Dates are written as milliseconds since 1970, so one millisecond before the epoch is -1, and
    // half a millisecond after it is 0.
    EXPECT_EQ(json["cachedAt"], -1);
    EXPECT_EQ(json["expiresAt"], 0);
    EXPECT_TRUE(json["seasonId"].is_null());
    // Keys keep their field order; sorted by name, "cachedAt" would come before "id".
    EXPECT_EQ(json.begin().key(), "id");
    EXPECT_TRUE(row.toString().startsWith(QStringLiteral("Episode(id: ep, seriesId: se, seasonId: null")));
    EXPECT_EQ(row, EpisodeRow::fromRow(raw, QStringLiteral("e")));

    QVariantMap missing = raw;
    missing.remove(QStringLiteral("e.name"));
    // A column that is absent is an error, unlike season_id above, which is present but null and
    // reads as unset.
    EXPECT_THROW(EpisodeRow::fromRow(missing, QStringLiteral("e")), RowReadError);

    // An offset is honoured; text without one is UTC.
    EXPECT_EQ(parseStoredDateTime(QStringLiteral("2024-01-01T08:00:00+08:00")).toMSecsSinceEpoch(),
              parseStoredDateTime(QStringLiteral("2024-01-01T00:00:00")).toMSecsSinceEpoch());
    // The offset may follow a space and lack a colon: midnight at -01:30 is 01:30 UTC, so a
    // negative offset is added to reach UTC.
    EXPECT_EQ(parseStoredDateTime(QStringLiteral("2024-01-01T00:00:00 -0130")).toMSecsSinceEpoch(),
              parseStoredDateTime(QStringLiteral("2024-01-01T01:30:00Z")).toMSecsSinceEpoch());
}
