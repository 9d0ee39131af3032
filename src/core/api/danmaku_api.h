#pragma once

#include "core/api/danmaku_model.h"
#include "core/api/danmaku_search_response.h"

#include <QCoroTask>

#include <optional>
#include <vector>

namespace noxa {

class DanmuHttpClient;

// Client of the comment service: episode search by title and the comments of
// an episode. Neither call throws: a failed search answers `success` false,
// failed comments an empty list, each with one warning line.
class DanmakuApi {
public:
    DanmakuApi() = delete;

    // The custom address from the settings (http or https only, trailing "/"
    // removed), else the API root; a relay set in the settings is put in front
    // of the root as relay + "/cors/" + root.
    static QString baseUrl();
    static QString defaultBaseUrl();

    static QCoro::Task<DanmakuSearchResponse> searchEpisodes(QString anime, std::optional<qint64> episode = std::nullopt);
    static QCoro::Task<std::vector<Danmaku>> getComments(qint64 episodeId, qint64 chConvert);

    // Reads the "comments" list of a comment answer, leaving out the comments
    // that cannot be read; throws on an answer that is not JSON.
    static std::vector<Danmaku> parseComments(const QByteArray &body);

    static DanmuHttpClient &http();
};

} // namespace noxa
