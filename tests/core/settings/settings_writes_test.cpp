#include "core/settings/settings_writes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace noxa;

namespace {

// A settings file whose folder is a plain file: no write can reach it, even
// for root, who ignores permission bits.
std::shared_ptr<QSettings> unwritableSettings(const QTemporaryDir &dir) {
    QFile blocker(dir.filePath(QStringLiteral("blocker")));
    EXPECT_TRUE(blocker.open(QIODevice::WriteOnly));
    return std::make_shared<QSettings>(dir.filePath(QStringLiteral("blocker/settings.ini")), QSettings::IniFormat);
}

TEST(SettingsWritesTest, AWriteThatDidNotReachTheFileThrows) {
    QTemporaryDir dir;
    auto good = std::make_shared<QSettings>(dir.filePath(QStringLiteral("ok.ini")), QSettings::IniFormat);
    good->setValue(QStringLiteral("k"), 1);
    EXPECT_NO_THROW(syncSettings(*good));

    auto bad = unwritableSettings(dir);
    bad->setValue(QStringLiteral("k"), 1);
    try {
        syncSettings(*bad);
        ADD_FAILURE() << "a lost write passed as saved";
    } catch (const SettingsWriteError &e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("Exception: ") + e.message());
    }
}

TEST(SettingsWritesTest, AnUnparsableFileIsKeptAsideAndDefaultsApply) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Noxa.conf"));
    const QByteArray garbage("[General\nserver_configs=@Invalid(\n\x01\x02[[[\n");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(garbage);
    }
    // (Opened once only: Qt caches a parsed file, so a second look would not
    // see the parse error again.)
    auto open = [&] { return std::make_shared<QSettings>(path, QSettings::IniFormat); };

    QString keptAs;
    auto settings = openSettings(open, &keptAs);
    ASSERT_FALSE(keptAs.isEmpty());
    EXPECT_TRUE(keptAs.startsWith(path + QStringLiteral(".unreadable-")));
    QFile kept(keptAs);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), garbage) << "the user's file is kept as it was";
    EXPECT_EQ(settings->status(), QSettings::NoError);
    settings->setValue(QStringLiteral("layout_mode"), QStringLiteral("tv"));
    EXPECT_NO_THROW(syncSettings(*settings)) << "the fresh store takes writes";

    // A readable file is opened as it is.
    QString none;
    EXPECT_EQ(openSettings(open, &none)->value(QStringLiteral("layout_mode")).toString(), QStringLiteral("tv"));
    EXPECT_TRUE(none.isEmpty());
}

} // namespace
