/*
 * Pins down the plain rules behind the settings pages: which categories exist, how stored values
 * become labels, sizes, colours and addresses, how libraries are ordered and how external players
 * are added or removed. The SettingsLogic tests call static functions and compare the results
 * directly, so they need no application scope. The library model is fed rows by hand, and the
 * external player test runs a controller on top of a notifier backed by fixture settings. Expected
 * values are written out literally, so a change to a list's order or length shows up here.
 */
#include "features/settings/settings_logic.h"

#include "core/settings/external_player.h"
#include "features/settings/external_player_settings.h"
#include "features/settings/library_order_model.h"

#include "support/app_fixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace noxa;

namespace {

// Turns the indices returned by the filter into titles. The indices count within the full, wide
// list (false), so looking them up in the shorter narrow list would give wrong titles.
QStringList titles(const QVariantList &indices) {
    const QVariantList all = SettingsLogic::categories(false);
    QStringList out;
    for (const QVariant &i : indices)
        out << all[i.toInt()].toMap().value("title").toString();
    return out;
}

} // namespace

TEST(SettingsLogicTest, CategoriesAndTheirTitleFilter) {
    EXPECT_EQ(SettingsLogic::categoryIds(false),
              QStringList({"display", "homescreen", "playback", "external_player", "shortcuts", "subtitles", "danmaku",
                           "user", "about"}));
    // The narrow home's tab has no external player and no shortcut pages.
    EXPECT_EQ(SettingsLogic::categoryIds(true),
              QStringList({"display", "homescreen", "playback", "subtitles", "danmaku", "user", "about"}));
    // A page can exist in the wide form and be absent in the narrow one, so the flag matters as
    // much as the id.
    EXPECT_FALSE(SettingsLogic::hasPage("shortcuts", true));
    EXPECT_FALSE(SettingsLogic::hasPage("nonsense", false));

    // Blanks trimmed, case ignored; "Display" holds "play" as well.
    EXPECT_EQ(titles(SettingsLogic::filterCategories("  PLAY ")), QStringList({"Display", "Playback", "External Player"}));
    // An empty filter keeps all nine wide categories instead of matching none.
    EXPECT_EQ(SettingsLogic::filterCategories("").size(), 9);
    // Only the title is searched, never the id.
    EXPECT_TRUE(SettingsLogic::filterCategories("external_player").isEmpty());
    EXPECT_TRUE(SettingsLogic::filterCategories("zzz").isEmpty());
}

TEST(SettingsLogicTest, OptionLabelsFallBackToTheValue) {
    const QVariantList modes = SettingsLogic::options("subtitleMode");
    // Two values share one label yet keep separate indices, so a label cannot be used to find the
    // stored value again.
    EXPECT_EQ(SettingsLogic::optionLabel(modes, "nonewhenreforced"), SettingsLogic::optionLabel(modes, "default"));
    EXPECT_EQ(SettingsLogic::optionIndex(modes, "nonewhenreforced"), 3);
    const QVariantList seek = SettingsLogic::options("seekForward");
    // A value outside the offered list gives index -1 while its label is the raw text, so a
    // setting such as 15 stays readable although no row is selected.
    EXPECT_EQ(SettingsLogic::optionIndex(seek, "15"), -1);
    EXPECT_EQ(SettingsLogic::optionLabel(seek, "15"), "15");
    // Outside English the language names read in their own script.
    const QVariantList zh = SettingsLogic::options("language", "zh");
    EXPECT_EQ(SettingsLogic::optionLabel(zh, "ja"), QString::fromUtf8("日本語"));
    EXPECT_EQ(SettingsLogic::optionLabel(zh, "en"), "English");
    const QVariantList buffer = SettingsLogic::options("bufferMode");
    // Buffer modes are looked up by number, not by text; value 3 sits at index 3.
    EXPECT_EQ(SettingsLogic::optionIndex(buffer, 3), 3);
    EXPECT_EQ(SettingsLogic::options("homeSection").size(), 9);
}

