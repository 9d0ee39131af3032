/*
 * Loads and stores one list of strings under a single settings key, accepting the different shapes
 * in which QSettings may hand the value back.
 */
#include "core/settings/search_history_store.h"

#include "core/settings/settings_writes.h"

namespace noxa {

QStringList SearchHistoryStore::get() const {
    if (!m_settings)
        return {};
    const QVariant value = m_settings->value(kKey);
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList();
    // An INI file gives a one-entry list back as a plain string.
    if (value.typeId() == QMetaType::QString)
        return {value.toString()};
    if (value.typeId() == QMetaType::QVariantList) {
        QStringList out;
        for (const QVariant &v : value.toList())
            if (v.typeId() == QMetaType::QString)
                out << v.toString();
        return out;
    }
    return {};
}

void SearchHistoryStore::save(const QStringList &entries) {
    if (!m_settings)
        return;
    m_settings->setValue(kKey, entries);
    // setValue alone reports no failure; syncing here makes a save that missed the file throw to
    // the caller.
    syncSettings(*m_settings);
}

} // namespace noxa
