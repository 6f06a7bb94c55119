/*
 * Drives LogAtPath with a file made up in memory, to check how it tells the store's own writes
 * from those of others. A case lets note take the file's state, then changes the bytes, the
 * checkpoint record or the journal, and asks look for a verdict. Plain members of the fake say
 * whether a checkpoint is under way and whether the file is sound, so no real database is needed.
 * The second test mixes further calls of note and look, since a verdict depends on what was noted
 * before.
 */
#include "store/LogAtPath.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

namespace skelvane {
namespace {

// A log's file of four 1 KiB pages in write-ahead mode, as the store would see it.
struct FakeFile final : LogAtPath::File {
    std::string bytes;
    std::int64_t modifiedNs = 1;
    // A test gives this another value to say that a checkpoint was recorded.
    std::string record = "salts-0";
    bool checkpointing = false;
    // Page images by page number, counted from 1; empty unless a test fills it.
    std::map<std::uint32_t, std::string> journal;
    // Set by hand, as writing junk into the bytes does not change what soundOnItsOwn answers.
    bool sound = true;

    FakeFile() {
        // The length of 16 takes in the literal's closing zero byte, which belongs to SQLite's
        // file header.
        bytes = std::string("SQLite format 3", 16) + std::string(4096 - 16, 'a');
        // Bytes 16 and 17 hold the page size, high byte first: 4 * 256 + 0 = 1024.
        bytes[16] = 4; // 1024-byte pages
        bytes[17] = 0;
        bytes[18] = 2; // write-ahead mode
        for (std::size_t page = 1; page < 4; ++page) {
            bytes.replace(page * 1024 + 10, 3, "row");
        }
    }
    std::optional<LogAtPath::Stamp> stamp() override {
        // The first 100 bytes are SQLite's database header, so a write further into page 1 changes
        // the time in the stamp but not this part.
        return LogAtPath::Stamp{off_t(bytes.size()), modifiedNs, bytes.substr(0, 100)};
    }
    std::string checkpointRecord() override { return record; }
    bool checkpointUnderWay() override { return checkpointing; }
    std::string read(std::int64_t offset, std::size_t size) override {
        return bytes.substr(std::size_t(offset), size);
    }
    std::map<std::uint32_t, std::string> journalPages() override { return journal; }
    bool soundOnItsOwn() override { return sound; }