TEST(SettingsLogicTest, FormatsBytes) {
    // Pairs on both sides of each unit boundary. The unit is chosen before rounding: 1048575 bytes
    // is still below one MB, and 1023.999 KB rounded to one decimal reads 1024.0 KB. Plain bytes
    // carry no decimal.
    const std::pair<qint64, const char *> cases[] = {
        {0, "0 B"},           {1023, "1023 B"},          {1024, "1.0 KB"},         {1536, "1.5 KB"},
        {1048575, "1024.0 KB"}, {1048576, "1.0 MB"},      {1073741823, "1024.0 MB"}, {1073741824, "1.0 GB"},
    };
    for (const auto &[bytes, text] : cases)
        EXPECT_EQ(SettingsLogic::formatBytes(bytes), QString::fromLatin1(text)) << bytes;
}

TEST(SettingsLogicTest, PictureTypeFromTheFileName) {
    EXPECT_EQ(SettingsLogic::imageContentType("/tmp/ME.PNG"), "image/png");
    EXPECT_EQ(SettingsLogic::imageContentType("a.gif"), "image/gif");
    EXPECT_EQ(SettingsLogic::imageContentType("a.webp"), "image/webp");
    // Everything without a recognised suffix falls back to JPEG, including a name with no suffix
    // at all.
    for (const char *name : {"a.jpeg", "b.jpg", "c.heic", "noextension"})
        EXPECT_EQ(SettingsLogic::imageContentType(name), "image/jpeg") << name;
}

TEST(SettingsLogicTest, SubtitlePreviewShadowsAndColours) {
    // The default record: five stroke shadows of 0.4 px in black, no effect.
    const QVariantList def = SettingsLogic::subtitleShadows("#000000", 0.4, "none");
    // Must be an ASSERT, because the lines below index into the list and a shorter one would be
    // read out of range.
    ASSERT_EQ(def.size(), 5);
    // The shadows scale with the stroke width: at 0.4 the first blurs by 8 × 0.4 = 3.2, the second
    // by 4 × 0.4 = 1.6 and is shifted by the width itself.
    EXPECT_DOUBLE_EQ(def[0].toMap()["blur"].toDouble(), 3.2);
    EXPECT_DOUBLE_EQ(def[1].toMap()["blur"].toDouble(), 1.6);
    EXPECT_DOUBLE_EQ(def[1].toMap()["x"].toDouble(), 0.4);
    EXPECT_EQ(def[2].toMap()["color"].value<QColor>(), QColor(Qt::black));
    EXPECT_TRUE(SettingsLogic::subtitleShadows("#000000", 0, "none").isEmpty());
    // An unreadable stroke colour draws black; raised adds three after the stroke.
    const QVariantList raised = SettingsLogic::subtitleShadows("transparent", 1.0, "raised");
    ASSERT_EQ(raised.size(), 8);
    EXPECT_EQ(raised[0].toMap()["color"].value<QColor>(), QColor(Qt::black));
    // Five stroke shadows fill indices 0 to 4 and the effect fills 5 to 7, so index 7 is the last
    // effect shadow.
    EXPECT_DOUBLE_EQ(raised[7].toMap()["x"].toDouble(), 3);
    // With a stroke width of 0 the stroke shadows drop out and the effect's own first shadow moves
    // to index 0.
    EXPECT_EQ(SettingsLogic::subtitleShadows("#000000", 0, "depressed")[0].toMap()["color"].value<QColor>(),
              QColor(255, 255, 255, 170));

    EXPECT_EQ(SettingsLogic::parseColor("#FFA500"), QColor(255, 165, 0));
    // Qt itself accepts this name as a colour; here it must come back invalid, which is why the
    // stroke above turned black.
    EXPECT_FALSE(SettingsLogic::parseColor("transparent").isValid());
    EXPECT_FALSE(SettingsLogic::parseColor("#12").isValid());
    const QColor half = SettingsLogic::subtitleBackground("#FF0000", 0.5);
    EXPECT_EQ(half.red(), 255);
    // Alpha is stored as an integer, so 0.5 does not survive exactly and needs a tolerance.
    EXPECT_NEAR(half.alphaF(), 0.5, 0.01);
    // An unreadable background becomes fully see-through whatever opacity is asked for, unlike the
    // stroke, which falls back to black.
    EXPECT_EQ(SettingsLogic::subtitleBackground("nonsense", 0.5).alpha(), 0);
    EXPECT_DOUBLE_EQ(SettingsLogic::subtitleSizeFactor("larger"), 1.72);
    EXPECT_DOUBLE_EQ(SettingsLogic::subtitleSizeFactor("huge"), 1.0);

    EXPECT_EQ(SettingsLogic::subtitleColors(false).size(), 16);
    const QVariantList seventeen = SettingsLogic::subtitleColors(true);
    ASSERT_EQ(seventeen.size(), 17);
    // The transparent entry sits at index 14 of 17, not at the end, so code must not assume it is
    // the last one.
    EXPECT_EQ(seventeen[14].toMap()["value"].toString(), "transparent");
    EXPECT_EQ(SettingsLogic::subtitleColorLabel("#ffffff"), "White");
    EXPECT_EQ(SettingsLogic::subtitleColorLabel("#123456"), "#123456");
}

