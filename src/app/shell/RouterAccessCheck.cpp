/*
 * Sends echoes to the router on a worker and reports the result in the debug log. The first
 * function given to the worker gathers an Outcome, and the second turns that Outcome into log
 * lines.
 */
#include "shell/RouterAccessCheck.h"

#include "debug/Log.h"
#include "shell/AppServices.h"
#include "texts/JoinedText.h"

namespace skelvane {

namespace {

struct Outcome {
    PingStats stats;
    std::vector<AppCopy> copies;
};

} // namespace

RouterAccessCheck::RouterAccessCheck(const AppServices& services) {
    const std::optional<std::string> router = services.routerAddress();
    if (!router) {
        Log::debug([] { return std::string("router: none known, no echo sent"); });
        return;
    }
    // Both functions hold copies of the address and the service functions, so they depend neither
    // on the borrowed services nor on this object's other state.
    m_worker.run(
        [router = *router, ping = services.pingRouter, otherCopies = services.otherCopies] {
            Outcome outcome{ping(router), {}};
            // The scan reads every registered program file and only the debug log shows it.
            if (Log::enabled()) {
                // Stays empty while the log is off, which also skips the second message below.
                outcome.copies = otherCopies();
            }
            return outcome;
        },
        [router = *router](const Outcome& outcome) {
            Log::debug([&] {
                const PingStats& stats = outcome.stats;
                // Zero sent is told apart from zero received: three echoes without an answer read
                // "0/3 replies", while none sent reads as not reachable.
                const std::string result = stats.sent > 0
                                               ? std::to_string(stats.received) + "/" +
                                                     std::to_string(stats.sent) + " replies"
                                               : "not reachable (Local Network access?)";
                return "router " + router + ": " + result;
            });
            if (!outcome.copies.empty()) {
                Log::debug([&] {
                    std::vector<std::string> paths;
                    for (const AppCopy& copy : outcome.copies) {
                        paths.push_back(copy.path);
                    }
                    return "other copies that can take the Local Network grant: " +
                           joinedText(paths, ", ");
                });
            }
        });
}

} // namespace skelvane