    // Pages count from 1, as in SQLite: page 2 is the 1,024 bytes from offset 1,024.
    std::string page(std::uint32_t number) const { return bytes.substr((number - 1) * 1024, 1024); }
    // The page must be 1,024 bytes long, or replace would shift what follows and change the file's
    // size. The time moves on even when the bytes stay the same.
    void writePage(std::uint32_t number, const std::string& page) {
        bytes.replace((number - 1) * 1024, 1024, page);
        ++modifiedNs;
    }
};

using Verdict = LogAtPath::Verdict;

// The rule: the file changed while the checkpoint record stood still was written outside SQLite.
TEST(LogAtPathTest, AFileChangedWithoutACheckpointRecordedIsWrittenOutsideSqlite) {
    struct Case {
        const char* name;
        std::function<void(FakeFile&)> change;
        Verdict verdict;
    };
    const std::string junk(1024, '\xff');
    const Case cases[] = {
        {"nothing", [](FakeFile&) {}, Verdict::theLog},
        {"a new time", [](FakeFile& f) { ++f.modifiedNs; }, Verdict::theLog},
        {"the same bytes written again", [](FakeFile& f) { f.writePage(2, f.page(2)); },
         Verdict::theLog},
        {"a checkpoint recorded",
         [&](FakeFile& f) {
             // Without the new record below, this write would be unexplained, as in the case of
             // the copied database.
             f.writePage(3, junk);
             f.record = "salts-1";
         },
         Verdict::theLog},
        {"a checkpoint under way",
         [&](FakeFile& f) {
             f.writePage(3, junk);
             f.checkpointing = true;
         },
         Verdict::undecided},
        {"a checkpoint cut short: the page as the write-ahead log holds it",
         [&](FakeFile& f) {
             f.writePage(3, junk);
             // The same image as in the file, which is what a checkpoint leaves when it has copied
             // the page and then stopped.
             f.journal[3] = junk;
         },
         Verdict::theLog},
        {"a sound database copied over it",
         [&](FakeFile& f) {
             f.writePage(3, junk);
             // The journal has page 3 too, but with other bytes, so it does not explain the
             // change. The file is still sound, which makes it a copy and not damage.
             f.journal[3] = "an older image";
         },
         Verdict::putInPlace},
        {"a page of the log written over",
         [&](FakeFile& f) {
             f.writePage(3, junk);
             f.sound = false;
         },
         Verdict::damaged},
        {"the end of the first page written over",
         [&](FakeFile& f) {
             // 700 + 324 = 1,024 bytes, so the size stays. The header in the first 100 bytes is
             // untouched, which parts this case from the one below.
             f.writePage(1, f.page(1).substr(0, 700) + std::string(324, 'z'));
             f.sound = false;
         },
         Verdict::damaged},
        {"what is no database",
         [&](FakeFile& f) {
             // Overwrites the header too, so the text that marks an SQLite file is gone.
             f.writePage(1, junk);
             f.sound = false;
         },
         Verdict::notALog},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // New objects for each case, so nothing noted in one reaches the next.
        FakeFile file;
        LogAtPath atPath;
        atPath.note(file);
        c.change(file);
        EXPECT_EQ(atPath.look(file), c.verdict);
    }
}

// What the store's own commits leave is noted; a change it did not make is left to the look.
TEST(LogAtPathTest, ANoteTakesOnlyWhatACheckpointExplains) {
    const std::string junk(1024, '\xff');
    {
        SCOPED_TRACE("written outside SQLite between a look and a commit");
        FakeFile file;
        LogAtPath atPath;
        atPath.note(file);
        file.writePage(2, junk);
        file.sound = false;
        // The record still reads salts-0, so this note must not take the changed page as the log's
        // own; if it did, the look below would answer theLog.
        atPath.note(file); // the store's next commit
        EXPECT_EQ(atPath.look(file), Verdict::damaged);
    }
    {
        SCOPED_TRACE("the store's own checkpoint, then a copy over it");
        FakeFile file;
        LogAtPath atPath;
        atPath.note(file);
        file.writePage(2, junk);
        file.record = "salts-1";
        // Here the record moved along with the page, so the note takes the change as the log's
        // own.
        atPath.note(file);
        EXPECT_EQ(atPath.look(file), Verdict::theLog);
        // The record stays at salts-1 this time, so nothing explains the page; the file is sound,
        // hence putInPlace.
        file.writePage(3, junk);
        EXPECT_EQ(atPath.look(file), Verdict::putInPlace);
    }
    {
        SCOPED_TRACE("a checkpoint recorded after an undecided look");
        FakeFile file;
        LogAtPath atPath;
        atPath.note(file);
        file.writePage(2, junk);
        file.checkpointing = true;
        // An undecided look must leave the question open, so that the new record can still explain
        // the page at the next look.
        EXPECT_EQ(atPath.look(file), Verdict::undecided);
        file.checkpointing = false;
        file.record = "salts-1";
        EXPECT_EQ(atPath.look(file), Verdict::theLog);
        EXPECT_EQ(atPath.look(file), Verdict::theLog) << "noted";
    }
    {
        SCOPED_TRACE("not in write-ahead mode: nothing is compared");
        FakeFile file;
        // Set before the first note. In write-ahead mode the page written below would give
        // putInPlace, as the file is sound and the record stands still.
        file.bytes[18] = 1;
        LogAtPath atPath;
        atPath.note(file);
        file.writePage(2, junk);
        EXPECT_EQ(atPath.look(file), Verdict::theLog);
    }
}

} // namespace
} // namespace skelvane
