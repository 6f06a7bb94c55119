/*
 * Carries termination signals out of handler context through a pipe: onSignal() writes one byte
 * per signal, the notifier on the read end wakes drain(), and drain() emits one Qt signal per
 * byte. The write end sits in a file-level variable because a handler receives no object pointer;
 * the same variable tells the constructor whether an instance already exists.
 */
#include "platform/TerminationSignals.h"

#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace skelvane {

namespace {

constexpr std::array handledSignals{SIGTERM, SIGINT, SIGHUP};

volatile sig_atomic_t writeFd = -1;
struct sigaction previousActions[handledSignals.size()];

void onSignal(int signalNumber) {
    // The interrupted code may be about to look at errno, which write() can change.
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    // A full pipe drops the byte: an earlier one is still waiting to be read.
    [[maybe_unused]] const ssize_t written = write(writeFd, &byte, 1);
    errno = savedErrno;
}

} // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {
    if (writeFd != -1) {
        throw std::logic_error("TerminationSignals: one instance per process");
    }
    int fds[2];
    // Non-blocking on both ends: the handler must not hang on a full pipe, and drain() reads until
    // nothing is left, which would otherwise stall the event loop.
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
        throw std::runtime_error(std::string("TerminationSignals: pipe: ") + std::strerror(errno));
    }
    m_readFd = fds[0];
    writeFd = fds[1];
    m_notifier = new QSocketNotifier(m_readFd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::drain);

    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < handledSignals.size(); ++i) {
        sigaction(handledSignals[i], &action, &previousActions[i]);
    }
}

TerminationSignals::~TerminationSignals() {
    // The old handlers return before the pipe closes, so that a signal arriving in between does
    // not write to a closed descriptor.
    for (std::size_t i = 0; i < handledSignals.size(); ++i) {
        sigaction(handledSignals[i], &previousActions[i], nullptr);
    }
    close(writeFd);
    writeFd = -1;
    close(m_readFd);
}

void TerminationSignals::drain() {
    unsigned char bytes[16];
    ssize_t count;
    while ((count = read(m_readFd, bytes, sizeof bytes)) > 0) {
        for (ssize_t i = 0; i < count; ++i) {
            Q_EMIT terminationRequested(bytes[i]);
        }
    }
}

} // namespace skelvane
