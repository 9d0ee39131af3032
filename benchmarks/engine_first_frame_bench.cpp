// Time to the first decoded frame of one HTTP stream: our engine class beside
// libmpv used directly in the same process with the same options, interleaved
// over many rounds. The mpv command-line player is timed too, but only as what
// it is: process start-up plus the same open, not a like-for-like reference.
//
//   build/benchmarks/engine_first_frame_bench [rounds]
//
// The stream is a 20 s H.264/AAC Matroska file made with ffmpeg and served
// with Range support from a local HTTP server on 127.0.0.1.

#include "core/mpv/libmpv.h"
#include "features/player/mpv_engine.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QSemaphore>
#include <QTcpServer>
#include <QThread>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <vector>

#include <QCoroTask>

namespace {

// Serves one file over HTTP/1.1 with byte ranges, one request per connection.
class FileServer : public QObject {
public:
    explicit FileServer(QByteArray data) : m_data(std::move(data)) {
        // Port 0 lets the system pick a free port, which url() then reads back from the server.
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // One signal may stand for several waiting connections, so the queue is emptied each
            // time.
            while (QTcpSocket *s = m_server.nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, s, [this, s] { serve(s); });
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/Videos/1/stream").arg(m_server.serverPort()); }

private:
    void serve(QTcpSocket *s) {
        // A request head may arrive in pieces. Each socket collects its own bytes, and serve
        // returns without an answer until the blank line that ends the head is there.
        QByteArray &buf = m_buffers[s];
        buf += s->readAll();
        const qsizetype end = buf.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QByteArray head = buf.left(end);
        buf.remove(0, end + 4);
        // Both ends are inclusive, as in the HTTP range header, and start out covering the whole
        // file.
        qint64 from = 0, to = m_data.size() - 1;
        bool ranged = false;
        for (const QByteArray &line : head.split('\n')) {
            if (line.toLower().startsWith("range: bytes=")) {
                // 13 is the length of "range: bytes=". Trimming removes the '\r' left over from
                // splitting at '\n'.
                const QByteArray stamp = line.mid(13).trimmed();
                const QList<QByteArray> parts = stamp.split('-');
                from = parts.value(0).toLongLong();
                // "1000-" has an empty second part and runs to the last byte. "0-99" ends at 99,
                // and an end beyond the file is cut back to its last byte.
                if (parts.size() > 1 && !parts[1].isEmpty())
                    to = std::min<qint64>(parts[1].toLongLong(), to);
                ranged = true;
            }
        }
        const bool head_only = head.startsWith("HEAD");
        QByteArray out = ranged ? "HTTP/1.1 206 Partial Content\r\n" : "HTTP/1.1 200 OK\r\n";
        out += "Content-Type: video/x-matroska\r\nAccept-Ranges: bytes\r\nConnection: close\r\n";
        // One is added because both ends count: 0-99 is 100 bytes.
        out += "Content-Length: " + QByteArray::number(to - from + 1) + "\r\n";
        if (ranged)
            out += "Content-Range: bytes " + QByteArray::number(from) + "-" + QByteArray::number(to) + "/" +
                   QByteArray::number(m_data.size()) + "\r\n";
        out += "\r\n";
        s->write(out);
        if (!head_only)
            s->write(m_data.mid(from, to - from + 1));
        // Qt sends the bytes still waiting to be written before it closes the connection. The
        // buffer entry goes last, as buf refers to it.
        s->disconnectFromHost();
        m_buffers.remove(s);
    }

    QTcpServer m_server;
    QByteArray m_data;
    QHash<QTcpSocket *, QByteArray> m_buffers;
};

// Being global, the directory and the media file in it last until the program exits, and are then
// removed.
QTemporaryDir g_dir;

// The server answers from a thread of its own: the direct libmpv run waits
// on libmpv's event queue, not on Qt's event loop.
class ServerThread : public QThread {
public:
    explicit ServerThread(QByteArray data) : m_data(std::move(data)) {}
    QString url() {
        // Waits until run() has stored the address, then hands the permit back so that a later
        // call passes as well.
        m_ready.acquire();
        m_ready.release();
        return m_url;
    }

protected:
    void run() override {
        // Built inside run() so that the server and its sockets belong to this thread and are
        // handled by its event loop.
        FileServer server(m_data);
        m_url = server.url();
        // Released only after m_url is written, so a caller that gets past acquire sees the
        // finished address.
        m_ready.release();
        exec();
    }

private:
    QByteArray m_data;
    QString m_url;
    QSemaphore m_ready;
};

QString g_url;

bool makeMedia(const QString &path) {
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                  "testsrc=size=1280x720:rate=25:duration=20", "-f", "lavfi", "-i", "sine=frequency=440:duration=20",
                  "-c:v", "libx264", "-preset", "ultrafast", "-g", "50", "-c:a", "aac", path});
    // False if ffmpeg cannot be started, takes over two minutes or exits with an error.
    return ffmpeg.waitForFinished(120000) && ffmpeg.exitCode() == 0;
}

