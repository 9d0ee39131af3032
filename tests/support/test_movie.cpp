/*
 * Runs ffmpeg for tests and makes movies of a requested length with it. A run counts as good only
 * if the process ended normally with code 0 and the output file exists; other runs are reported
 * with the reason. Finished movies are remembered by length and share one temporary directory that
 * lasts as long as the process.
 */
#include "support/test_movie.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>

namespace noxa::test {

bool runFfmpeg(const QStringList &arguments, const QString &output) {
    // A machine without ffmpeg gets a plain false and no reported failure, which leaves the caller
    // to decide what that means.
    if (QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty())
        return false;
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), arguments);
    // Blocks the calling thread until ffmpeg ends or the limit passes.
    const bool ended = ffmpeg.waitForFinished(int(std::chrono::milliseconds(std::chrono::minutes(10)).count()));
    if (ended && ffmpeg.exitStatus() == QProcess::NormalExit && ffmpeg.exitCode() == 0 && QFileInfo::exists(output))
        return true;
    const QString why = ended ? QStringLiteral("ffmpeg ended with %1: %2")
                                    .arg(ffmpeg.exitCode())
                                    .arg(QString::fromLocal8Bit(ffmpeg.readAllStandardError()).trimmed())
                              : QStringLiteral("ffmpeg did not end within 10 minutes");
    if (!ended)
        ffmpeg.kill();
    // Outside a running test there is none to pin the failure on, so it goes to the log.
    if (::testing::UnitTest::GetInstance()->current_test_info())
        ADD_FAILURE() << "making " << output.toStdString() << ": " << why.toStdString();
    else
        qWarning("making %s: %s", qPrintable(output), qPrintable(why));
    return false;
}

QString makeTestMovie(int seconds) {
    static std::unique_ptr<QTemporaryDir> dir;
    static std::map<int, QString> made;
    if (auto it = made.find(seconds); it != made.end())
        return it->second;
    if (QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty())
        return {};
    if (!dir)
        dir = std::make_unique<QTemporaryDir>();
    // The length is part of the name, so movies of different lengths sit side by side: 5 gives
    // "movie_5s.mp4".
    const QString path = dir->filePath(QStringLiteral("movie_%1s.mp4").arg(seconds));
    // Picture and tone get the same length, and a key frame at least every 25 frames means one per
    // second at this rate.
    if (!runFfmpeg({QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                    QStringLiteral("-y"), QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                    QStringLiteral("testsrc2=size=640x360:rate=25:duration=%1").arg(seconds), QStringLiteral("-f"),
                    QStringLiteral("lavfi"), QStringLiteral("-i"),
                    QStringLiteral("sine=frequency=440:duration=%1").arg(seconds), QStringLiteral("-c:v"),
                    QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("ultrafast"),
                    QStringLiteral("-g"), QStringLiteral("25"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
                    QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-movflags"),
                    QStringLiteral("+faststart"), path},
                   path))
        return {};
    // Only a finished movie is remembered; after a failure the next call runs ffmpeg again.
    made[seconds] = path;
    return path;
}

} // namespace noxa::test
