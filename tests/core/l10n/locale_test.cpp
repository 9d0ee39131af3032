#include "core/l10n/app_localizations.h"
#include "core/providers/locale_provider.h"
#include "support/app_fixture.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace noxa;

TEST(AppLocaleTest, ParsesStoredCodes) {
    struct Case {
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
        test::ScopeFixture fixture;
        if (*c.stored)
            fixture.settings->setValue("app_locale", c.stored);
        LocaleNotifier notifier(fixture.settings);
        EXPECT_EQ(notifier.currentLocaleCode(), c.code);
    }
}

TEST(AppLocaleTest, TablesAreChosenByLanguageAlone) {
    EXPECT_EQ(AppLocalizations::lookupAppLocalizations({"zh", "TW"}), "zh");
    EXPECT_EQ(AppLocalizations::lookupAppLocalizations({"ko", {}}), "ko");
    try {
        AppLocalizations::lookupAppLocalizations({"fr", "FR"});
        FAIL() << "an unsupported locale must fail";
    } catch (const UnsupportedLocaleError &e) {
        EXPECT_STREQ(e.what(), "AppLocalizations.delegate failed to load unsupported locale \"fr_FR\"");
    }
}

TEST(AppLocaleTest, UnsupportedOrAbsentLocaleFollowsTheSystemThenEnglish) {
    const QStringList german = {"de-DE"};
    EXPECT_EQ(AppLocalizations::resolveLanguage(std::nullopt, {"ja-JP", "en-US"}), "ja");
    EXPECT_EQ(AppLocalizations::resolveLanguage(std::nullopt, {"zh-Hant-TW"}), "zh");
    EXPECT_EQ(AppLocalizations::resolveLanguage(std::nullopt, german), "en");
    EXPECT_EQ(AppLocalizations::resolveLanguage(AppLocale{"ko", {}}, german), "ko");
    EXPECT_EQ(AppLocalizations::resolveLanguage(AppLocale{"zh_Hant_TW", {}}, german), "en");
    EXPECT_EQ(AppLocalizations::resolveLanguage(AppLocale{"fr", {}}, {"ja"}), "en");
}

TEST(AppLocaleTest, SetLocaleStoresThenPublishes) {
    test::ScopeFixture fixture;
    LocaleNotifier notifier(fixture.settings);
    QSignalSpy spy(&notifier, &LocaleNotifier::localeChanged);
    EXPECT_TRUE(notifier.setLocaleByCode("zh_TW"));
    EXPECT_EQ(fixture.settings->value("app_locale").toString(), "zh_TW");
    EXPECT_EQ(notifier.locale(), (AppLocale{"zh", "TW"}));
    EXPECT_EQ(notifier.language(), "zh");
    EXPECT_TRUE(notifier.setLocaleByCode("auto"));
    EXPECT_EQ(fixture.settings->value("app_locale").toString(), "auto");
    EXPECT_FALSE(notifier.locale());
    EXPECT_EQ(spy.count(), 2);
}

TEST(AppLocaleTest, FailedWriteLeavesTheStateUnchanged) {
    test::ScopeFixture fixture;
    // A store whose file cannot be written: a folder stands where the file should be.
    const QString path = fixture.dir.filePath("blocked.ini");
    QDir().mkpath(path);
    auto blocked = std::make_shared<QSettings>(path, QSettings::IniFormat);
    LocaleNotifier notifier(blocked);
    EXPECT_FALSE(notifier.setLocaleByCode("ko"));
    EXPECT_EQ(notifier.currentLocaleCode(), "auto");
}

TEST(AppLocaleTest, SwitchingLanguageSwitchesTextsWithoutRestart) {
    test::ScopeFixture fixture;
    fixture.makeScope();
    auto text = [] { return QCoreApplication::translate("LoginPage", "Sign In"); };
    // Qt's standard controls (dialog buttons, text field menus) follow too.
    auto qtText = [] { return QCoreApplication::translate("QPlatformTheme", "Cancel"); };
    fixture.scope->locale()->setLocaleByCode("ko");
    EXPECT_EQ(text(), QString::fromUtf8("로그인"));
    EXPECT_EQ(qtText(), QString::fromUtf8("취소"));
    fixture.scope->locale()->setLocaleByCode("zh_TW");
    EXPECT_EQ(text(), QString::fromUtf8("登录"));
    EXPECT_EQ(qtText(), QString::fromUtf8("取消"));
    fixture.scope->locale()->setLocaleByCode("ja");
    EXPECT_EQ(text(), QString::fromUtf8("サインイン"));
    EXPECT_EQ(qtText(), QString::fromUtf8("キャンセル"));
    fixture.scope->locale()->setLocaleByCode("en");
    EXPECT_EQ(text(), "Sign In");
    EXPECT_EQ(qtText(), "Cancel");
}
