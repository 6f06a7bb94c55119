/*
 * Writes results to one stream and failures to the other, flushing after each write, and returns
 * the exit status so that an action can end with the call itself.
 */
#include "cli/CommandOutput.h"

#include "texts/JsonText.h"

namespace skelvane {

int CommandOutput::printJSON(const nlohmann::json& value) {
    const auto text = JsonText::pretty(value);
    if (!text) {
        return fail("cannot encode JSON", 1);
    }
    m_out << *text << std::flush;
    return 0;
}

void CommandOutput::printLine(const std::string& line) {
    m_out << line << '\n' << std::flush;
}

int CommandOutput::fail(const std::string& message, int code) {
    m_err << message << '\n' << std::flush;
    return code;
}

} // namespace skelvane
