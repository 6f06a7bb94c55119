#pragma once

#include "store/SqliteDatabase.h"

#include <csignal>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace skelvane {

// Another program holding the log: a child process with a connection of its own that begins a
// transaction of the given kind and keeps it until released (or killed, at the latest with the
// object or after a minute).
class OtherProgram {
public:
    OtherProgram(const std::filesystem::path& log, const std::string& begin) {
        int ready[2];
        int release[2];
        if (::pipe(ready) != 0 || ::pipe(release) != 0) {
            throw std::runtime_error("pipe failed");
        }
        m_child = ::fork();
        if (m_child == 0) {
            ::alarm(60);
            ::close(ready[0]);
            ::close(release[1]);
            char done = 0;
            try {
                SqliteDatabase db = SqliteDatabase::openFile(log.string());
                db.execute(begin);
                done = 1;
                (void)!::write(ready[1], &done, 1);
                (void)!::read(release[0], &done, 1);
                db.execute("COMMIT");
            } catch (const std::exception&) {
                (void)!::write(ready[1], &done, 1);
                ::_exit(1);
            }
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(release[0]);
        m_release = release[1];
        char began = 0;
        if (m_child < 0 || ::read(ready[0], &began, 1) != 1 || began != 1) {
            ::close(ready[0]);
            stop();
            throw std::runtime_error("the other program could not lock the log");
        }
        ::close(ready[0]);
    }
    ~OtherProgram() { stop(); }
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;

    // Ends its transaction and waits for it to exit; true when it committed cleanly.
    bool release() {
        const char go = 1;
        (void)!::write(m_release, &go, 1);
        int status = 0;
        const bool ended = ::waitpid(m_child, &status, 0) == m_child;
        m_child = -1;
        return ended && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

private:
    void stop() {
        if (m_child > 0) {
            ::kill(m_child, SIGKILL);
            ::waitpid(m_child, nullptr, 0);
            m_child = -1;
        }
        if (m_release >= 0) {
            ::close(m_release);
            m_release = -1;
        }
    }

    pid_t m_child = -1;
    int m_release = -1;
};

// Runs the work in a child process, as another program would, and waits for it to end; true
// when it ended without an exception. Files the work opens and closes there leave this
// process's locks on them alone.
inline bool inAnotherProcess(const std::function<void()>& work) {
    const pid_t child = ::fork();
    if (child == 0) {
        ::alarm(60);
        try {
            work();
        } catch (const std::exception&) {
            ::_exit(1);
        }
        ::_exit(0);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

// Runs the SQL on the log in another process.
inline bool inAnotherProgram(const std::filesystem::path& log, const std::string& sql) {
    return inAnotherProcess([&] { SqliteDatabase::openFile(log.string()).execute(sql); });
}

} // namespace skelvane
