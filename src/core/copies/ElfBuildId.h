#pragma once

#include "copies/BuildId.h"

#include <optional>

namespace skelvane {

// Reads the GNU build-id note of an ELF executable (32- or 64-bit, either byte order) from its
// program headers. Only the ELF header, the program headers and the note segments are read.
namespace ElfBuildId {

// The build-id's bytes, or absent when the bytes are not ELF, are truncated or carry no note.
std::optional<BuildId> read(const ByteReader& read);

} // namespace ElfBuildId

} // namespace skelvane
