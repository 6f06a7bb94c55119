#pragma once

#include <nlohmann/json.hpp>

#include <ostream>
#include <string>

namespace skelvane {

// Where command-line actions write: results on one stream, each failure as one line on another.
class CommandOutput {
public:
    CommandOutput(std::ostream& out, std::ostream& err) : m_out(out), m_err(err) {}

    // The value as pretty-printed JSON with sorted keys and a final line feed; status 0. When it
    // is not valid JSON: "cannot encode JSON" on the error stream, status 1.
    int printJSON(const nlohmann::json& value);

    // One line of text on the result stream.
    void printLine(const std::string& line);

    // The message as one line on the error stream; returns `code`.
    int fail(const std::string& message, int code);

private:
    std::ostream& m_out;
    std::ostream& m_err;
};

} // namespace skelvane
