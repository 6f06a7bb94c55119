#include "records/NetworkLookupResult.h"

#include "texts/GraphemePrefix.h"
#include "texts/JsonText.h"

#include <nlohmann/json.hpp>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace skelvane {

namespace {

using nlohmann::json;

// A key that is missing or null is absent; a string is its text; anything else spoils the body.
bool readText(const json& object, const char* key, std::optional<std::string>& out) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) {
        return true;
    }
    if (!it->is_string()) {
        return false;
    }
    out = it->get<std::string>();
    return true;
}

// Only a whole number within the 64-bit range is an integer here; 3.5 or a string spoils the body.
bool readInteger(const json& object, const char* key, std::optional<std::int64_t>& out) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) {
        return true;
    }
    if (it->is_number_unsigned()) {
        const auto value = it->get<std::uint64_t>();
        if (value > std::uint64_t(INT64_MAX)) {
            return false;
        }
        out = std::int64_t(value);
        return true;
    }
    if (it->is_number_integer()) {
        out = it->get<std::int64_t>();
        return true;
    }
    return false;
}

} // namespace

std::optional<std::string> NetworkLookupResult::clean(std::string_view text, std::size_t limit) {
    const icu::UnicodeString whole =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), int32_t(text.size())));
    int32_t begin = 0;
    int32_t end = whole.length();
    while (begin < end && u_isUWhiteSpace(whole.char32At(begin))) {
        begin = whole.moveIndex32(begin, 1);
    }
    while (end > begin && u_isUWhiteSpace(whole.char32At(whole.moveIndex32(end, -1)))) {
        end = whole.moveIndex32(end, -1);
    }
    if (begin == end) {
        return std::nullopt;
    }
    const icu::UnicodeString trimmed(whole, begin, end - begin);

    std::string out;
    graphemePrefix(trimmed, limit).toUTF8String(out);
    return out;
}

std::optional<NetworkLookupResult> NetworkLookupResult::parse(std::string_view body) {
    // Rejects malformed JSON, strings that are not valid UTF-8 and needless depth.
    const json object = JsonText::parse(body);
    if (!object.is_object()) {
        return std::nullopt;
    }
    std::optional<std::string> ip;
    std::optional<std::string> isp;
    std::optional<std::int64_t> asn;
    if (!readText(object, "ip", ip) || !readText(object, "isp", isp) ||
        !readInteger(object, "asn", asn)) {
        return std::nullopt;
    }
    NetworkLookupResult result;
    result.ip = ip ? clean(*ip, ipLimit) : std::nullopt;
    result.isp = isp ? clean(*isp, ispLimit) : std::nullopt;
    if (!result.ip && !result.isp) {
        return std::nullopt;
    }
    if (asn && *asn > 0) {
        result.asn = asn;
    }
    return result;
}

} // namespace skelvane
