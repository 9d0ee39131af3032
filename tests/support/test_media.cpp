/*
 * Makes one sample video with ffmpeg and hands the same path to every later caller in the process.
 * The subtitle text is written to a file first, because ffmpeg takes it as its fourth input beside
 * the generated picture and the two tones.
 */
#include "support/test_media.h"

#include "support/test_movie.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace noxa::testing {

QString testMediaFile() {
    static QTemporaryDir dir;
    static QString path;
    // The path is set only after ffmpeg succeeded, so a failed attempt is tried again on the next
    // call.
    if (!path.isEmpty())
        return path;
    if (!dir.isValid())
        return {};
    const QString srt = dir.filePath(QStringLiteral("subs.srt"));
    QFile f(srt);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    // The two cues meet at 6 s and together span the 12 s of video, leaving no stretch without a
    // subtitle.
    f.write("1\n00:00:00,000 --> 00:00:06,000\nHello subtitle\n\n2\n00:00:06,000 --> 00:00:12,000\nSecond line\n");
    f.close();
    const QString out = dir.filePath(QStringLiteral("sample.mkv"));
    // The order of the -map options fixes the track numbers that the language, title and default
    // settings refer to.
    if (!noxa::test::runFfmpeg({"-hide_banner", "-loglevel", "error", "-y",
                                "-f", "lavfi", "-i", "testsrc=size=320x240:rate=25:duration=12",
                                "-f", "lavfi", "-i", "sine=frequency=440:duration=12",
                                "-f", "lavfi", "-i", "sine=frequency=880:duration=12",
                                "-i", srt,
                                "-map", "0:v", "-map", "1:a", "-map", "2:a", "-map", "3:s",
                                "-c:v", "libx264", "-preset", "ultrafast", "-g", "25",
                                "-c:a", "aac", "-b:a", "64k", "-c:s", "srt",
                                "-metadata:s:a:0", "language=eng", "-metadata:s:a:0", "title=English",
                                "-metadata:s:a:1", "language=jpn", "-metadata:s:a:1", "title=Japanese",
                                "-metadata:s:s:0", "language=eng",
                                "-disposition:a:0", "default", "-disposition:a:1", "0",
                                out}, out))
        return {};
    path = out;
    return path;
}

} // namespace noxa::testing
