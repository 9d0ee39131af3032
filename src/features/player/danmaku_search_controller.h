#pragma once

#include "core/utils/clock.h"
#include "core/api/unified_search_result.h"

#include <QCoroTask>
#include <QStringList>

#include <memory>
#include <stdexcept>
#include <vector>

namespace noxa {

class DanmuApiService;

// Raised when the manual search has no source ticked; carries the user text.
class DanmakuSearchError : public std::runtime_error {
public:
    explicit DanmakuSearchError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// The in-player panel's manual search: the comment service and the ticked
// sites at once, one flat list of shows with their episodes.
class DanmakuSearchController {
public:
    explicit DanmakuSearchController(std::shared_ptr<DanmuApiService> registry,
                                     std::shared_ptr<Clock> clock = Clock::system());

    static constexpr std::chrono::milliseconds kSearchTimeout{8000};
    static constexpr std::chrono::milliseconds kEpisodesTimeout{5000};

    QCoro::Task<std::vector<UnifiedSearchResult>> search(QString keyword);

private:
    QCoro::Task<> searchDandanPlay(QString keyword, std::shared_ptr<std::vector<UnifiedSearchResult>> out);
    QCoro::Task<> searchLocalSources(QString keyword, std::shared_ptr<std::vector<UnifiedSearchResult>> out,
                                     QStringList ids);

    std::shared_ptr<DanmuApiService> m_registry;
    std::shared_ptr<Clock> m_clock;
};

} // namespace noxa