TEST(SettingsLogicTest, ValueTexts) {
    EXPECT_EQ(SettingsLogic::strokeWidthText(0), "0 px");
    EXPECT_EQ(SettingsLogic::strokeWidthText(0.4), "0.4 px");
    EXPECT_EQ(SettingsLogic::strokeWidthText(1.0), "1 px");
    EXPECT_EQ(SettingsLogic::strokeWidthText(1.5), "1.5 px");
    EXPECT_EQ(SettingsLogic::roundedPercent(1.0), "100%");
    // Neither 0.7 nor 1.7 has an exact binary form; cutting off decimals must still give 70 and
    // 170, not 69 or 169.
    EXPECT_EQ(SettingsLogic::truncatedPercent(0.7), "70%");
    EXPECT_EQ(SettingsLogic::truncatedPercent(1.7), "170%");
    EXPECT_EQ(SettingsLogic::offsetText(-3), "-3.0s");
    // Zero counts as positive and gets a plus sign.
    EXPECT_EQ(SettingsLogic::offsetText(0), "+0.0s");
    // The last argument is the number of steps: 4 / 40 gives steps of 0.1, and 0.46 lands on 0.5.
    // Below, 99 is held at the upper end, 60.
    EXPECT_DOUBLE_EQ(SettingsLogic::snap(0.46, 0, 4, 40), 0.5);
    EXPECT_DOUBLE_EQ(SettingsLogic::snap(99, 0, 60, 12), 60);
}

TEST(SettingsLogicTest, CommentServiceAddressMustBeAnAbsoluteHttpAddress) {
    EXPECT_EQ(SettingsLogic::normalizeApiUrl("   "), "");
    // QString treats null and empty as equal, so the comparison above cannot tell them apart. The
    // difference matters: empty means a blank entry, null means a refused address.
    EXPECT_FALSE(SettingsLogic::normalizeApiUrl("   ").isNull());
    EXPECT_EQ(SettingsLogic::normalizeApiUrl(" https://dm.example.org/api/v2 "), "https://dm.example.org/api/v2");
    // One case for each way to fail: wrong scheme, no scheme, no host, and a space inside the
    // host.
    for (const char *bad : {"ftp://example.org", "example.org/api", "http://", "javascript:alert(1)",
                            "file:///etc/passwd", "http://exa mple.org"})
        EXPECT_TRUE(SettingsLogic::normalizeApiUrl(bad).isNull()) << bad;
}

