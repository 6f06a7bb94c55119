#pragma once

#include "copies/BuildId.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace skelvane {

// Reads the build identifiers (LC_UUID load commands) of a Mach-O executable, thin or universal.
// Only the head, the architecture table and each slice's header and load commands are read.
namespace MachOUUID {

// One UUID per slice that has one, in the order of the architecture entries; empty when the
// bytes are not a Mach-O file, are truncated, or claim 0 or more than 16 architectures.
std::vector<BuildId> uuids(const ByteReader& read);

// The UUID of the little-endian slice starting at `offset`, or absent.
std::optional<BuildId> sliceUUID(std::uint64_t offset, const ByteReader& read);

// The same for bytes in memory.
std::vector<BuildId> uuids(const std::vector<std::uint8_t>& bytes);

std::uint32_t bigEndianUInt32(const std::vector<std::uint8_t>& bytes, std::size_t offset);
std::uint32_t littleEndianUInt32(const std::vector<std::uint8_t>& bytes, std::size_t offset);

} // namespace MachOUUID

} // namespace skelvane
