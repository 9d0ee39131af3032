/*
 * Checks the defaults, ranges and storage of the static DanmakuSettings accessors against an INI
 * file in the fixture's folder. The accessors share one store, set through setStore(), so a test
 * that replaces the file has to hand over a new QSettings before reading. Setters write through
 * that store, and the tests go through reopen() before reading values back where persistence
 * matters. loadAll() gives the settings as an ordered list of name and value pairs, and some
 * checks address its entries by position.
 */
#include "core/settings/danmaku_settings.h"

#include "support/danmaku_test_env.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace noxa;
using noxa::test::DanmakuSettingsFixture;

using DanmakuSettingsTest = DanmakuSettingsFixture;

TEST_F(DanmakuSettingsTest, FreshStoreGivesDefaults) {
    const auto all = DanmakuSettings::loadAll();
    // Size and order both matter to these tests: positions 7, 8 and 17 are read further down as
    // font weight, duration and border size. An entry inserted before one of them shifts those
    // checks.
    ASSERT_EQ(all.size(), 31);
    const QStringList names = [&] {
        QStringList n;
        for (const auto &[k, v] : all)
            n << k;
        return n;
    }();
    EXPECT_EQ(names.first(), "enabled");
    EXPECT_EQ(names.last(), "blockSources");
    // This list has a getter of its own, checked below, but is left out of loadAll().
    EXPECT_FALSE(names.contains("manualSearchSources"));
    auto value = [&](const char *name) {
        for (const auto &[k, v] : all)
            if (k == QLatin1String(name))
                return v;
        // The fallback is a valid QVariant on purpose of the check on customApiUrl: that entry is
        // expected to be listed with an invalid value, and a name absent from the list would fail
        // there instead of passing as unset.
        return QVariant(QStringLiteral("missing"));
    };
    EXPECT_EQ(value("fontWeight").toLongLong(), 4);
    EXPECT_EQ(value("borderEnabled").toBool(), true);
    EXPECT_EQ(value("borderSize").toDouble(), 1.0);
    EXPECT_FALSE(value("customApiUrl").isValid());
    EXPECT_EQ(value("previewFilterKeywords").toStringList(), QStringList({"预告", "pv"}));
    EXPECT_EQ(value("danmakuSource").toString(), "local");
    EXPECT_EQ(value("autoRefreshInterval").toLongLong(), 60);
    EXPECT_DOUBLE_EQ(value("fontSize").toDouble(), 1.7);

    EXPECT_TRUE(DanmakuSettings::getEnabled());
    EXPECT_EQ(DanmakuSettings::getPriorityPlatform(), "auto");
    EXPECT_EQ(DanmakuSettings::getManualSearchSources().size(), 14);
    EXPECT_EQ(DanmakuSettings::getManualSearchSources().first(), "dandan");
    EXPECT_TRUE(DanmakuSettings::getBlockKeywords().isEmpty());
    // Checked after loadAll() and the getters have run, so a getter that stored its default would
    // leave a key here.
    EXPECT_TRUE(store->allKeys().isEmpty()) << "reading writes nothing";
}

