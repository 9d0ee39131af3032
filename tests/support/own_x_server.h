#pragma once

// An X server for one test process alone. On a server shared by the whole
// suite a window of another test could take the keyboard focus at any
// moment; here only this process's windows (and the programs it starts on
// the display) exist.
//
// The server lives as long as this process, however it ends: a guardian
// started outside the process tree (CTest kills a timed-out test with its
// whole tree at once, by SIGKILL, which leaves the server's lock file and
// socket behind) watches a pipe that only this process holds open and stops
// the server with SIGTERM, which removes both, once the pipe closes.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace noxa::test {

// A program run under a guardian that stops it when this process ends (or
// when the object goes): `stop()` waits until it has exited.
class TiedProcess {
public:
    TiedProcess() = default;
    TiedProcess(const TiedProcess &) = delete;
    TiedProcess &operator=(const TiedProcess &) = delete;
    ~TiedProcess() { stop(); }

    // Starts `program` with `arguments` (found on PATH), with `environment`
    // ("NAME=value") added to this process's own. When `reportFd` is given,
    // the program gets the write end of a pipe as file descriptor 3 and the
    // read end is handed back there (Xvfb's -displayfd).
    bool start(const QString &program, const QStringList &arguments, const QStringList &environment = {},
               int *reportFd = nullptr);
    // Ends the program with SIGTERM and waits up to `timeoutMs` until it is gone.
    void stop(int timeoutMs = 10000);
    bool running() const { return m_life >= 0; }

private:
    int m_life = -1; // write end: the guardian waits for it to close
    int m_done = -1; // read end: closes when the guardian is through
};

class OwnXServer {
public:
    // The size of the screen, "WxHxDepth".
    explicit OwnXServer(const QByteArray &screen = QByteArrayLiteral("1920x1080x24"));
    // ":N" once the server takes clients; empty when it did not start (error()).
    QByteArray display() const { return m_display; }
    QString error() const { return m_error; }
    void stop() { m_server.stop(); }

private:
    TiedProcess m_server;
    QByteArray m_display;
    QString m_error;
};

} // namespace noxa::test
