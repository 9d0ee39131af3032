#include "support/test_movie.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <map>
#include <memory>

namespace noxa::test {

QString makeTestMovie(int seconds) {
    static std::unique_ptr<QTemporaryDir> dir;
    static std::map<int, QString> made;
    if (auto it = made.find(seconds); it != made.end())
        return it->second;
    if (QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty())
        return {};
    if (!dir)
        dir = std::make_unique<QTemporaryDir>();
    const QString path = dir->filePath(QStringLiteral("movie_%1s.mp4").arg(seconds));
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                  QStringLiteral("-y"), QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                  QStringLiteral("testsrc2=size=640x360:rate=25:duration=%1").arg(seconds), QStringLiteral("-f"),
                  QStringLiteral("lavfi"), QStringLiteral("-i"),
                  QStringLiteral("sine=frequency=440:duration=%1").arg(seconds), QStringLiteral("-c:v"),
                  QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("ultrafast"),
                  QStringLiteral("-g"), QStringLiteral("25"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
                  QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-movflags"),
                  QStringLiteral("+faststart"), path});
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0 || !QFileInfo::exists(path))
        return {};
    made[seconds] = path;
    return path;
}

} // namespace noxa::test
