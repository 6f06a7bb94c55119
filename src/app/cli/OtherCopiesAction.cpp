/*
 * Prints which copies of the program the scanner finds registered and which of them conflict with
 * the running one. The registered entries are reduced to plain copies, which are compared with the
 * running executable's path and build id; the conflicting ones then decide whether a hint is
 * added. The exit status is that of the printing, so finding conflicts is not a failure.
 */
#include "cli/OtherCopiesAction.h"

#include "BuildConfig.h"
#include "copies/AppCopiesScanner.h"
#include "copies/OtherCopies.h"
#include "settings/UserRegion.h"

namespace skelvane {

namespace {

nlohmann::json copyObject(const AppCopy& copy) {
    nlohmann::json uuids = nlohmann::json::array();
    for (const auto& id : copy.uuids) {
        uuids.push_back(buildIdText(id));
    }
    return {{"path", copy.path}, {"uuids", uuids}};
}

} // namespace

int otherCopies(CommandOutput& output, const AppEnvironment& environment) {
    const AppCopiesScanner scanner(
        AppCopiesScanner::fromEnvironment(environment.paths, environment.debug));
    const auto registered = scanner.registered();
    const auto& running = AppCopiesScanner::runningUUID();

    std::vector<AppCopy> copies;
    std::string entryId;
    nlohmann::json registeredList = nlohmann::json::array();
    for (const auto& entry : registered) {
        copies.push_back(entry.copy);
        registeredList.push_back(copyObject(entry.copy));
        // The desktop entry that starts this very executable names the program.
        if (entryId.empty() && entry.copy.path == scanner.runningPath()) {
            // The first matching entry is kept. When none matches, the document carries an empty
            // identifier.
            entryId = entry.entryId;
        }
    }
    // The build id can be absent; it is passed on as it is, and the document then shows an empty
    // "runningUUID".
    const auto conflicting = OtherCopies::conflicting(copies, scanner.runningPath(), running);
    nlohmann::json conflictingList = nlohmann::json::array();
    for (const auto& copy : conflicting) {
        conflictingList.push_back(copyObject(copy));
    }

    nlohmann::json document = {
        {"bundleIdentifier", entryId},
        {"path", scanner.runningPath()},
        {"runningUUID", running ? buildIdText(*running) : std::string()},
        {"version", BuildConfig::version},
        {"registered", registeredList},
        {"conflicting", conflictingList},
    };
    // The "hint" key is present only when there is a hint, so readers of the JSON must treat it as
    // optional.
    if (const auto hint = OtherCopies::hint(conflicting, "Skelvane", environment.paths.home,
                                            OtherCopies::trashName(userRegion()))) {
        document["hint"] = {{"title", hint->title}, {"detail", hint->detail}};
    }
    return output.printJSON(document);
}

} // namespace skelvane
