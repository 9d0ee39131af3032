#pragma once

#include <QString>

namespace noxa::test {

// Makes a short real media file with ffmpeg (a moving test picture, a tone,
// a burnt-in clock) and returns its path; the file is made once per process
// and removed when the process ends. Returns an empty text when ffmpeg is
// missing or fails.
QString makeTestMovie(int seconds = 30);

} // namespace noxa::test
