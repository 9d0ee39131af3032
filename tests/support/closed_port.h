#pragma once

#include <QString>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace noxa::test {

// A local port that refuses every connection for as long as this object lives.
// A port merely found free and closed again can be taken at once by a server of
// a test running beside this one, whose connections then succeed; a socket that
// is bound but never listens keeps the port out of everyone else's reach while
// the kernel refuses connections to it.
class ClosedPort {
public:
    ClosedPort() {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        if (m_fd >= 0 && ::bind(m_fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0) {
            socklen_t len = sizeof addr;
            if (::getsockname(m_fd, reinterpret_cast<sockaddr *>(&addr), &len) == 0)
                m_port = ntohs(addr.sin_port);
        }
    }
    ~ClosedPort() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    ClosedPort(const ClosedPort &) = delete;
    ClosedPort &operator=(const ClosedPort &) = delete;

    quint16 port() const { return m_port; }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }

private:
    int m_fd = -1;
    quint16 m_port = 0;
};

} // namespace noxa::test
