#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace skelvane {

// The build identifier of an executable: a Mach-O LC_UUID (16 bytes) or an ELF GNU build-id
// (usually 20 bytes), its bytes in stored order.
using BuildId = std::vector<std::uint8_t>;

// Reads up to `count` bytes at `offset` of some file or buffer; may return fewer; absent when
// nothing can be read there.
using ByteReader = std::function<std::optional<std::vector<std::uint8_t>>(std::uint64_t offset,
                                                                          std::size_t count)>;

// A reader over bytes in memory: absent for an empty buffer or an offset at or past the end,
// otherwise the bytes from the offset, cut at the end of the buffer.
ByteReader memoryReader(const std::vector<std::uint8_t>& bytes);

// Upper-case hexadecimal; a 16-byte identifier in the groups 8-4-4-4-12 of a UUID.
std::string buildIdText(const BuildId& id);

} // namespace skelvane
