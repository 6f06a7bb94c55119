/*
 * Copies the country code out of ICU's default locale, turning null or empty into absent.
 */
#include "settings/UserRegion.h"

#include <unicode/locid.h>

namespace skelvane {

std::optional<std::string> userRegion() {
    const char* country = icu::Locale::getDefault().getCountry();
    if (country == nullptr || country[0] == '\0') {
        return std::nullopt;
    }
    return std::string(country);
}

} // namespace skelvane
