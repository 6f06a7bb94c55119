/*
 * Builds the UK appendix in one function: a long fixed text in HTML with the figures, provider
 * names, sources and addresses from the figures argument set into it. The model supplies one thing
 * only, the chosen nation, which decides whether a sentence on working days is added. Each
 * inserted value passes through e() at the point where it is joined, so the values must arrive as
 * plain text.
 */
#include "report/ReportHTML.h"
#include "report/WorkingDays.h"
#include "texts/JoinedText.h"

namespace skelvane::ReportHTML {

std::string ukAppendix(const ReportModel& model, const OfcomFigures& figures) {
    // The nation affects only this one sentence. Without it the appendix is still written in full,
    // and the paragraph on the incident table simply ends at its full stop. The sentence starts
    // with a space because it follows that full stop directly. It is kept unescaped here and goes
    // through e() once below; escaping its parts here as well would turn an ampersand into visible
    // entity text.
    const auto& nation = model.settings.ukNation;
    const std::string workingDays = nation ? " Working days are counted for " +
                                                 std::string(displayName(*nation)) + ", from " +
                                                 std::string(WorkingDays::source) + "."
                                           : "";
    // Each heading shares a block with the paragraph after it, so a page break cannot part the
    // two, while the longer paragraphs stay outside and may break. Amounts and provider lists come
    // from the figures, but the rules around them, such as the two working days, the 30 calendar
    // days and the paragraph numbers, are fixed wording. New figures therefore change no rule, and
    // a changed rule needs an edit here.
    return "<div class=\"keep\">\n<h2>UK: Ofcom guidance</h2>\n<h3>Automatic compensation</h3>\n"
           "<p>Automatic compensation is an industry code of practice, not a law. Providers that "
           "have signed up: " +
           e(joinedText(figures.compensationProviders, ", ")) +
           ". Other providers are not bound by it.</p>\n</div>\n"
           "<p>Under the scheme, a loss of service that is not fully fixed two full working days "
           "after the customer reports the fault is paid at " +
           e(figures.lossOfServicePerDay) +
           " a day. The count starts when the fault is reported, not when the outage started. A "
           "missed engineer appointment is " +
           e(figures.missedAppointment) + "; a delayed start of a new service is " +
           e(figures.delayedStartPerDay) + " a day. Figures from " + e(figures.compensationSource) +
           "; they change each April.</p>\n"
           "<p>The incident table shows when you recorded reporting each incident and the full "
           "working days from that report to the fix." +
           e(workingDays) +
           " This report is evidence for when the service was down and when you reported it. "
           "Whether anything is paid is for your provider to decide under its terms.</p>\n"
           "<div class=\"keep\">\n<h3>Broadband speeds</h3>\n<p>Ofcom's Broadband Speeds Code of "
           "Practice is voluntary. Residential signatories, from Ofcom's list checked 30 November "
           "2026: " +
           e(joinedText(figures.speedsCodeProviders, ", ")) +
           ". A signatory gives a minimum guaranteed download speed when you sign up, set to "
           "allow for congestion at peak time, which the code defines as 8pm to 10pm (paragraphs "
           "2.17 and 2.20).</p>\n</div>\n"
           "<p>Under the code, a signatory commits to let a customer leave the contract without "
           "penalty when the download speed, measured at the router, falls below that minimum on "
           "each of at least three successive days after the speed problem is reported, and the "
           "problem has not been fixed within 30 calendar days of the report (paragraph 2.55). A "
           "customer does not need a speed test to report a problem; a speed test the customer "
           "does give is to be treated as a serious and credible indication of a potential speed "
           "problem (paragraph 2.62). The provider may check the speed with its own "
           "line-specific test (paragraph 2.64).</p>\n"
           "<p>The speed tests in this report ran on this computer. The code counts the speed at "
           "the router, which Wi-Fi can lower, so tests over a cable give the clearest evidence. "
           "Source: " +
           e(figures.speedsCodeSource) +
           ".</p>\n<p class=\"note\">Sources: " + e(figures.compensationURL) + " and " +
           e(figures.speedsCodeURL) + ".</p>\n";
}

} // namespace skelvane::ReportHTML
