#include "core/cache/app_database.h"

#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "support/coro_wait.h"

#include <gtest/gtest.h>

using namespace noxa;

TEST(AppDatabaseBasicsTest, ProbesAndBindsOnItsOwnThread) {
    QTemporaryDir dir;
    const QString path = dir.filePath("nested/noxa_cache.sqlite");
    AppDatabase db(path);
    EXPECT_EQ(noxa::test::awaitTask(db.scalar("SELECT 1")).toInt(), 1);
    EXPECT_TRUE(QFileInfo::exists(path));
    // Outside text is bound, never spliced into the statement.
    EXPECT_EQ(noxa::test::awaitTask(db.scalar("SELECT ?", {QStringLiteral("x'); DROP TABLE t; --")})).toString(),
              "x'); DROP TABLE t; --");
    EXPECT_FALSE(noxa::test::awaitTask(db.scalar("SELECT 1 WHERE 0")).isValid());

    const auto thread = noxa::test::awaitTask(db.run<quintptr>([](QSqlDatabase &) { return quintptr(QThread::currentThread()); }));
    EXPECT_NE(thread, quintptr(QThread::currentThread()));
    EXPECT_EQ(noxa::test::awaitTask(db.run<quintptr>([](QSqlDatabase &) { return quintptr(QThread::currentThread()); })),
              thread) << "one connection, one thread";
}

TEST(AppDatabaseBasicsTest, BadStatementsAndUnopenableFilesFailToTheCaller) {
    QTemporaryDir dir;
    AppDatabase db(dir.filePath("noxa_cache.sqlite"));
    EXPECT_THROW(noxa::test::awaitTask(db.scalar("SELEC nonsense")), DatabaseError);
    EXPECT_EQ(noxa::test::awaitTask(db.scalar("SELECT 2")).toInt(), 2) << "the connection survives a failure";

    // A folder is not a database file: it is left alone and the cache lives in
    // memory for the run, since a cache must never stop the program.
    AppDatabase blocked(dir.path());
    EXPECT_EQ(noxa::test::awaitTask(blocked.scalar("SELECT 1")).toInt(), 1);
    EXPECT_TRUE(blocked.isInMemory());
    EXPECT_TRUE(QFileInfo(dir.path()).isDir());
}

TEST(AppDatabaseBasicsTest, DefaultPathIsInTheApplicationDataFolder) {
    EXPECT_EQ(AppDatabase::defaultPath(),
              QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/noxa_cache.sqlite");
}