TEST_F(DanmakuSettingsTest, SettersClampToTheirRanges) {
    // The arguments lie outside their ranges and end at the nearest bound: speed 3.0 becomes 2.0,
    // opacity 0.0 becomes 0.1, a refresh interval of 10 becomes 30.
    DanmakuSettings::setSpeed(3.0);
    DanmakuSettings::setOpacity(0.0);
    DanmakuSettings::setDuration(1.0);
    DanmakuSettings::setLineHeight(-1.0);
    DanmakuSettings::setArea(-0.5);
    DanmakuSettings::setFontSize(9);
    DanmakuSettings::setAutoRefreshInterval(10);
    DanmakuSettings::setOsdLineChartTime(0);
    DanmakuSettings::setFontWeight(12);
    DanmakuSettings::setChConvert(-1);
    DanmakuSettings::setBorderSize(4);
    reopen();
    EXPECT_EQ(DanmakuSettings::getSpeed(), 2.0);
    EXPECT_EQ(DanmakuSettings::getOpacity(), 0.1);
    EXPECT_EQ(DanmakuSettings::getDuration(), 2.0);
    EXPECT_EQ(DanmakuSettings::getLineHeight(), 0.0);
    EXPECT_EQ(DanmakuSettings::getArea(), 0.0);
    EXPECT_EQ(DanmakuSettings::getFontSize(), 2.0);
    EXPECT_EQ(DanmakuSettings::getAutoRefreshInterval(), 30);
    EXPECT_EQ(DanmakuSettings::getOsdLineChartTime(), 1);
    EXPECT_EQ(DanmakuSettings::getChConvert(), 0);
    // Entry 7 is the font weight: 12 was set and the upper bound is 9.
    EXPECT_EQ(DanmakuSettings::loadAll()[7].second.toLongLong(), 9);
    // Entry 17 is the border size, cut from 4 to 3.0.
    EXPECT_EQ(DanmakuSettings::loadAll()[17].second.toDouble(), 3.0);

    // The other end of two ranges: 900 becomes 300 and 5 becomes 2. The timeline offset has no
    // range, so a negative fraction comes back unchanged.
    DanmakuSettings::setAutoRefreshInterval(900);
    DanmakuSettings::setChConvert(5);
    DanmakuSettings::setTimelineOffset(-45.5);
    EXPECT_EQ(DanmakuSettings::getAutoRefreshInterval(), 300);
    EXPECT_EQ(DanmakuSettings::getChConvert(), 2);
    EXPECT_EQ(DanmakuSettings::getTimelineOffset(), -45.5);
}

TEST_F(DanmakuSettingsTest, CustomApiUrlIsRemovedByEmptyOrNone) {
    DanmakuSettings::setCustomApiUrl(QStringLiteral("http://x/"));
    EXPECT_EQ(DanmakuSettings::getCustomApiUrl(), QStringLiteral("http://x/"));
    // A null QString counts as empty. The key itself goes away, so no empty text is left behind to
    // be read as a URL.
    DanmakuSettings::setCustomApiUrl(QString());
    EXPECT_FALSE(DanmakuSettings::getCustomApiUrl());
    EXPECT_FALSE(store->contains("danmaku_custom_api_url"));
    // Stored again first, so that std::nullopt has a value to remove.
    DanmakuSettings::setCustomApiUrl(QStringLiteral("http://y"));
    DanmakuSettings::setCustomApiUrl(std::nullopt);
    EXPECT_FALSE(DanmakuSettings::getCustomApiUrl());
}

TEST_F(DanmakuSettingsTest, ListsSurviveAReopenInEveryLength) {
    // An empty list means different things for these two settings: the manual search sources fall
    // back to their defaults, while the preview filter stays empty, since filtering by no words is
    // a valid choice.
    DanmakuSettings::setManualSearchSources({});
    DanmakuSettings::setPreviewFilterKeywords({});
    DanmakuSettings::setBlockKeywords({QStringLiteral("剧透")});
    // INI files separate list items with commas, so "b,c" shows that a comma inside an item does
    // not split it into two.
    DanmakuSettings::setBlockSources({QStringLiteral("a"), QStringLiteral("b,c")});
    reopen();
    EXPECT_EQ(DanmakuSettings::getManualSearchSources(), DanmakuSettings::defaultManualSearchSources());
    EXPECT_EQ(DanmakuSettings::getPreviewFilterKeywords(), QStringList());
    EXPECT_EQ(DanmakuSettings::getBlockKeywords(), QStringList({"剧透"}));
    EXPECT_EQ(DanmakuSettings::getBlockSources(), QStringList({"a", "b,c"}));

    // The list stored before this was empty, and an empty list is respected. Resetting therefore
    // has to bring the default words back, and it leaves the key present in the store.
    DanmakuSettings::resetPreviewFilterKeywords();
    reopen();
    EXPECT_TRUE(store->contains("danmaku_preview_filter_keywords"));
    EXPECT_EQ(DanmakuSettings::getPreviewFilterKeywords(), QStringList({"预告", "pv"}));

    DanmakuSettings::setManualSearchSources({QStringLiteral("bilibili")});
    reopen();
    EXPECT_EQ(DanmakuSettings::getManualSearchSources(), QStringList({"bilibili"}));
}

