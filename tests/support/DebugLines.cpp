#include "DebugLines.h"

#include "debug/Log.h"

#include <QTest>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include <unistd.h>

namespace skelvane::test {

namespace {

// "[HH:mm:ss.SSS] " before every message.
constexpr std::size_t stampLength = 15;

std::vector<std::string> messagesIn(const std::string& text) {
    std::vector<std::string> messages;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::string line = text.substr(at, end - at);
        // Other output on standard error (a child's, Qt's) is not a debug line.
        if (line.size() > stampLength && line.starts_with('[') && line[stampLength - 2] == ']') {
            messages.push_back(line.substr(stampLength));
        }
        at = end + 1;
    }
    return messages;
}

} // namespace

// Standard error goes to a file of ours rather than GoogleTest's capture, which can only be read
// once it ends: a test waits for a line while the code goes on writing.
DebugLines::DebugLines() : m_wasEnabled(Log::enabled()) {
    m_file = std::tmpfile();
    if (!m_file) {
        throw std::runtime_error("could not make a file for standard error");
    }
    m_capture = ::fileno(m_file);
    std::fflush(stderr);
    m_saved = ::dup(STDERR_FILENO);
    ::dup2(m_capture, STDERR_FILENO);
    Log::setEnabled(true);
}

DebugLines::~DebugLines() {
    finish();
}

std::vector<std::string> DebugLines::written() const {
    if (m_capture < 0) {
        return m_messages;
    }
    std::fflush(stderr);
    std::string text;
    char buffer[4096];
    for (off_t at = 0;;) {
        const ssize_t read = ::pread(m_capture, buffer, sizeof buffer, at);
        if (read <= 0) {
            break;
        }
        text.append(buffer, std::size_t(read));
        at += read;
    }
    return messagesIn(text);
}

bool DebugLines::waitFor(const std::string& message, std::chrono::milliseconds limit) const {
    return QTest::qWaitFor(
        [&] {
            const auto messages = written();
            return std::find(messages.begin(), messages.end(), message) != messages.end();
        },
        int(limit.count()));
}

std::vector<std::string> DebugLines::finish() {
    if (m_capture < 0) {
        return m_messages;
    }
    m_messages = written();
    Log::setEnabled(m_wasEnabled);
    ::dup2(m_saved, STDERR_FILENO);
    ::close(m_saved);
    std::fclose(m_file);
    m_capture = -1;
    return m_messages;
}

} // namespace skelvane::test
