#pragma once

#include "report/ReportError.h"

#include <filesystem>
#include <functional>
#include <mutex>
#include <string_view>
#include <vector>

namespace skelvane {

// The files one export makes (a PDF and its CSV pair, or the pair alone), put in place all
// together or not at all. Each is written whole to a hidden file beside its target ("." + a new
// UUID + the target's extension), flushed to the disk and checked; none takes its target's place
// before commit(). Until then every earlier file stays byte for byte, and the hidden files go
// with the object. Each hidden file is locked from before it has a name until it is gone, so
// that another export's clean-up of leftovers (ReportLeftovers) never takes it. Used by one
// thread at a time, but for cancel().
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

    // Puts the files in place of their targets, in the order they were added, one right after
    // the other: each swaps names with the earlier file, which goes once all are in place. Where
    // two names cannot be swapped (FAT, some network shares, a filter of system calls), the
    // earlier file moves aside to a hidden name (".<uuid>.earlier" + the target's extension, a
    // name no clean-up of leftovers takes) before the new one takes its place, and likewise
    // goes once all are in place. A target that is a folder or whose name is too long fails them
    // all before any is touched; a rename refused later (an earlier file that is immutable, or
    // another user's in a sticky folder) puts every earlier file back. Either way it throws
    // ReportFailure("could not write <target>: <cause>") and the written files are removed. An
    // earlier file that cannot be put back is never removed: it stays under its hidden name,
    // and the failure ends with "; the earlier file <target> is kept as <hidden name>" for
    // each. After cancel() it throws ReportFailure("the export was cancelled") and touches
    // nothing.
    void commit();

    // From any thread: no file is put in place after this returns. Waits for renames under way,
    // never for the disk to sync them.
    void cancel();

    // Throws ReportFailure("could not write <target>: <cause>") when no file can be made in the
    // target's folder (missing, not a folder, not writable, on a read-only file system), so that
    // a long piece of work is not spent on a file that cannot be written.
    static void checkFolder(const std::filesystem::path& target);

private:
    struct Staged {
        std::filesystem::path target;
        std::filesystem::path hidden; // the file's name until it is in place
        int fd; // written through, and holds the lock until the file is renamed or removed
        bool placed = false; // in place, and can be taken back
        // Where the earlier file is while this one takes its place (after a swap, `hidden`),
        // until it goes or is put back; empty when there was none.
        std::filesystem::path earlierAt{};
        bool kept = false; // the earlier file could not be put back: it stays at `earlierAt`
        int earlier = -1;  // holds the swapped earlier file against clean-ups
    };
    // Removes the hidden file (while still locked) unless it is in place, and lets its locks go.
    static void drop(const Staged& file);
    // Renames all files into place, or none: returns 0, or the first refusal's error number
    // with `failed` at its file and every earlier file back in place, or kept.
    int place(const Staged*& failed);
    // Puts one file in place: returns 0, or the error number.
    static int placeOne(Staged& file);
    // Undoes what placeOne did, as far as the disk lets it.
    static void takeBack(Staged& file);
    // Puts the earlier file back at its target, or keeps it where it is.
    static void putBack(Staged& file);
    // The failure of a refused rename, naming every earlier file kept aside.
    ReportFailure placeFailure(const std::filesystem::path& target, int error) const;

    std::vector<Staged> m_files;
    std::mutex m_committing; // held by cancel() and by the renames
    bool m_cancelled = false;
};

} // namespace skelvane
