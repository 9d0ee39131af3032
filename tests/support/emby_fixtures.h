#pragma once

// Fixture records of the stand-in server's library: one user with a password
// and one without, two library views, films, one series with two seasons of
// three episodes, people and playback information with a served stream.

#include "support/emby_fixture_items.h"

#include <QByteArray>
#include <QString>

namespace noxa::test::fixtures {

inline constexpr const char *kUserId = "user-1";
inline constexpr const char *kUserName = "alice";
inline constexpr const char *kPassword = "secret";
inline constexpr const char *kToken = "test-token";
inline constexpr const char *kServerId = "srv-1";
inline constexpr const char *kSeriesId = "series-1";
inline constexpr int kMovieCount = 30;

Json publicSystemInfo();
Json publicUsers();
Json authResult();
Json views();
Json series();
Json seasons();
Json episodes(const QString &seasonId = {}); // both seasons when empty
Json episode(int season, int number);
Json person();
Json playbackInfo(const QString &itemId);
Json userRecord();
Json displayPreferences();
// Bytes of a tiny file served as every stream (a real file can replace it).
QByteArray streamBytes();
// A 1×1 PNG served for every image.
QByteArray pngBytes();
// A chapter's picture: its own colour for each chapter index, as a server
// finds a chapter image by its index (an address without one means index 0).
QByteArray chapterPngBytes(int index);

} // namespace noxa::test::fixtures
