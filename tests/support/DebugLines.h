#pragma once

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

    // The messages written so far, without their time stamps; ends the capture.
    std::vector<std::string> finish();

private:
    bool m_wasEnabled = false;
    bool m_capturing = true;
    std::vector<std::string> m_messages;
};

} // namespace skelvane::test
