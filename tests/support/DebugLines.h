#pragma once

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace skelvane::test {

// Switches the debug log on and captures standard error for the life of the object (or until
// finish()), so a test can check the lines the code under test wrote.
class DebugLines {
public:
    DebugLines();
    ~DebugLines();
    DebugLines(const DebugLines&) = delete;
    DebugLines& operator=(const DebugLines&) = delete;

    // The messages written so far, without their time stamps; the capture goes on.
    std::vector<std::string> written() const;
    // Runs the event loop until the message has been written; false when `limit` passes first.
    bool waitFor(const std::string& message,
                 std::chrono::milliseconds limit = std::chrono::seconds(10)) const;
    // The messages written so far, without their time stamps; ends the capture.
    std::vector<std::string> finish();

private:
    bool m_wasEnabled = false;
    std::FILE* m_file = nullptr; // where standard error goes while capturing
    int m_capture = -1;
    int m_saved = -1; // standard error as it was
    std::vector<std::string> m_messages;
};

} // namespace skelvane::test
