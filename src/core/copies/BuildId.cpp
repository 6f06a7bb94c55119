/*
 * Serves ranges of an in-memory buffer through the reader interface and prints build identifiers
 * as hexadecimal text.
 */
#include "copies/BuildId.h"

namespace skelvane {

ByteReader memoryReader(const std::vector<std::uint8_t>& bytes) {
    // The reader holds a reference, not a copy, so the buffer must outlive it.
    return [&bytes](std::uint64_t offset,
                    std::size_t count) -> std::optional<std::vector<std::uint8_t>> {
        if (bytes.empty() || offset >= bytes.size()) {
            return std::nullopt;
        }
        const auto begin = bytes.begin() + static_cast<std::ptrdiff_t>(offset);
        const auto available = bytes.size() - offset;
        // With 10 bytes, offset 6 and count 8, available is 4 and four bytes come back.
        return std::vector<std::uint8_t>(
            begin, begin + static_cast<std::ptrdiff_t>(count < available ? count : available));
    };
}

std::string buildIdText(const BuildId& id) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text;
    for (std::size_t i = 0; i < id.size(); ++i) {
        if (id.size() == 16 && (i == 4 || i == 6 || i == 8 || i == 10)) {
            text += '-';
        }
        text += digits[id[i] >> 4];
        text += digits[id[i] & 0xF];
    }
    return text;
}

} // namespace skelvane
