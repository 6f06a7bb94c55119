#pragma once

#include <filesystem>
#include <functional>
#include <string_view>

namespace skelvane {

// How every file of a report reaches the disk: whole and checked, or not at all.
namespace ReportFile {

// Puts `bytes` in place as the file at `target`, or leaves whatever was there byte for byte.
// The bytes go to a hidden file beside the target ("." + a new UUID + the target's extension)
// that must be written, flushed to the disk and closed without error, and then pass `check`
// (given the hidden file's path; it throws when the file is not right), before it is renamed
// over the target. Any failure removes the hidden file and throws: ReportFailure("could not
// write <target>: <cause>") for the system's errors, or what `check` threw.
void replace(const std::filesystem::path& target, std::string_view bytes,
             const std::function<void(const std::filesystem::path&)>& check = {});

// Throws ReportFailure("could not write <target>: <cause>") when no file can be made in the
// target's folder (missing, not a folder, not writable, on a read-only file system), so that a
// long piece of work is not spent on a file that cannot be written.
void checkFolder(const std::filesystem::path& target);

// A new hidden name beside `target`: "." + a new UUID + the target's extension.
std::filesystem::path hiddenBeside(const std::filesystem::path& target);

} // namespace ReportFile

} // namespace skelvane
