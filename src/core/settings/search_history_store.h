#pragma once

#include <QSettings>
#include <QStringList>

#include <memory>

namespace noxa {

// The last submitted search queries, newest first, under "search_history".
class SearchHistoryStore {
public:
    static inline const QString kKey = QStringLiteral("search_history");

    explicit SearchHistoryStore(std::shared_ptr<QSettings> settings) : m_settings(std::move(settings)) {}

    // An absent key (or a value that is not a list of texts) reads as empty.
    QStringList get() const;
    // Throws SettingsWriteError when the file was not written.
    void save(const QStringList &entries);

private:
    std::shared_ptr<QSettings> m_settings;
};

} // namespace noxa
