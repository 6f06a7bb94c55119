/*
 * Maps each report failure to a fixed sentence, which ReportFailure copies into its what() text.
 */
#include "report/ReportError.h"

namespace skelvane {

std::string_view description(ReportError error) {
    switch (error) {
    case ReportError::printFailed:
        return "The report could not be printed to PDF.";
    case ReportError::notWritten:
        return "The PDF was not written.";
    case ReportError::tooLarge:
        return "The PDF came out far larger than expected, so it was removed.";
    }
    // Reached only by a value outside the enumerators.
    return "";
}

} // namespace skelvane
