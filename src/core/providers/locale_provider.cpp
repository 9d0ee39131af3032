/*
 * Keeps the interface language in step with the settings store. The constructor parses the stored
 * code; later choices pass through setLocale, which writes first and announces the change only
 * after the write succeeded.
 */
#include "core/providers/locale_provider.h"

namespace noxa {

LocaleNotifier::LocaleNotifier(std::shared_ptr<QSettings> settings, QObject *parent)
    : QObject(parent), m_settings(std::move(settings)),
      m_locale(AppLocale::parse(m_settings->value(QLatin1String(kKey)).toString())) {}

bool LocaleNotifier::setLocaleByCode(const QString &code) {
    if (code == QLatin1String("auto"))
        return setLocale(std::nullopt);
    // "zh_CN" gives language and country; "zh", or a code with two underscores, is kept whole as
    // the language.
    const auto parts = code.split(QLatin1Char('_'));
    return setLocale(parts.size() == 2 ? AppLocale{parts[0], parts[1]} : AppLocale{code, {}});
}

bool LocaleNotifier::setLocale(const std::optional<AppLocale> &locale) {
    m_settings->setValue(QLatin1String(kKey), locale ? locale->code() : QStringLiteral("auto"));
    // Writes at once, so that the status checked below covers this change.
    m_settings->sync();
    // The state follows the store: a failed write changes nothing.
    if (m_settings->status() != QSettings::NoError)
        return false;
    m_locale = locale;
    emit localeAboutToChange();
    emit localeChanged();
    return true;
}

} // namespace noxa
