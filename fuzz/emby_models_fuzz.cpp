// Run with scripts/fuzz.sh emby_models.
// Feeds arbitrary bytes to the server model readers. A read may fail only
// with JsonTypeError; any other exception, crash or sanitizer report is a bug.
#include "core/api/models/account_models.h"
#include "core/api/models/image_models.h"
#include "core/api/models/item_models.h"
#include "core/api/models/playback_models.h"
#include "core/api/models/series_models.h"
#include "core/logging/app_logger.h"
#include "core/utils/duration_format.h"

#include <cstddef>
#include <cstdint>

using namespace noxa;

namespace {

// Gives every reader its own catch. A JsonTypeError ends just the lambda that raised it, so the
// readers after it still run on the same value. Other exceptions pass through to libFuzzer, which
// reports them as a crash.
template <typename F>
void tryRead(F &&read) {
    try {
        read();
    } catch (const JsonTypeError &) {
        // the documented failure of a wrong type
    }
}

// Runs one JSON value through the whole set of readers, whatever kind of item it really describes.
// Results are dropped; the derived calls, such as toJson or age, are made because they work on
// fields the reader accepted but did not necessarily check for range.
void readAll(const Json &v) {
    const Json &o = asObject(v);
    tryRead([&] {
        const MediaItem m = MediaItem::fromJson(o);
        (void)m.toJson().dump();
        (void)m.actors();
        (void)formatRemainingTimeFromItem(QStringLiteral("en"), m);
        if (m.chapters)
            for (const auto &c : *m.chapters)
                (void)c.formattedStartTime();
        // Both formatters get whatever number the input held. The second takes it divided down:
        // 72000000000 is passed on as 120.
        if (m.runTimeTicks) {
            (void)formatTicks(*m.runTimeTicks);
            (void)formatRuntime(*m.runTimeTicks / 600000000);
        }
    });
    tryRead([&] { (void)ItemsResult::fromJson(o); });
    tryRead([&] { (void)MediaLibrary::fromJson(o); });
    tryRead([&] {
        const Episode e = Episode::fromJson(o);
        (void)e.toMediaItem();
        (void)e.formattedPremiereDate();
        (void)formatRemainingTimeFromEpisode(QStringLiteral("zh"), e);
    });
    tryRead([&] { (void)Season::fromJson(o); });
    tryRead([&] {
        const PersonDetail p = PersonDetail::fromJson(o);
        (void)p.age();
        (void)p.formattedBirthDate();
    });
    tryRead([&] {
        const PlaybackInfo info = PlaybackInfo::fromJson(o);
        for (const auto &s : info.mediaSources) {
            (void)s.getHttpHeaders();
            (void)s.subtitleStreams();
        }
    });
    tryRead([&] { (void)MediaSource::fromJson(o); });
    tryRead([&] { (void)MediaStream::fromJson(o); });
    tryRead([&] { (void)RemoteSearchResult::fromJson(o, 0).toJson().dump(); });
    tryRead([&] { (void)RemoteImageInfo::fromJson(o); });
    tryRead([&] { (void)ItemImageInfo::fromJson(o); });
    tryRead([&] { (void)AuthResult::fromJson(o); });
    tryRead([&] { (void)PublicUser::fromJson(o); });
    tryRead([&] { (void)PublicSystemInfo::fromJson(o); });
}

} // namespace

// libFuzzer calls this once, before the first input. The sink drops log messages, so a reader that
// logs bad input does not slow the run or flood its output.
extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    AppLogger::setOutputForTesting([](const QString &) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // Bodies reach the readers only through the guarded parse, as in the client.
    Json v;
    try {
        v = json::parseGuarded(reinterpret_cast<const char *>(data), reinterpret_cast<const char *>(data) + size);
    } catch (const JsonParseError &) {
        return 0;
    }
    // The whole value goes first, then its direct children. For [{"a":1},2] that makes three
    // calls: the array, the object and the 2. Deeper values are reached only through the readers
    // themselves.
    readAll(v);
    if (v.is_array())
        for (const Json &e : v)
            readAll(e);
    if (v.is_object())
        for (auto it = v.begin(); it != v.end(); ++it)
            readAll(it.value());
    return 0;
}
