/*
 * Reads, writes and removes per-site texts in the settings store, under keys made by key; without
 * a store, reading gives the fallback and writing does nothing.
 */
#include "core/danmu_api/utils/danmu_site_config.h"

#include "core/settings/danmaku_settings.h"

namespace noxa {

QString DanmuSiteConfig::key(const QString &source, const QString &role) {
    return QStringLiteral("danmu_site_") + source + QLatin1Char('_') + role;
}

QString DanmuSiteConfig::text(const QString &source, const QString &role, const QString &fallback) {
    const auto store = DanmakuSettings::store();
    const QVariant v = store ? store->value(key(source, role)) : QVariant();
    if (!v.isValid() || v.typeId() == QMetaType::QStringList)
        return fallback;
    // A value of blanks counts as unset, so storing one brings back the fallback, as clear does.
    const QString s = v.toString().trimmed();
    return s.isEmpty() ? fallback : s;
}

void DanmuSiteConfig::setText(const QString &source, const QString &role, const QString &value) {
    if (const auto store = DanmakuSettings::store())
        store->setValue(key(source, role), value);
}

void DanmuSiteConfig::clear(const QString &source, const QString &role) {
    if (const auto store = DanmakuSettings::store())
        store->remove(key(source, role));
}

} // namespace noxa
