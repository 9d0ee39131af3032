/*
 * Covers the list of external players: what a new list offers, how stored JSON is read, and what a
 * change writes back. The notifier takes the settings, an optional second argument left null here,
 * and the folders to search for programs, which keeps the machine's own PATH out of the results.
 * Reading leaves the stored text alone, while adding, updating or removing a player rewrites the
 * whole list under one key.
 */
#include "core/settings/external_player.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace noxa;

namespace {

// Sets the id and name and leaves the other fields at their defaults, so tests can rely on there
// being no icon id.
ExternalPlayer named(const QString &id, const QString &name) {
    ExternalPlayer player;
    player.id = id;
    player.name = name;
    return player;
}

class ExternalPlayerListTest : public ::testing::Test {
protected:
    // Opens the same file on each call. A test that checks the store afterwards keeps the pointer
    // it gave to the notifier.
    std::shared_ptr<QSettings> settings() {
        return std::make_shared<QSettings>(dir.filePath("s.ini"), QSettings::IniFormat);
    }
    // A folder holding executables of the given names, as PATH would.
    QString binFolder(const QStringList &names) {
        const QString bin = dir.filePath("bin");
        QDir().mkpath(bin);
        for (const QString &n : names) {
            QFile f(bin + "/" + n);
            f.open(QIODevice::WriteOnly);
            f.write("#!/bin/sh\n");
            f.close();
            // A file created by QFile has no execute permission, so the bit is added for it to
            // count as a program.
            f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
        }
        return bin;
    }
    QTemporaryDir dir;
};

TEST_F(ExternalPlayerListTest, EmptyStoreGivesBuiltinsAndWritesNothing) {
    auto s = settings();
    // The folder does not exist, so nothing can be found and the built-in players keep an empty
    // path.
    ExternalPlayerListNotifier list(s, nullptr, {dir.filePath("nothing-here")});
    ASSERT_EQ(list.players().size(), 3);
    EXPECT_EQ(list.players().at(2).name, QStringLiteral("弹弹play"));
    for (const auto &p : list.players()) {
        EXPECT_TRUE(p.isBuiltin);
        EXPECT_TRUE(p.executablePath.isEmpty());
        EXPECT_EQ(p.arguments, "\"{url}\"");
    }
    EXPECT_FALSE(s->contains(ExternalPlayerListNotifier::kKey));
    // Players without an executable path are listed but not offered for use, so three players give
    // an empty model.
    EXPECT_TRUE(list.usablePlayersModel().isEmpty());
}

#if defined(Q_OS_LINUX)
TEST_F(ExternalPlayerListTest, FreshListOffersPlayersFoundOnThePath) {
    const QString bin = binFolder({"mpv", "celluloid"});
    ExternalPlayerListNotifier list(settings(), nullptr, {bin});
    const QVariantList usable = list.usablePlayersModel();
    // Just the two programs from the folder are offered, with the path where they were found.
    ASSERT_EQ(usable.size(), 2);
    EXPECT_EQ(usable.at(0).toMap().value("id"), "mpv");
    EXPECT_EQ(usable.at(0).toMap().value("executablePath"), bin + "/mpv");
    EXPECT_EQ(usable.at(1).toMap().value("id"), "celluloid");
}
#endif

TEST_F(ExternalPlayerListTest, StoredListIsUsedAsStored) {
    struct Case {
        const char *what;
        const char *stored;
        int count;
        // True when the built-in list is expected, recognised by its first entry, potplayer.
        bool defaults;
    };
    // "[]" is a valid list that somebody emptied, so it stays empty, while an empty text counts as
    // unreadable and gives the three built-ins. An entry without a name, or with a member of the
    // wrong type, also gives the built-ins instead of an empty list.
    const Case cases[] = {
        {"empty array", "[]", 0, false},
        {"empty text", "", 3, true},
        {"no name", R"([{"id":"x"}])", 3, true},
        {"wrong type", R"([{"id":"x","name":"X","isBuiltin":"yes"}])", 3, true},
        {"not a list", R"({"id":"x","name":"X"})", 3, true},
        {"garbage", "[{", 3, true},
        {"minimal entry", R"([{"id":"x","name":"X"}])", 1, false},
    };
    for (const Case &c : cases) {
        auto s = settings();
        s->setValue(ExternalPlayerListNotifier::kKey, QString::fromUtf8(c.stored));
        ExternalPlayerListNotifier list(s, nullptr, {dir.filePath("none")});
        EXPECT_EQ(list.players().size(), c.count) << c.what;
        // first() must not be called on an empty QList, which is what the "[]" case gives.
        if (c.count > 0) {
            EXPECT_EQ(list.players().first().id == "potplayer", c.defaults) << c.what;
        }
        // An unreadable list stays in the store until the next change.
        EXPECT_EQ(s->value(ExternalPlayerListNotifier::kKey).toString(), QString::fromUtf8(c.stored)) << c.what;
    }
    auto s = settings();
    s->setValue(ExternalPlayerListNotifier::kKey, R"([{"id":"x","name":"X"}])");
    ExternalPlayerListNotifier list(s, nullptr, {});
    const ExternalPlayer &p = list.players().first();
    // An entry needs just an id and a name; the other members take these defaults.
    EXPECT_EQ(p.arguments, "\"{url}\"");
    EXPECT_TRUE(p.executablePath.isEmpty());
    EXPECT_FALSE(p.isBuiltin);
}

TEST_F(ExternalPlayerListTest, ChangesAreSavedCompactlyInOrder) {
    auto s = settings();
    s->setValue(ExternalPlayerListNotifier::kKey, "[]");
    ExternalPlayerListNotifier list(s, nullptr, {});
    ExternalPlayer a{"a", "A", "/usr/bin/a", "--x \"{url}\"", false, QStringLiteral("kikoplay")};
    list.addPlayer(a);
    // Compared as exact text: no spaces, and the members in the order of the struct. QJsonObject
    // sorts its keys by name, so building the text with it would change this order.
    EXPECT_EQ(s->value(ExternalPlayerListNotifier::kKey).toString(),
              R"([{"id":"a","name":"A","executablePath":"/usr/bin/a","arguments":"--x \"{url}\"","isBuiltin":false,"iconId":"kikoplay"}])");
    // The copy keeps the id "a", by which the entry is found and replaced.
    list.updatePlayer(a.copyWith("/opt/a"));
    EXPECT_EQ(list.players().first().executablePath, "/opt/a");
    // An unknown id changes nothing but still writes.
    s->setValue(ExternalPlayerListNotifier::kKey, "stale");
    // "stale" was put into the store behind the notifier's back, so its disappearance proves a
    // write. What gets written is the notifier's own list, still with one player.
    list.updatePlayer(named("zzz", "Z"));
    EXPECT_EQ(list.players().size(), 1);
    EXPECT_NE(s->value(ExternalPlayerListNotifier::kKey).toString(), "stale");
    list.removePlayer("a");
    // Removing the last player stores "[]", not an empty text, so the built-ins do not return at
    // the next start.
    EXPECT_EQ(s->value(ExternalPlayerListNotifier::kKey).toString(), "[]");
}

// An icon id decides the kind when it is set: "custom" with the icon "kikoplay" resolves to
// kikoplay, and an unknown icon gives generic. Without one, the player's own id decides, as for
// "danplay".
TEST(ExternalPlayer, ResolvedBuiltinId) {
    EXPECT_EQ((ExternalPlayer{"custom", "C", "", "", false, QStringLiteral("kikoplay")}.resolvedBuiltinId()),
              BuiltinPlayerId::kikoplay);
    EXPECT_EQ((ExternalPlayer{"custom", "C", "", "", false, QStringLiteral("nothing")}.resolvedBuiltinId()),
              BuiltinPlayerId::generic);
    EXPECT_EQ((named("danplay", "D").resolvedBuiltinId()), BuiltinPlayerId::danplay);
    // Four kinds, four glyphs.
    QSet<QString> glyphs;
    // The set drops duplicates, so four entries mean four different glyphs. "mine" matches no
    // built-in and stands for the generic kind.
    for (const char *id : {"potplayer", "kikoplay", "danplay", "mine"})
        glyphs.insert(named(id, "n").glyph());
    EXPECT_EQ(glyphs.size(), 4);
}

} // namespace
