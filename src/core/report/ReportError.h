#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace skelvane {

// The report's own failures on the way to a PDF.
enum class ReportError {
    printFailed, // the page did not load or print in time, or the printer failed
    notWritten,  // no readable PDF came out of printing
    tooLarge,    // the PDF came out too large and was removed
};

// The sentence shown to the user for the failure.
std::string_view description(ReportError error);

// Why writing a report failed: one of the report's own failures, or an error of the system (a
// file that could not be written). what() is the description shown to the user.
class ReportFailure : public std::runtime_error {
public:
    explicit ReportFailure(ReportError error)
        : std::runtime_error(std::string(description(error))), m_error(error) {}
    // The failure's sentence followed by a sentence on its cause ("The printer ...").
    ReportFailure(ReportError error, const std::string& cause)
        : std::runtime_error(std::string(description(error)) + " " + cause), m_error(error) {}
    explicit ReportFailure(const std::string& systemError) : std::runtime_error(systemError) {}

    // Absent for an error of the system.
    std::optional<ReportError> error() const { return m_error; }

private:
    std::optional<ReportError> m_error;
};

} // namespace skelvane
