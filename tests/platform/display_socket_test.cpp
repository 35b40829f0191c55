// Deciding from the socket alone whether the X server closed a display
// connection, as the fault handler must: over a Unix socket and over TCP,
// where a closed peer only makes the socket readable.

#include "platform/host_window.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

namespace {

enum class Transport { Unix, Tcp };
enum class PeerEnd { Open, Closed, Reset };

// A connected pair: ours is the client's end, the peer stands for the server.
struct Connection {
    explicit Connection(Transport transport)
    {
        if (transport == Transport::Unix) {
            int ends[2];
            if (socketpair(AF_UNIX, SOCK_STREAM, 0, ends) == 0) {
                ours = ends[0];
                peer = ends[1];
            }
            return;
        }
        const int listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (listener >= 0 && bind(listener, reinterpret_cast<sockaddr*>(&address), length) == 0
            && listen(listener, 1) == 0 && getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
            ours = socket(AF_INET, SOCK_STREAM, 0);
            if (connect(ours, reinterpret_cast<sockaddr*>(&address), length) == 0)
                peer = accept(listener, nullptr, nullptr);
        }
        if (listener >= 0)
            close(listener);
    }
    ~Connection()
    {
        if (ours >= 0)
            close(ours);
        if (peer >= 0)
            close(peer);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void end(PeerEnd how)
    {
        if (how == PeerEnd::Open)
            return;
        if (how == PeerEnd::Reset) {
            // Closing with unread data or a zero linger sends a reset.
            linger abort{1, 0};
            setsockopt(peer, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
        }
        close(peer);
        peer = -1;
    }

    int ours = -1;
    int peer = -1;
};

struct Case {
    const char* what;
    Transport transport;
    const char* sent;  // by the peer before it ends, not yet read by us
    PeerEnd end;
    bool closed;
};

const Case kCases[] = {
    {"Unix, open", Transport::Unix, "", PeerEnd::Open, false},
    {"Unix, open with a reply waiting", Transport::Unix, "reply", PeerEnd::Open, false},
    {"Unix, closed", Transport::Unix, "", PeerEnd::Closed, true},
    {"TCP, open", Transport::Tcp, "", PeerEnd::Open, false},
    {"TCP, open with a reply waiting", Transport::Tcp, "reply", PeerEnd::Open, false},
    {"TCP, closed", Transport::Tcp, "", PeerEnd::Closed, true},
    {"TCP, closed behind an unread reply", Transport::Tcp, "reply", PeerEnd::Closed, true},
    {"TCP, reset", Transport::Tcp, "", PeerEnd::Reset, true},
};

TEST(DisplaySocketClosed, SaysWhatTheSocketSaysOverBothTransports)
{
    for (const Case& c : kCases) {
        Connection connection(c.transport);
        ASSERT_GE(connection.ours, 0) << c.what;
        ASSERT_GE(connection.peer, 0) << c.what;
        const std::string sent = c.sent;
        if (!sent.empty()) {
            ASSERT_EQ(write(connection.peer, sent.data(), sent.size()), static_cast<ssize_t>(sent.size())) << c.what;
        }
        connection.end(c.end);
        // The end of a TCP stream reaches our side a moment after the close.
        bool closed = false;
        for (int tries = 0; tries < 100 && !(closed = platform::displaySocketClosed(connection.ours)); ++tries)
            usleep(1000);
        EXPECT_EQ(closed, c.closed) << c.what;
        if (!sent.empty() && c.end != PeerEnd::Reset) {
            char received[16] = {};
            EXPECT_EQ(recv(connection.ours, received, sizeof received, MSG_DONTWAIT), static_cast<ssize_t>(sent.size()))
                << c.what << ": the reply is still there to be read";
        }
    }
    EXPECT_FALSE(platform::displaySocketClosed(-1)) << "no connection";
}

}  // namespace
