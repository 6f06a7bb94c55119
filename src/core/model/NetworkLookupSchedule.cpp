/*
 * Decides from the last attempt's age whether a lookup is due; the exact end of the wait already
 * counts.
 */
#include "model/NetworkLookupSchedule.h"

namespace skelvane::NetworkLookupSchedule {

bool isDue(Instant now, std::optional<Instant> lastAttempt, bool haveAnswer) {
    if (!lastAttempt) {
        return true;
    }
    const double wait = haveAnswer ? interval : retry;
    return now - *lastAttempt >= wait || now < *lastAttempt;
}

} // namespace skelvane::NetworkLookupSchedule