const noxa::HttpHeaders kHeaders{{QStringLiteral("User-Agent"), QStringLiteral("NOXaPlayer/1.0")}};

// Our engine class: construction, open, and its playback restart.
double engineFirstFrameMs() {
    QElapsedTimer timer;
    // Started before the engine is built, so construction counts, just as mpv_create does in
    // directFirstFrameMs.
    timer.start();
    noxa::MpvEngine engine(noxa::MpvEngine::Config{QStringLiteral("null"), QStringLiteral("null")});
    QEventLoop loop;
    bool failed = false;
    qint64 frameNs = -1;
    QObject::connect(&engine, &noxa::MpvEngine::playbackRestarted, &loop, [&] {
        frameNs = timer.nsecsElapsed();
        loop.quit();
    });
    const QString url = g_url;
    // The lambda is a named local because its captures live in the lambda object, which the
    // suspended coroutine still uses. Calling a temporary one would leave it with dangling
    // references.
    auto open = [&]() -> QCoro::Task<> {
        try {
            co_await engine.open(url, kHeaders);
        } catch (const std::exception &) {
            failed = true;
            loop.quit();
        }
    };
    auto task = open();
    // Ends the wait after 20 s. frameNs is then still -1, which the caller takes as no frame.
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    loop.exec();
    return failed || frameNs < 0 ? -1 : frameNs / 1e6;
}

// libmpv straight, with the options our engine sets at creation and open.
double directFirstFrameMs() {
    namespace m = noxa::libmpv;
    QElapsedTimer timer;
    timer.start();
    // libmpv needs the "C" numeric locale and refuses to create a handle under others.
    // QCoreApplication may have set the user's locale by now.
    std::setlocale(LC_NUMERIC, "C");
    mpv_handle *h = m::mpv_create();
    if (!h)
        return -1;
    const char *options[][2] = {
        {"config", "no"}, {"terminal", "no"}, {"input-default-bindings", "no"}, {"input-vo-keyboard", "no"},
        {"osc", "no"}, {"ytdl", "no"}, {"idle", "yes"}, {"keep-open", "yes"}, {"vo", "null"}, {"ao", "null"},
        {"sub-visibility", "no"}, {"secondary-sub-visibility", "no"}, {"sub-ass", "no"},
        {"demuxer-max-bytes", "2147483648"}, {"demuxer-max-back-bytes", "2147483648"},
        {"stream-lavf-o", "protocol_whitelist=[udp,rtp,tcp,tls,data,file,http,https,crypto]"}};
    // Set between create and initialize, because options such as "config" are read during
    // initialization.
    for (const auto &[name, value] : options)
        m::mpv_set_option_string(h, name, value);
    double result = -1;
    if (m::mpv_initialize(h) >= 0) {
        m::mpv_set_property_string(h, "user-agent", "NOXaPlayer/1.0");
        const QByteArray url = g_url.toUtf8();
        // libmpv finds the end of the argument list by the closing nullptr.
        const char *cmd[] = {"loadfile", url.constData(), "replace", nullptr};
        m::mpv_command_async(h, 0, cmd);
        // Each wait lasts at most a second, so the limit is checked even when nothing happens. A
        // wait that times out returns an event matching neither test, and the loop goes on.
        while (timer.elapsed() < 20000) {
            mpv_event *e = m::mpv_wait_event(h, 1.0);
            if (e->event_id == MPV_EVENT_PLAYBACK_RESTART) {
                result = timer.nsecsElapsed() / 1e6;
                break;
            }
            // The file ended or the core shut down before a frame came, so result stays -1.
            if (e->event_id == MPV_EVENT_END_FILE || e->event_id == MPV_EVENT_SHUTDOWN)
                break;
        }
    }
    // Reached after a failed initialize too, so the handle is freed on each path. The time was
    // taken earlier and does not include this teardown.
    m::mpv_terminate_destroy(h);
    return result;
}

