#include "DebugLines.h"

#include "debug/Log.h"

#include <gtest/gtest.h>

namespace skelvane::test {

namespace {

// "[HH:mm:ss.SSS] " before every message.
constexpr std::size_t stampLength = 15;

} // namespace

DebugLines::DebugLines() : m_wasEnabled(Log::enabled()) {
    Log::setEnabled(true);
    testing::internal::CaptureStderr();
}

DebugLines::~DebugLines() {
    finish();
}

std::vector<std::string> DebugLines::finish() {
    if (!m_capturing) {
        return m_messages;
    }
    m_capturing = false;
    Log::setEnabled(m_wasEnabled);
    const std::string text = testing::internal::GetCapturedStderr();
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::string line = text.substr(at, end - at);
        // Other output on standard error (a child's, Qt's) is not a debug line.
        if (line.size() > stampLength && line.starts_with('[') && line[stampLength - 2] == ']') {
            m_messages.push_back(line.substr(stampLength));
        }
        at = end + 1;
    }
    return m_messages;
}

} // namespace skelvane::test
