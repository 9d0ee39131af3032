#pragma once

#include "core/l10n/app_localizations.h"

#include <QObject>
#include <QSettings>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace noxa {

// The user's interface language, stored under "app_locale". No locale means
// "follow the system language".
class LocaleNotifier : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by AppScope")
    Q_PROPERTY(QString currentLocaleCode READ currentLocaleCode NOTIFY localeChanged)
    Q_PROPERTY(QString language READ language NOTIFY localeChanged)

public:
    static constexpr auto kKey = "app_locale";

    explicit LocaleNotifier(std::shared_ptr<QSettings> settings, QObject *parent = nullptr);

    std::optional<AppLocale> locale() const { return m_locale; }
    // "auto" without a locale, else "language" or "language_COUNTRY".
    QString currentLocaleCode() const { return m_locale ? m_locale->code() : QStringLiteral("auto"); }
    // The text table in use: the chosen language or the system's, English by default.
    QString language() const { return AppLocalizations::resolveLanguage(m_locale); }

    // "auto" follows the system; "xx_YY" is language and country; any other
    // text is a bare language code. Returns false (state unchanged) when the
    // store cannot be written.
    Q_INVOKABLE bool setLocaleByCode(const QString &code);
    bool setLocale(const std::optional<AppLocale> &locale);

signals:
    // Sent just before `localeChanged`, for whoever swaps the text table: QML
    // bindings hear a property's signal before plain connections do, so a
    // table swapped on `localeChanged` would come after the bindings had
    // re-read their texts from the old one.
    void localeAboutToChange();
    void localeChanged();

private:
    std::shared_ptr<QSettings> m_settings;
    std::optional<AppLocale> m_locale;
};

} // namespace noxa