TEST_F(DanmakuSettingsTest, ValuesOfTheWrongKindReadAsDefaults) {
    store->setValue("danmaku_enabled", "maybe");
    // QVariant alone converts "fast" to 0, which the range would then turn into some bound.
    // Getting the default 0.7 shows that a failed conversion is noticed before the value is used.
    store->setValue("danmaku_speed", "fast");
    store->setValue("danmaku_ch_convert", "two");
    reopen();
    EXPECT_TRUE(DanmakuSettings::getEnabled());
    EXPECT_EQ(DanmakuSettings::getSpeed(), 0.7);
    EXPECT_EQ(DanmakuSettings::getChConvert(), 0);

    // INI files hold booleans as the texts "true" and "false", so rejecting "maybe" must not
    // reject these.
    DanmakuSettings::setEnabled(false);
    DanmakuSettings::setBlockTop(true);
    reopen();
    EXPECT_FALSE(DanmakuSettings::getEnabled());
    EXPECT_TRUE(DanmakuSettings::getBlockTop());
}

// A file edited by hand or damaged: "danmaku_duration=0" once fetched every
// comment and drew none. What a setter clamps, the getter clamps too.
TEST_F(DanmakuSettingsTest, GettersClampWhatTheFileHolds) {
    {
        // Written as raw text because the setters would clamp the values on the way in. QSettings
        // reads keys under [General] without a group prefix, which is why they match the plain key
        // names. The block closes the file, so the bytes are on disk before it is parsed.
        QFile file(dir.filePath("settings.ini"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[General]\n"
                   "danmaku_duration=0\ndanmaku_speed=5\ndanmaku_opacity=-1\ndanmaku_font_size=0.01\n"
                   "danmaku_area=7\ndanmaku_line_height=-2\ndanmaku_border_size=99\ndanmaku_font_weight=0\n"
                   "danmaku_ch_convert=9\ndanmaku_osd_line_chart_time=0\ndanmaku_auto_refresh_interval=1\n"
                   "danmaku_timeline_offset=-3600\ndanmaku_source=other\n");
    }
    store = std::make_shared<QSettings>(dir.filePath("settings.ini"), QSettings::IniFormat);
    DanmakuSettings::setStore(store);
    // Read with the setter test, these give both ends of several ranges: font size 0.5 to 2.0,
    // area 0 to 1, font weight 1 to 9, refresh interval 30 to 300.
    EXPECT_EQ(DanmakuSettings::getDuration(), 2.0);
    EXPECT_EQ(DanmakuSettings::getSpeed(), 2.0);
    EXPECT_EQ(DanmakuSettings::getOpacity(), 0.1);
    EXPECT_EQ(DanmakuSettings::getFontSize(), 0.5);
    EXPECT_EQ(DanmakuSettings::getArea(), 1.0);
    EXPECT_EQ(DanmakuSettings::getLineHeight(), 0.0);
    EXPECT_EQ(DanmakuSettings::getBorderSize(), 3.0);
    EXPECT_EQ(DanmakuSettings::getFontWeight(), 1);
    EXPECT_EQ(DanmakuSettings::getChConvert(), 2);
    EXPECT_EQ(DanmakuSettings::getOsdLineChartTime(), 1);
    EXPECT_EQ(DanmakuSettings::getAutoRefreshInterval(), 30);
    // The list has to apply the same limits as the single getters, or the two ways of reading
    // would disagree about one file.
    const auto all = DanmakuSettings::loadAll();
    EXPECT_EQ(all[7].second.toLongLong(), 1) << "font weight, read only here";
    EXPECT_EQ(all[8].second.toDouble(), 2.0) << "duration";
    EXPECT_EQ(all[17].second.toDouble(), 3.0) << "border size, read only here";
    // Settings without a range keep what is stored.
    EXPECT_EQ(DanmakuSettings::getTimelineOffset(), -3600.0);
    EXPECT_EQ(DanmakuSettings::getDanmakuSource(), "other");
}
