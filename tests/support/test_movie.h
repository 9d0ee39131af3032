#pragma once

#include <QString>
#include <QStringList>

namespace noxa::test {

// Runs ffmpeg with `arguments` until it ends, for as long as a machine loaded
// many times over takes to encode (a film of two minutes is seconds of
// processor time, and beside other heavy work it may get a tenth of a core).
// True when it made `output`. When ffmpeg is there but fails, the running
// test fails with ffmpeg's own words: a test skipped as if ffmpeg were missing
// would pass unseen.
bool runFfmpeg(const QStringList &arguments, const QString &output);

// Makes a short real media file with ffmpeg (a moving test picture, a tone,
// a burnt-in clock) and returns its path; the file is made once per process
// and removed when the process ends. Returns an empty text when ffmpeg is
// missing or fails (see `runFfmpeg`).
QString makeTestMovie(int seconds = 30);

} // namespace noxa::test