// The command-line player: a whole process start, then the same open.
double commandLineFirstFrameMs() {
    QElapsedTimer timer;
    timer.start();
    QProcess mpv;
    mpv.setProcessChannelMode(QProcess::MergedChannels);
    QEventLoop loop;
    qint64 frameNs = -1;
    QByteArray output;
    QObject::connect(&mpv, &QProcess::readyRead, &loop, [&] {
        // Output is gathered over all reads because the searched line may be split between two of
        // them.
        output += mpv.readAll();
        if (frameNs < 0 && output.contains("playback restart complete")) {
            frameNs = timer.nsecsElapsed();
            loop.quit();
        }
    });
    QObject::connect(&mpv, &QProcess::finished, &loop, &QEventLoop::quit);
    // Silences each module except cplayer, whose verbose log holds the "playback restart complete"
    // line looked for above.
    mpv.start(QStringLiteral("mpv"), {"--no-config", "--vo=null", "--ao=null", "--msg-level=all=no,cplayer=v",
                                      "--user-agent=NOXaPlayer/1.0", g_url});
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    loop.exec();
    mpv.kill();
    mpv.waitForFinished(5000);
    return frameNs < 0 ? -1 : frameNs / 1e6;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    // For an even count this is the upper of the two middle values: 1, 2, 3, 4 gives 3.
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 15;
    const QString path = g_dir.filePath(QStringLiteral("bench.mkv"));
    if (!makeMedia(path)) {
        std::fprintf(stderr, "ffmpeg could not make the benchmark file\n");
        return 1;
    }
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    // The whole file is handed over in memory, so no timed open waits for the disk on the server's
    // side.
    ServerThread server(f.readAll());
    server.start();
    g_url = server.url();

    // One of each first: loading the library and warming the caches.
    engineFirstFrameMs();
    directFirstFrameMs();
    std::vector<double> engine, direct, cli;
    for (int r = 0; r < rounds; ++r) {
        // Alternating the order spreads any gain from running second over both sides. In round r =
        // 1, a is the direct time and b the engine's, and the lines below sort them back into e
        // and d.
        const bool engineFirst = r % 2 == 0;
        const double a = engineFirst ? engineFirstFrameMs() : directFirstFrameMs();
        const double b = engineFirst ? directFirstFrameMs() : engineFirstFrameMs();
        const double e = engineFirst ? a : b, d = engineFirst ? b : a;
        if (e < 0 || d < 0) {
            std::fprintf(stderr, "round %d: no first frame (%s)\n", r + 1, e < 0 ? "engine class" : "libmpv direct");
            // The thread must have stopped before server goes out of scope, since destroying a
            // running QThread ends the program with a fatal error.
            server.quit();
            server.wait();
            return 1;
        }
        engine.push_back(e);
        direct.push_back(d);
        // The player is timed in the first five rounds only. A run without a frame is left out and
        // does not stop the benchmark.
        if (r < 5)
            if (const double c = commandLineFirstFrameMs(); c >= 0)
                cli.push_back(c);
    }
    const double me = median(engine), md = median(direct);
    std::printf("first frame of a 720p HTTP stream, %d rounds interleaved (median; best in brackets)\n", rounds);
    std::printf("%-44s %14s %14s %7s\n", "", "libmpv direct", "engine class", "ratio");
    // The ratio divides the engine's median by the direct one, so 1.00x means no added time and
    // 1.10x means a tenth more.
    std::printf("%-44s %8.1f (%3.0f) %8.1f (%3.0f) %6.2fx\n", "open to first frame, in process (ms)", md,
                *std::min_element(direct.begin(), direct.end()), me, *std::min_element(engine.begin(), engine.end()),
                me / md);
    if (!cli.empty())
        std::printf("mpv command line, process start-up included: %.1f ms (median of %zu; not comparable)\n",
                    median(cli), cli.size());
    else
        std::printf("mpv command line: not installed or showed no frame\n");
    server.quit();
    server.wait();
    return 0;
}
