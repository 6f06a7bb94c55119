#pragma once

#include <filesystem>
#include <functional>
#include <string_view>
#include <vector>

namespace skelvane {

// The files one export makes (a PDF and its CSV pair, or the pair alone), put in place all
// together or not at all. Each is written whole to a hidden file beside its target ("." + a new
// UUID + the target's extension), flushed to the disk and checked; none takes its target's place
// before commit(). Until then every earlier file stays byte for byte, and the hidden files go
// with the object. Each hidden file is locked from before it has a name until it is gone, so
// that another export's clean-up of leftovers (ReportLeftovers) never takes it. Used by one
// thread at a time.
class ReportFiles {
public:
    // Given a hidden file's path; throws when the file is not right.
    using Check = std::function<void(const std::filesystem::path&)>;

    ReportFiles() = default;
    // Removes the hidden files that were not committed.
    ~ReportFiles();
    ReportFiles(const ReportFiles&) = delete;
    ReportFiles& operator=(const ReportFiles&) = delete;

    // Writes `bytes` to a new hidden file beside `target` and checks it: every byte written and
    // on the disk, then `check`. Throws ReportFailure("could not write <target>: <cause>") for
    // the system's errors, or what `check` threw; that file is gone then, the others stay.
    void add(const std::filesystem::path& target, std::string_view bytes, const Check& check = {});

    // Renames the files over their targets, in the order they were added, one right after the
    // other. A target that is a folder fails them all before any is renamed. Throws
    // ReportFailure("could not write <target>: <cause>") at the first rename that fails (those
    // before it are in place then, the others are removed).
    void commit();

    // Throws ReportFailure("could not write <target>: <cause>") when no file can be made in the
    // target's folder (missing, not a folder, not writable, on a read-only file system), so that
    // a long piece of work is not spent on a file that cannot be written.
    static void checkFolder(const std::filesystem::path& target);

private:
    struct Staged {
        std::filesystem::path target;
        std::filesystem::path hidden;
        int fd; // written through, and holds the lock until the file is renamed or removed
    };
    // Removes the hidden file (while still locked) and lets its lock go.
    static void drop(const Staged& file);

    std::vector<Staged> m_files;
};

} // namespace skelvane