TEST(SettingsLogicTest, ExecutableStateAndAboutFacts) {
    QTemporaryDir dir;
    const QString file = dir.filePath("player");
    QFile f(file);
    // Opening for writing creates the file. It stays empty and gets no execute permission, so the
    // state "file" below speaks of presence, not of whether it can be started.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_EQ(SettingsLogic::executableState(""), "empty");
    EXPECT_EQ(SettingsLogic::executableState(file), "file");
    // A directory exists at this path but still counts as missing.
    EXPECT_EQ(SettingsLogic::executableState(dir.path()), "missing");
    EXPECT_EQ(SettingsLogic::executableState(dir.filePath("none")), "missing");
    EXPECT_EQ(SettingsLogic::platformText(), "Linux");
    // qVersion() reports the library loaded at run time, which may differ from the one compiled
    // against.
    EXPECT_EQ(SettingsLogic::qtVersionText(), QString::fromLatin1(qVersion()));
    EXPECT_TRUE(SettingsLogic::readLogFile(dir.filePath("none")).startsWith("Error: "));
}

TEST(LibraryOrderModelTest, OrdersByTheSavedOrderAndMovesRows) {
    LibraryOrderModel model;
    model.setRowsForTesting({{"a", "Films"}, {"b", "Shows"}, {"c", "Music"}});
    EXPECT_EQ(model.ids(), QStringList({"a", "b", "c"}));
    // A saved id that no longer exists is skipped; a new library comes last.
    model.setOrderedViews({"c", "gone", "a"});
    EXPECT_EQ(model.ids(), QStringList({"c", "a", "b"}));
    // Clearing the saved order brings back a, b, c. Moving row 0 to 2 then gives b, c, a: the
    // target is the row's final position.
    model.setOrderedViews({});
    EXPECT_EQ(model.move(0, 2), QStringList({"b", "c", "a"}));
    // An empty result means nothing moved, either because source and target are equal or because
    // the target is out of range.
    EXPECT_TRUE(model.move(1, 1).isEmpty());
    EXPECT_TRUE(model.move(0, 7).isEmpty());
}

TEST(ExternalPlayerSettingsTest, AddsTrimmedEntriesAndKeepsBuiltIns) {
    test::ScopeFixture fixture;
    ExternalPlayerListNotifier players(fixture.settings, nullptr, {fixture.dir.path()});
    ExternalPlayerSettingsController controller(&players, nullptr);
    // New ids are built from this clock, so fixing it makes the id below predictable.
    controller.now = [] { return qint64(1700000000000); };
    const qsizetype before = players.players().size();

    EXPECT_FALSE(controller.add("   ", "/usr/bin/vlc", "", "generic"));
    EXPECT_FALSE(controller.add("VLC", "  ", "", "generic"));
    EXPECT_EQ(players.players().size(), before);

    EXPECT_TRUE(controller.add("  VLC ", " /usr/bin/vlc ", "   ", "kikoplay"));
    // Taken as a copy, so its id can still be used after the entry has been removed.
    const ExternalPlayer added = players.players().last();
    EXPECT_EQ(added.id, "custom_1700000000000");
    EXPECT_EQ(added.name, "VLC");
    EXPECT_EQ(added.executablePath, "/usr/bin/vlc");
    // Blank arguments are replaced by the quoted address placeholder.
    EXPECT_EQ(added.arguments, "\"{url}\"");
    EXPECT_EQ(added.iconId, QString("kikoplay"));

    // A typed path is kept as typed, blanks and all.
    controller.setPath(added.id, " /opt/vlc ");
    EXPECT_EQ(players.find(added.id)->executablePath, " /opt/vlc ");
    controller.remove(added.id);
    EXPECT_FALSE(players.find(added.id).has_value());

    for (const ExternalPlayer &p : QList(players.players())) // a removal replaces the list
        if (p.isBuiltin) {
            controller.remove(p.id);
            EXPECT_TRUE(players.find(p.id).has_value());
        }
}
