/*
 * Follows a language choice from its stored code to the texts on screen. A code is parsed into an
 * optional locale, the locale is resolved to one of the language tables, and the notifier stores a
 * new choice before it publishes it. The later cases switch a running scope from language to
 * language and read translations through QCoreApplication. No locale at all means "auto", where
 * the system's languages decide. The scope has to be made before its locale notifier is used.
 */
#include "core/l10n/app_localizations.h"
#include "core/providers/locale_provider.h"
#include "support/app_fixture.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace noxa;

TEST(AppLocaleTest, ParsesStoredCodes) {
    struct Case {
        // The text in the settings, the locale it must parse to, and the code the notifier must
        // report. An empty text and "auto" both give no locale and report "auto".
        const char *stored;
        std::optional<AppLocale> locale;
        const char *code;
    };
    const Case cases[] = {
        {"", std::nullopt, "auto"},
        {"auto", std::nullopt, "auto"},
        {"ja", AppLocale{"ja", {}}, "ja"},
        {"zh_TW", AppLocale{"zh", "TW"}, "zh_TW"},
        // Three parts: the whole text is the language code, with no country.
        {"zh_Hant_TW", AppLocale{"zh_Hant_TW", {}}, "zh_Hant_TW"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        const auto locale = AppLocale::parse(QString::fromLatin1(c.stored));
        EXPECT_EQ(locale, c.locale);
        // A fixture for each case, so that a code stored by one does not reach the next.
        test::ScopeFixture fixture;
        // For the empty case nothing is written, which tests a missing key and not an empty value.
        if (*c.stored)
            fixture.settings->setValue("app_locale", c.stored);
        // Built after the value is stored, as on a start with a saved choice.
        LocaleNotifier notifier(fixture.settings);
        EXPECT_EQ(notifier.currentLocaleCode(), c.code);
    }
}

TEST(AppLocaleTest, TablesAreChosenByLanguageAlone) {
    // The country is dropped: zh with TW gets the same table as plain zh.
    EXPECT_EQ(AppLocalizations::lookupAppLocalizations({"zh", "TW"}), "zh");
    EXPECT_EQ(AppLocalizations::lookupAppLocalizations({"ko", {}}), "ko");
    try {
        AppLocalizations::lookupAppLocalizations({"fr", "FR"});
        // Reached only when the call above did not throw; without it a lookup that wrongly
        // succeeds would pass unnoticed.
        FAIL() << "an unsupported locale must fail";
    } catch (const UnsupportedLocaleError &e) {
        // The message joins language and country with an underscore.
        EXPECT_STREQ(e.what(), "AppLocalizations.delegate failed to load unsupported locale \"fr_FR\"");
    }
}

TEST(AppLocaleTest, UnsupportedOrAbsentLocaleFollowsTheSystemThenEnglish) {
    const QStringList german = {"de-DE"};
    // With no chosen locale the system's list decides, and region or script parts are ignored:
    // "ja-JP" gives "ja".
    EXPECT_EQ(AppLocalizations::resolveLanguage(std::nullopt, {"ja-JP", "en-US"}), "ja");
    EXPECT_EQ(AppLocalizations::resolveLanguage(std::nullopt, {"zh-Hant-TW"}), "zh");
    // German has no table, so English is the last resort.
    EXPECT_EQ(AppLocalizations::resolveLanguage(std::nullopt, german), "en");
    EXPECT_EQ(AppLocalizations::resolveLanguage(AppLocale{"ko", {}}, german), "ko");
    // A three-part code counts as one language name, so it does not match the "zh" table and ends
    // at English.
    EXPECT_EQ(AppLocalizations::resolveLanguage(AppLocale{"zh_Hant_TW", {}}, german), "en");
    // The system's "ja" is not used here: once a locale is chosen, even one without a table, the
    // result goes straight to English.
    EXPECT_EQ(AppLocalizations::resolveLanguage(AppLocale{"fr", {}}, {"ja"}), "en");
}

TEST(AppLocaleTest, SetLocaleStoresThenPublishes) {
    test::ScopeFixture fixture;
    LocaleNotifier notifier(fixture.settings);
    // The spy must be connected before the first change, or the count at the end would miss a
    // signal.
    QSignalSpy spy(&notifier, &LocaleNotifier::localeChanged);
    EXPECT_TRUE(notifier.setLocaleByCode("zh_TW"));
    EXPECT_EQ(fixture.settings->value("app_locale").toString(), "zh_TW");
    EXPECT_EQ(notifier.locale(), (AppLocale{"zh", "TW"}));
    EXPECT_EQ(notifier.language(), "zh");
    // "auto" is stored as a word of its own, while the locale in memory becomes empty.
    EXPECT_TRUE(notifier.setLocaleByCode("auto"));
    EXPECT_EQ(fixture.settings->value("app_locale").toString(), "auto");
    EXPECT_FALSE(notifier.locale());
    // One signal for each successful change, going back to "auto" included.
    EXPECT_EQ(spy.count(), 2);
}

TEST(AppLocaleTest, FailedWriteLeavesTheStateUnchanged) {
    test::ScopeFixture fixture;
    // A store whose file cannot be written: a folder stands where the file should be.
    const QString path = fixture.dir.filePath("blocked.ini");
    // Creates a folder under the very name the settings file would need, so the write fails
    // whatever rights the user running the test has.
    QDir().mkpath(path);
    auto blocked = std::make_shared<QSettings>(path, QSettings::IniFormat);
    LocaleNotifier notifier(blocked);
    EXPECT_FALSE(notifier.setLocaleByCode("ko"));
    // A failed write must not leave the new language active in memory while the store lacks it.
    EXPECT_EQ(notifier.currentLocaleCode(), "auto");
}

TEST(AppLocaleTest, SwitchingLanguageSwitchesTextsWithoutRestart) {
    test::ScopeFixture fixture;
    fixture.makeScope();
    // Translates at each call; a text fetched once would keep the language it was fetched in.
    auto text = [] { return QCoreApplication::translate("LoginPage", "Sign In"); };
    // Qt's standard controls (dialog buttons, text field menus) follow too.
    auto qtText = [] { return QCoreApplication::translate("QPlatformTheme", "Cancel"); };
    fixture.scope->locale()->setLocaleByCode("ko");
    EXPECT_EQ(text(), QString::fromUtf8("로그인"));
    EXPECT_EQ(qtText(), QString::fromUtf8("취소"));
    // The country does not pick a table of its own, so zh_TW shows the same 登录 as plain zh.
    fixture.scope->locale()->setLocaleByCode("zh_TW");
    EXPECT_EQ(text(), QString::fromUtf8("登录"));
    EXPECT_EQ(qtText(), QString::fromUtf8("取消"));
    fixture.scope->locale()->setLocaleByCode("ja");
    EXPECT_EQ(text(), QString::fromUtf8("サインイン"));
    EXPECT_EQ(qtText(), QString::fromUtf8("キャンセル"));
    // The English texts are the source texts themselves, so they appear only if the Japanese
    // translations are really taken out again.
    fixture.scope->locale()->setLocaleByCode("en");
    EXPECT_EQ(text(), "Sign In");
    EXPECT_EQ(qtText(), "Cancel");
}

// Counts read "1 item" and "2 items" in English (which has no table but its
// plural forms), and each language puts its own colon and question mark
// around a question: "Tip: Sign Out?", "提示：退出登录？", "알림: 로그아웃?".
TEST(AppLocaleTest, CountsAndQuestionsReadAsEachLanguageWritesThem) {
    test::ScopeFixture fixture;
    fixture.makeScope();
    // The number goes in as n, which both picks the plural form and replaces %n in the text.
    const auto count = [](const char *context, const char *text, int n) {
        return QCoreApplication::translate(context, text, nullptr, n);
    };
    // The frame and the words inside it are translated apart, so each language's colon and
    // question mark come from the frame alone.
    const auto question = [](const char *what) {
        return QCoreApplication::translate("UserSettings", "Tip: %1?")
            .arg(QCoreApplication::translate("UserSettings", what));
    };
    struct Case {
        // From here on the expected texts stand in the order in which the loop checks them;
        // history is read with 0 items, which must also take a proper plural form.
        const char *language;
        QString oneItem, twoItems, total, history, signOut, removeAvatar, deletePlayer, filter, everySecond;
    };
    const Case cases[] = {
        {"en", "1 item", "2 items", "Total 1 item", "0 items", "Tip: Sign Out?", "Tip: Remove Avatar?",
         "Tip: Delete mpv?",
         "1 keyword, 2 sources", "Count danmaku density every 1 second"},
        {"zh", QString::fromUtf8("1 条"), QString::fromUtf8("2 条"), QString::fromUtf8("共 1 项"), QString::fromUtf8("0 项"),
         QString::fromUtf8("提示：退出登录？"), QString::fromUtf8("提示：移除头像？"), QString::fromUtf8("提示：删除 mpv？"),
         QString::fromUtf8("1 个关键词，2 个来源"), QString::fromUtf8("每 1 秒统计一次弹幕密度")},
        {"ja", QString::fromUtf8("1 件"), QString::fromUtf8("2 件"), QString::fromUtf8("全 1 件"), QString::fromUtf8("0 件"),
         QString::fromUtf8("ヒント：サインアウト？"), QString::fromUtf8("ヒント：アバターを削除？"),
         QString::fromUtf8("ヒント：mpv を削除しますか？"), QString::fromUtf8("キーワード 1 件、ソース 2 件"),
         QString::fromUtf8("1 秒ごとに弾幕密度を集計")},
        {"ko", QString::fromUtf8("1개"), QString::fromUtf8("2개"), QString::fromUtf8("총 1개 항목"), QString::fromUtf8("0개 항목"),
         QString::fromUtf8("알림: 로그아웃?"), QString::fromUtf8("알림: 아바타 삭제?"),
         QString::fromUtf8("알림: mpv을(를) 삭제할까요?"), QString::fromUtf8("키워드 1개, 출처 2개"),
         QString::fromUtf8("1초마다 탄막 밀도 집계")},
    };
    // English last again: its plural forms lie under every other table.
    for (const Case &c : {cases[0], cases[1], cases[2], cases[3], cases[0]}) {
        SCOPED_TRACE(c.language);
        // An assertion, because after a failed switch each text below would be compared in the
        // wrong language.
        ASSERT_TRUE(fixture.scope->locale()->setLocaleByCode(QString::fromLatin1(c.language)));
        EXPECT_EQ(count("DanmakuPanel", "%n item(s)", 1), c.oneItem);
        EXPECT_EQ(count("DanmakuPanel", "%n item(s)", 2), c.twoItems);
        EXPECT_EQ(count("LibraryFilterBar", "Total %n item(s)", 1), c.total);
        EXPECT_EQ(count("ResumeHistoryPage", "%n item(s)", 0), c.history);
        EXPECT_EQ(question("Sign Out"), c.signOut);
        EXPECT_EQ(question("Remove Avatar"), c.removeAvatar);
        // Has a sentence of its own instead of the shared frame, since Japanese and Korean put the
        // verb after the name: "mpv を削除しますか？".
        EXPECT_EQ(QCoreApplication::translate("ExternalPlayerSettingsPage", "Tip: Delete %1?").arg(QStringLiteral("mpv")),
                  c.deletePlayer);
        // The third argument tells this "%1, %2" apart from other uses of the same source text.
        // Both counts are filled in by one arg call, each with its own plural form: 1 keyword, 2
        // sources.
        const QString filter = QCoreApplication::translate("noxa::DanmakuSettingsPageModel", "%1, %2", "keywords, sources")
                                   .arg(count("noxa::DanmakuSettingsPageModel", "%n keyword(s)", 1),
                                        count("noxa::DanmakuSettingsPageModel", "%n source(s)", 2));
        EXPECT_EQ(filter, c.filter);
        EXPECT_EQ(count("DanmakuSettingsPage", "Count danmaku density every %n second(s)", 1), c.everySecond);
    }
}
