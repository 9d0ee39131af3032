#include "support/own_x_server.h"

#include <cerrno>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace noxa::test {

namespace {

// The guardian, run by /bin/sh with the command as its arguments. File
// descriptors: 3 the program's report pipe (the program's alone), 4 the life
// pipe (EOF once the test process is gone), 5 the done pipe (held until the
// program has exited).
constexpr const char *kGuardian = R"("$@" 4<&- 5>&- &
p=$!
exec 3>&-
read _ <&4
kill -TERM "$p" 2>/dev/null
wait "$p"
)";

qint64 nowMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Waits up to `timeoutMs` for `fd` to be readable or closed.
bool waitReadable(int fd, qint64 deadline) {
    for (;;) {
        const qint64 left = deadline - nowMs();
        if (left <= 0)
            return false;
        pollfd p{fd, POLLIN, 0};
        const int n = poll(&p, 1, int(left));
        if (n > 0)
            return true;
        if (n < 0 && errno != EINTR)
            return false;
    }
}

} // namespace

bool TiedProcess::start(const QString &program, const QStringList &arguments, const QStringList &environment,
                        int *reportFd) {
    stop();
    int life[2] = {-1, -1}, done[2] = {-1, -1}, report[2] = {-1, -1};
    const auto closeAll = [&] {
        for (int fd : {life[0], life[1], done[0], done[1], report[0], report[1]})
            if (fd >= 0)
                close(fd);
    };
    if (pipe2(life, O_CLOEXEC) != 0 || pipe2(done, O_CLOEXEC) != 0 || (reportFd && pipe2(report, O_CLOEXEC) != 0)) {
        closeAll();
        return false;
    }

    // Everything the children need is made before fork: in a process with
    // threads a child may only call async-signal-safe functions until exec.
    std::vector<std::string> words{"/bin/sh", "-c", kGuardian, "noxa-test-guardian", "env"};
    for (const QString &e : environment)
        words.push_back(e.toStdString());
    words.push_back(program.toStdString());
    for (const QString &a : arguments)
        words.push_back(a.toStdString());
    std::vector<char *> argv;
    for (std::string &w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);

    const pid_t first = fork();
    if (first < 0) {
        closeAll();
        return false;
    }
    if (first == 0) {
        // Out of this process's session and tree: the grandchild is handed
        // to init, where a kill of the test's tree does not reach it.
        setsid();
        if (fork() != 0)
            _exit(0);
        const int null = open("/dev/null", O_RDWR);
        // Out of the way of 3..5 first: the pipes may already be there.
        const int r = report[1] >= 0 ? fcntl(report[1], F_DUPFD, 10) : -1;
        const int l = fcntl(life[0], F_DUPFD, 10);
        const int d = fcntl(done[1], F_DUPFD, 10);
        if (null < 0 || l < 0 || d < 0)
            _exit(127);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        if (r >= 0)
            dup2(r, 3);
        dup2(l, 4);
        dup2(d, 5);
        for (int fd = 6; fd < 1024; ++fd)
            close(fd);
        execv("/bin/sh", argv.data());
        _exit(127);
    }
    int status = 0;
    while (waitpid(first, &status, 0) < 0 && errno == EINTR) {
    }
    close(life[0]);
    close(done[1]);
    if (report[1] >= 0)
        close(report[1]);
    m_life = life[1];
    m_done = done[0];
    if (reportFd)
        *reportFd = report[0];
    return true;
}

void TiedProcess::stop(int timeoutMs) {
    if (m_life >= 0) {
        close(m_life);
        m_life = -1;
    }
    if (m_done < 0)
        return;
    const qint64 deadline = nowMs() + timeoutMs;
    char buffer[64];
    while (waitReadable(m_done, deadline)) {
        const ssize_t n = read(m_done, buffer, sizeof buffer);
        if (n == 0 || (n < 0 && errno != EINTR))
            break;
    }
    close(m_done);
    m_done = -1;
}

OwnXServer::OwnXServer(const QByteArray &screen) {
    int report = -1;
    // -noreset: the server would reset whenever its last client leaves, and
    // a program the test starts next could not connect meanwhile.
    if (!m_server.start(QStringLiteral("Xvfb"),
                        {QStringLiteral("-displayfd"), QStringLiteral("3"), QStringLiteral("-screen"), QStringLiteral("0"),
                         QString::fromLatin1(screen), QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                         QStringLiteral("-ac"), QStringLiteral("-noreset")},
                        {}, &report)) {
        m_error = QStringLiteral("could not start Xvfb");
        return;
    }
    // The server writes its display number once it takes clients; a loaded
    // machine may take seconds for that.
    QByteArray number;
    const qint64 deadline = nowMs() + 120000;
    while (!number.endsWith('\n') && waitReadable(report, deadline)) {
        char c = 0;
        const ssize_t n = read(report, &c, 1);
        if (n == 0 || (n < 0 && errno != EINTR))
            break;
        if (n == 1)
            number.append(c);
    }
    close(report);
    number = number.trimmed();
    if (number.isEmpty()) {
        m_error = QStringLiteral("Xvfb named no display (is it installed?)");
        m_server.stop();
        return;
    }
    m_display = ':' + number;
}

} // namespace noxa::test
