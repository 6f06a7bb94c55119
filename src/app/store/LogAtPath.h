#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include <sys/types.h>

namespace skelvane {

// Whether the file at the log's path still holds the log the store keeps, once the store found
// it changed since its own last change. In write-ahead mode SQLite writes the database file
// only in a checkpoint, and every checkpoint (this program's or another's, any mode, VACUUM's
// too) moves the write-ahead log's index: the frames it copied into the file, or the log's salts
// when it began anew. A file that changed while that record stood still was written outside
// SQLite (a copy, a sync tool, a disk tool). The rules only: the file is looked at through
// File, which the store gives SQLite's own handles of the log.
class LogAtPath {
public:
    struct Identity {
        dev_t device = 0;
        ino_t inode = 0;
        bool operator==(const Identity&) const = default;
    };
    // What the file looked like: its time alone misses a copy made within the clock's tick of
    // the last change; the size and the header rarely stay the same as well.
    struct Stamp {
        off_t size = 0;
        std::int64_t modifiedNs = 0;
        std::string header; // the first 100 bytes
        bool operator==(const Stamp&) const = default;
    };
    // The log's file as the store sees it now.
    class File {
    public:
        virtual ~File() = default;
        // Nothing when no file stands at the path.
        virtual std::optional<Stamp> stamp() = 0;
        // The write-ahead log index's record of checkpoints; empty when there is none.
        virtual std::string checkpointRecord() = 0;
        // Another connection holds the checkpointer's lock: it may have written pages that it
        // has not recorded yet.
        virtual bool checkpointUnderWay() = 0;
        // Up to `size` bytes of the file from `offset`.
        virtual std::string read(std::int64_t offset, std::size_t size) = 0;
        // The latest committed image of each page in the write-ahead log, by page number.
        virtual std::map<std::uint32_t, std::string> journalPages() = 0;
        // The file, read on its own (without the log's write-ahead log), passes SQLite's check.
        virtual bool soundOnItsOwn() = 0;
    };

    enum class Verdict {
        theLog,     // unchanged, changed by a checkpoint, or holding the same pages still
        undecided,  // a checkpoint is under way: look again once it is done
        putInPlace, // another sound database was written over the file
        damaged,    // pages of the log were written over: its readable rows are the log's
        notALog,    // what is no SQLite database was written over the file
    };

    // The identity of the file at the path; nothing when there is none.
    static std::optional<Identity> identityAt(const std::string& path);

    // Notes the file after a change of the store's own (a commit, a mend). A file changed since
    // the last note without a checkpoint is not noted: the next look decides what it is.
    void note(File& file);
    // Forgets the note: until the next one, nothing is compared.
    void forget();
    // What the file holds now, compared with the note. Notes it again when it is the log.
    Verdict look(File& file);

private:
    // Notes the stamp, the record and the hashes of a spread of the file's pages.
    void noteAll(File& file, Stamp stamp, std::string record);
    // The noted pages that hold neither what they held at the note nor their latest image in
    // the write-ahead log (which a checkpoint, even one cut short, puts there).
    bool pagesChanged(File& file);

    std::optional<Stamp> m_stamp;
    std::string m_record;
    std::map<std::uint32_t, std::size_t> m_pages; // hashes by page number
};

} // namespace skelvane
