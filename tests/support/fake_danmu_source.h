#pragma once

#include "core/danmu_api/sources/base_source.h"
#include "core/utils/clock.h"
#include "support/test_gate.h"

#include <QHash>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace noxa::test {

// A scripted source: answers from its tables, optionally after a delay or by
// throwing, and counts its calls.
class FakeDanmuSource : public BaseDanmuSource {
public:
    explicit FakeDanmuSource(QString name, std::shared_ptr<Clock> clock = Clock::system())
        : m_name(std::move(name)), m_clock(std::move(clock)) {}

    QString name() const override { return m_name; }

    QCoro::Task<std::vector<DanmuAnime>> search(QString keyword) override {
        ++searchCalls;
        searchedKeywords << keyword;
        if (flight) {
            ++flight->current;
            flight->most = std::max(flight->most, flight->current);
        }
        if (searchDelayMs > 0)
            co_await m_clock->delay(std::chrono::milliseconds(searchDelayMs));
        co_await m_gate.pass();
        if (flight)
            --flight->current;
        ++searchesDone;
        if (throwOnSearch)
            throw std::runtime_error("search broke");
        auto copy = shows; // co_return of a member would move it out
        co_return copy;
    }
    QCoro::Task<std::vector<DanmuEpisode>> getEpisodes(QString animeId) override {
        ++episodeCalls;
        co_return episodes.value(animeId);
    }
    QCoro::Task<std::vector<DanmuComment>> getDanmu(QString, ProgressCallback progress) override {
        if (progress)
            progress(1.0);
        auto copy = comments;
        co_return copy;
    }

    DanmuAnime show(const QString &id, const QString &title) {
        DanmuAnime a;
        a.id = id;
        a.title = title;
        a.source = m_name;
        return a;
    }
    void addShow(const DanmuAnime &a, const QStringList &episodeTitles) {
        shows.push_back(a);
        std::vector<DanmuEpisode> list;
        for (int i = 0; i < episodeTitles.size(); ++i)
            list.push_back(DanmuEpisode{a.id + QLatin1Char('-') + QString::number(i + 1), i + 1, episodeTitles[i], a.id, m_name});
        episodes.insert(a.id, list);
    }

    // Counts searches in flight across the sources that share it.
    struct Flight {
        int current = 0;
        int most = 0;
    };
    std::shared_ptr<Flight> flight;

    std::vector<DanmuAnime> shows;
    QHash<QString, std::vector<DanmuEpisode>> episodes;
    std::vector<DanmuComment> comments;
    int searchDelayMs = 0;
    bool throwOnSearch = false;
    int searchCalls = 0;
    // Searches through (a test ends with none in flight: a coroutine left
    // suspended when the process ends is a leak to the sanitized run).
    int searchesDone = 0;

    // Searches wait until the test lets them go: a site that does not answer
    // while the test looks, and answers before it ends.
    void hold() { m_gate.hold(); }
    void release() { m_gate.release(); }
    int episodeCalls = 0;
    QStringList searchedKeywords;

private:
    QString m_name;
    std::shared_ptr<Clock> m_clock;
    TestGate m_gate;
};

} // namespace noxa::test
