#pragma once

#include <QString>

namespace skelvane::test {

// Stands for the running copy at a socket path: holds its lock and listens at its socket, but
// takes no connection by itself; those stay in the backlog until the test accepts them.
class FakeRunningCopy {
public:
    explicit FakeRunningCopy(const QString& socketPath);
    ~FakeRunningCopy();
    FakeRunningCopy(const FakeRunningCopy&) = delete;
    FakeRunningCopy& operator=(const FakeRunningCopy&) = delete;

    // Takes the next connection and closes it at once, unread.
    void refuseOne() const;
    // The listening socket, for a test that takes connections itself.
    int server() const { return m_server; }
    // Stops listening: later copies cannot connect any more.
    void stopListening();

private:
    int m_lock = -1;
    int m_server = -1;
};

} // namespace skelvane::test
