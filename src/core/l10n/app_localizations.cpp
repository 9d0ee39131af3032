#include "core/l10n/app_localizations.h"

#include <QLibraryInfo>

#include "core/logging/app_logger.h"

#include <QCoreApplication>
#include <QQmlEngine>

namespace noxa {

std::optional<AppLocale> AppLocale::parse(const QString &stored) {
    if (stored.isEmpty() || stored == QLatin1String("auto"))
        return std::nullopt;
    const auto parts = stored.split(QLatin1Char('_'));
    if (parts.size() == 2)
        return AppLocale{parts[0], parts[1]};
    return AppLocale{stored, {}};
}

const QList<AppLocale> &AppLocalizations::supportedLocales() {
    static const QList<AppLocale> locales = {
        {QStringLiteral("en"), {}}, {QStringLiteral("zh"), {}}, {QStringLiteral("zh"), QStringLiteral("TW")},
        {QStringLiteral("ja"), {}}, {QStringLiteral("ko"), {}}};
    return locales;
}

bool AppLocalizations::isSupported(const QString &language) {
    return language == QLatin1String("en") || language == QLatin1String("ja") || language == QLatin1String("ko") ||
           language == QLatin1String("zh");
}

QString AppLocalizations::lookupAppLocalizations(const AppLocale &locale) {
    if (!isSupported(locale.language))
        throw UnsupportedLocaleError(
            QStringLiteral("AppLocalizations.delegate failed to load unsupported locale \"%1\"")
                .arg(locale.code())
                .toStdString());
    return locale.language;
}

QString AppLocalizations::resolveLanguage(const std::optional<AppLocale> &chosen, const QStringList &systemLanguages) {
    // A chosen locale is the only preference; the system's languages count
    // only when the user follows the system.
    if (chosen)
        return isSupported(chosen->language) ? chosen->language : QStringLiteral("en");
    for (const auto &tag : systemLanguages) {
        const QString language = tag.section(QLatin1Char('-'), 0, 0).section(QLatin1Char('_'), 0, 0).toLower();
        if (isSupported(language))
            return language;
    }
    return QStringLiteral("en");
}

TextTables &TextTables::instance() {
    static TextTables *tables = new TextTables; // never destroyed: it outlives whatever listens
    return *tables;
}

Translations::Translations(QObject *parent) : QObject(parent) {}

void Translations::setEngine(QQmlEngine *engine) { m_engine = engine; }

Translations::~Translations() {
    if (m_translator)
        QCoreApplication::removeTranslator(m_translator.get());
    if (m_qtTranslator)
        QCoreApplication::removeTranslator(m_qtTranslator.get());
}

namespace {
// English is the source of every text, yet "%n item(s)" reads "1 item" and
// "2 items" only through a table: this one holds the plural forms alone.
// Installed as the application starts, before any language's table, it lies
// under each of them, which answer first.
void installEnglishPlurals() {
    auto *plurals = new QTranslator(QCoreApplication::instance());
    if (plurals->load(QStringLiteral(":/i18n/noxa_en.qm")))
        QCoreApplication::installTranslator(plurals);
    else
        qWarning("Missing the English plural table");
}

// Qt's own tables (standard buttons, text field menus, dialogs): "qt_<lang>"
// pulls in the base and Quick tables. Chinese is served by the mainland table.
std::unique_ptr<QTranslator> qtTranslator(const QString &language) {
    const QString name = language == QLatin1String("zh") ? QStringLiteral("zh_CN") : language;
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QStringLiteral("qt_") + name, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return nullptr;
    return translator;
}
} // namespace

bool Translations::apply(const QString &language) {
    if (language == m_language)
        return true;
    if (m_translator) {
        QCoreApplication::removeTranslator(m_translator.get());
        m_translator.reset();
    }
    if (m_qtTranslator) {
        QCoreApplication::removeTranslator(m_qtTranslator.get());
        m_qtTranslator.reset();
    }
    bool ok = true;
    if (language != QLatin1String("en")) {
        if ((m_qtTranslator = qtTranslator(language)))
            QCoreApplication::installTranslator(m_qtTranslator.get());
        else
            AppLogger::ui().info(QStringLiteral("No Qt text table for language %1").arg(language));
        auto translator = std::make_unique<QTranslator>();
        ok = translator->load(QStringLiteral(":/i18n/noxa_%1.qm").arg(language));
        if (ok) {
            QCoreApplication::installTranslator(translator.get());
            m_translator = std::move(translator);
        } else {
            AppLogger::ui().warning(QStringLiteral("Missing text table for language %1").arg(language));
        }
    }
    m_language = language;
    if (m_engine)
        m_engine->retranslate();
    emit TextTables::instance().swapped();
    return ok;
}

Q_COREAPP_STARTUP_FUNCTION(installEnglishPlurals)

} // namespace noxa
