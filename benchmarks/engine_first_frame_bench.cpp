// Time to the first decoded frame of one HTTP stream, opened by our engine
// class and by the mpv command-line player, side by side in one run.
//
//   build/benchmarks/engine_first_frame_bench
//
// The stream is a 20 s H.264/AAC Matroska file made with ffmpeg and served
// with Range support from a local HTTP server on 127.0.0.1.

#include "features/player/mpv_engine.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <QCoroTask>

namespace {

// Serves one file over HTTP/1.1 with byte ranges, one request per connection.
class FileServer : public QObject {
public:
    explicit FileServer(QByteArray data) : m_data(std::move(data)) {
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = m_server.nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, s, [this, s] { serve(s); });
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/Videos/1/stream").arg(m_server.serverPort()); }

private:
    void serve(QTcpSocket *s) {
        QByteArray &buf = m_buffers[s];
        buf += s->readAll();
        const qsizetype end = buf.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QByteArray head = buf.left(end);
        buf.remove(0, end + 4);
        qint64 from = 0, to = m_data.size() - 1;
        bool ranged = false;
        for (const QByteArray &line : head.split('\n')) {
            if (line.toLower().startsWith("range: bytes=")) {
                const QByteArray stamp = line.mid(13).trimmed();
                const QList<QByteArray> parts = stamp.split('-');
                from = parts.value(0).toLongLong();
                if (parts.size() > 1 && !parts[1].isEmpty())
                    to = std::min<qint64>(parts[1].toLongLong(), to);
                ranged = true;
            }
        }
        const bool head_only = head.startsWith("HEAD");
        QByteArray out = ranged ? "HTTP/1.1 206 Partial Content\r\n" : "HTTP/1.1 200 OK\r\n";
        out += "Content-Type: video/x-matroska\r\nAccept-Ranges: bytes\r\nConnection: close\r\n";
        out += "Content-Length: " + QByteArray::number(to - from + 1) + "\r\n";
        if (ranged)
            out += "Content-Range: bytes " + QByteArray::number(from) + "-" + QByteArray::number(to) + "/" +
                   QByteArray::number(m_data.size()) + "\r\n";
        out += "\r\n";
        s->write(out);
        if (!head_only)
            s->write(m_data.mid(from, to - from + 1));
        s->disconnectFromHost();
        m_buffers.remove(s);
    }

    QTcpServer m_server;
    QByteArray m_data;
    QHash<QTcpSocket *, QByteArray> m_buffers;
};

QTemporaryDir g_dir;
FileServer *g_server = nullptr;

bool makeMedia(const QString &path) {
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                  "testsrc=size=1280x720:rate=25:duration=20", "-f", "lavfi", "-i", "sine=frequency=440:duration=20",
                  "-c:v", "libx264", "-preset", "ultrafast", "-g", "50", "-c:a", "aac", path});
    return ffmpeg.waitForFinished(120000) && ffmpeg.exitCode() == 0;
}

void BM_NoxaEngineFirstFrame(benchmark::State &state) {
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        noxa::MpvEngine engine(noxa::MpvEngine::Config{QStringLiteral("null"), QStringLiteral("null")});
        QEventLoop loop;
        bool failed = false;
        QObject::connect(&engine, &noxa::MpvEngine::playbackRestarted, &loop, &QEventLoop::quit);
        const noxa::HttpHeaders headers{{QStringLiteral("User-Agent"), QStringLiteral("NOXaPlayer/1.0")}};
        const QString url = g_server->url();
        auto open = [&]() -> QCoro::Task<> {
            try {
                co_await engine.open(url, headers);
            } catch (const std::exception &) {
                failed = true;
                loop.quit();
            }
        };
        auto task = open();
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        loop.exec();
        const double seconds = timer.nsecsElapsed() / 1e9;
        if (failed) {
            state.SkipWithError("open failed");
            return;
        }
        state.SetIterationTime(seconds);
    }
}

void BM_MpvCommandLineFirstFrame(benchmark::State &state) {
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        QProcess mpv;
        mpv.setProcessChannelMode(QProcess::MergedChannels);
        // The player's own "playback restart complete" line is the moment
        // libmpv reports to us as its playback restart: the first frame is out.
        QEventLoop loop;
        qint64 firstFrameNs = -1;
        QByteArray output;
        QObject::connect(&mpv, &QProcess::readyRead, &loop, [&] {
            output += mpv.readAll();
            if (firstFrameNs < 0 && output.contains("playback restart complete")) {
                firstFrameNs = timer.nsecsElapsed();
                loop.quit();
            }
        });
        QObject::connect(&mpv, &QProcess::finished, &loop, &QEventLoop::quit);
        mpv.start(QStringLiteral("mpv"), {"--no-config", "--vo=null", "--ao=null", "--msg-level=all=no,cplayer=v",
                                          "--user-agent=NOXaPlayer/1.0", g_server->url()});
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        loop.exec();
        mpv.kill();
        mpv.waitForFinished(5000);
        if (firstFrameNs < 0) {
            state.SkipWithError("mpv showed no frame");
            return;
        }
        state.SetIterationTime(firstFrameNs / 1e9);
    }
}

BENCHMARK(BM_NoxaEngineFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_MpvCommandLineFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QString path = g_dir.filePath(QStringLiteral("bench.mkv"));
    if (!makeMedia(path)) {
        fprintf(stderr, "ffmpeg could not make the benchmark file\n");
        return 1;
    }
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    FileServer server(f.readAll());
    g_server = &server;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
