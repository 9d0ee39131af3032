#pragma once

#include <QLocale>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTranslator>

#include <memory>
#include <optional>
#include <stdexcept>

class QQmlEngine;

namespace noxa {

// A chosen interface language: a language code and an optional country code,
// as stored under "app_locale" ("zh", "zh_TW"). No value means "follow the
// system".
struct AppLocale {
    QString language;
    QString country;

    QString code() const { return country.isEmpty() ? language : language + QLatin1Char('_') + country; }
    bool operator==(const AppLocale &) const = default;

    // "auto", empty and absent give no locale; exactly one "_" splits language
    // and country; anything else is taken whole as the language code.
    static std::optional<AppLocale> parse(const QString &stored);
};

class UnsupportedLocaleError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The text tables. Every shown text is a Qt translation (qsTr / tr) whose
// source is the English wording; one .qm per language holds the others.
// "zh" serves every Chinese locale, zh_TW included.
class AppLocalizations {
public:
    // In matching order; English, first, is the fallback.
    static const QList<AppLocale> &supportedLocales();
    static bool isSupported(const QString &language);

    // The table (its language code) for a locale, chosen by language alone.
    // Throws UnsupportedLocaleError for any other language.
    static QString lookupAppLocalizations(const AppLocale &locale);

    // The table the interface uses: the chosen locale's language (English when
    // it has no table); with no choice, the first of the system's preferred
    // languages that has one, else English.
    static QString resolveLanguage(const std::optional<AppLocale> &chosen,
                                   const QStringList &systemLanguages = QLocale::system().uiLanguages());
};

// Tells, process-wide, that the text table was swapped. The engine's
// retranslate re-reads only the views' own texts; a text made in C++ that a
// view holds (a model's label role, a controller's list of tabs) is made again
// by its owner on `swapped`, which comes after the new table is in place.
class TextTables : public QObject {
    Q_OBJECT
public:
    static TextTables &instance();

signals:
    void swapped();

private:
    TextTables() = default;
};

// Installs the text table of the active language into the application and
// retranslates the QML engine, so a change shows without a restart.
class Translations : public QObject {
    Q_OBJECT

public:
    explicit Translations(QObject *parent = nullptr);
    ~Translations() override;

    void setEngine(QQmlEngine *engine);
    // Loads the table of `language` ("en" removes any: English is the source).
    bool apply(const QString &language);
    QString language() const { return m_language; }

private:
    std::unique_ptr<QTranslator> m_translator;
    std::unique_ptr<QTranslator> m_qtTranslator; // Qt's own standard controls
    QPointer<QQmlEngine> m_engine; // a test's window may go before the scope
    QString m_language;
};

} // namespace noxa
