/*
 * Checks the editor that marks an incident as reported and keeps a note on it, against a real log
 * in a temporary folder. Each test builds the editor from the row as the log gives it, edits it,
 * saves, and compares its message, signals and unsaved state with what the log then holds. A save
 * is handed to a LogWriter and answered later through the event loop, so the tests wait on signal
 * spies or deliver posted events before they look. The later tests hold the log or the disk to see
 * what becomes of a mark that cannot be written at once.
 */
#include "panel/ReportedEditor.h"

#include "DiskShim.h"
#include "store/LogStore.h"
#include "store/LogWriter.h"
#include "store/SqliteDatabase.h"
#include "store/StoreTexts.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

namespace skelvane {
namespace {

// Midnight of 5 June 2024 (UTC); the other times are offsets from it in seconds.
constexpr Instant start = 1'717'545'600;

// A log on a temporary file holding one closed outage.
struct Log {
    Log() {
        Incident outage;
        outage.kind = IncidentKind::outage;
        outage.start = start;
        outage.lastFailing = start + 300;
        outage.end = start + 310;
        outage.stateCounts = {{CycleState::ispDown, 30}};
        id = store.insert(outage);
    }

    // The incident's row as the log holds it now.
    StoredIncident row() const { return store.incidents(TimeSpan(0, 4e9)).at(0); }

    // Goes through a connection of its own, so the change reaches the file behind the back of the
    // store, the writer and any open editor.
    void sql(const std::string& statement) const {
        SqliteDatabase::openFile(path).execute(statement);
    }

    // The order matters: the path needs the folder, the store the path and the writer the store.
    // They are destroyed in reverse, so the folder is removed last.
    QTemporaryDir folder;
    std::string path = folder.filePath("log.sqlite").toStdString();
    LogStore store{path};
    LogWriter writer{store};
    std::int64_t id = 0;
};

TEST(ReportedEditorTest, StartsFromTheLog) {
    Log log;
    {
        ReportedEditor editor(log.row(), log.writer, start + 1000);
        EXPECT_FALSE(editor.reported());
        EXPECT_EQ(editor.reportedAt(), start + 1000) << "now, after the start";
        EXPECT_EQ(editor.note(), "");
        EXPECT_EQ(editor.message(), "");
        EXPECT_FALSE(editor.hasChanges());

        editor.setReportedAt(start + 2000);
        EXPECT_FALSE(editor.hasChanges()) << "the time counts only while reported";
        editor.setReported(true);
        EXPECT_TRUE(editor.hasChanges());
        // Only the note may differ for the next check; the time set above stays changed but no
        // longer counts.
        editor.setReported(false);
        editor.setNote(" ");
        EXPECT_TRUE(editor.hasChanges()) << "the note compares untrimmed";
    }
    // The suggested time is the later of now and the incident's start: start + 1000 is kept above,
    // while start - 50 becomes start.
    EXPECT_EQ(ReportedEditor(log.row(), log.writer, start - 50).reportedAt(), start)
        << "a clock before the start gives the start";

    // Once the row carries a mark, its time wins over the clock: start + 500, not start + 1000.
    log.store.markReported(log.id, start + 500, "ref 42");
    ReportedEditor editor(log.row(), log.writer, start + 1000);
    EXPECT_TRUE(editor.reported());
    EXPECT_EQ(editor.reportedAt(), start + 500);
    EXPECT_EQ(editor.note(), "ref 42");
    EXPECT_EQ(editor.savedReported(), start + 500);
    EXPECT_FALSE(editor.hasChanges());
}

TEST(ReportedEditorTest, Save) {
    struct Case {
        const char* name;
        std::optional<Instant> reportedBefore;
        std::optional<std::string> noteBefore;
        std::function<void(ReportedEditor&)> edit;
        std::function<void(Log&)> meanwhile; // done to the log before the save
        bool saved;
        // After a failed save only the editor's value is compared, and it is still the mark it was
        // opened with.
        std::optional<Instant> reportedAfter; // in the log, and the editor's saved value
        std::optional<std::string> noteAfter; // in the log
        // Saving trims the note, so "  ref 42\n" becomes "ref 42" here and in the log. A note of
        // blanks only becomes empty here and no note at all in the log.
        QString editorNote;
        QString message; // the start of it
    };
    const auto nothing = [](Log&) {};
    const Case cases[] = {
        {"mark with a note", std::nullopt, std::nullopt,
         [](ReportedEditor& e) {
             e.setReported(true);
             e.setReportedAt(start + 600);
             e.setNote("  ref 42\n");
         },
         nothing, true, start + 600, "ref 42", "ref 42", "Saved."},
        {"unmark a reported incident", start + 500, "ref 7",
         [](ReportedEditor& e) { e.setReported(false); }, nothing, true, std::nullopt, "ref 7",
         "ref 7", "Saved."},
        {"a blank note while not reported", std::nullopt, std::nullopt,
         [](ReportedEditor& e) { e.setNote(" \n\t "); }, nothing, true, std::nullopt, std::nullopt,
         "", "Saved."},
        {"the incident's row is gone", start + 500, "ref 7",
         [](ReportedEditor& e) { e.setNote("ref 8"); },
         [](Log& log) { log.sql("DELETE FROM incidents"); }, false, start + 500, std::nullopt,
         "ref 8", "Could not save: this incident is no longer in the log."},
        {"the log cannot be written", start + 500, "ref 7",
         [](ReportedEditor& e) { e.setNote("ref 8"); },
         [](Log& log) { log.sql("DROP TABLE incidents"); }, false, start + 500, std::nullopt,
         "ref 8", "Could not save: the log could not be read or written"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Log log;
        log.store.markReported(log.id, c.reportedBefore, c.noteBefore);
        ReportedEditor editor(log.row(), log.writer, start + 1000);
        c.edit(editor);
        ASSERT_TRUE(editor.hasChanges());
        // The editor has already read its row, so it saves on the strength of a state the log no
        // longer has.
        c.meanwhile(log);

        QSignalSpy messageSpy(&editor, &ReportedEditor::messageChanged);
        QSignalSpy savedSpy(&editor, &ReportedEditor::saved);
        editor.save();
        // The wait counts only signals sent after it begins, so this also shows that the answer
        // does not come from within save().
        ASSERT_TRUE(messageSpy.wait(10'000));
        EXPECT_EQ(savedSpy.count(), c.saved ? 1 : 0);
        EXPECT_TRUE(editor.message().startsWith(c.message)) << editor.message().toStdString();
        EXPECT_EQ(messageSpy.count(), 1);
        EXPECT_EQ(editor.note(), c.editorNote);
        EXPECT_EQ(editor.savedReported(), c.reportedAfter);
        EXPECT_EQ(editor.hasChanges(), !c.saved) << "a failed save keeps the edits unsaved";
        // In the failing cases the row or its whole table is gone, so there is nothing to read
        // back.
        if (c.saved) {
            EXPECT_EQ(log.row().reportedAt, c.reportedAfter);
            EXPECT_EQ(log.row().note, c.noteAfter);
        }
    }
}

// Another process holds the log: the mark waits with the cycles' rows instead of being lost,
// and the editor says so until the log takes it.
TEST(ReportedEditorTest, AMarkWaitsForABusyLog) {
    Log log;
    ReportedEditor editor(log.row(), log.writer, start + 1000);
    editor.setReported(true);
    editor.setReportedAt(start + 600);
    SqliteDatabase holder = SqliteDatabase::openFile(log.path);
    // Takes SQLite's write lock at once and keeps it until COMMIT; without IMMEDIATE the lock
    // would wait for a first write.
    holder.execute("BEGIN IMMEDIATE");

    QSignalSpy messageSpy(&editor, &ReportedEditor::messageChanged);
    QSignalSpy savedSpy(&editor, &ReportedEditor::saved);
    editor.save();
    ASSERT_TRUE(messageSpy.wait(10'000));
    EXPECT_EQ(editor.message(), ReportedEditor::couldNotSave + QString::fromUtf8(StoreTexts::inUse))
        << "in words, without the statement";
    EXPECT_TRUE(editor.hasChanges());

    holder.execute("COMMIT");
    log.writer.post({}); // the next unit (a cycle's, in the program) writes what waits
    // save() is not called again: the first request itself goes through and reports its success
    // after the earlier failure message.
    ASSERT_TRUE(savedSpy.wait(10'000));
    EXPECT_EQ(editor.message(), ReportedEditor::savedText);
    EXPECT_FALSE(editor.hasChanges());
    EXPECT_EQ(log.row().reportedAt, start + 600);
}

// While a write hangs on the disk, the mark queued behind it is given up at the limit of units
// that may wait: it is said not saved, and stays so once the disk answers and later units are in.
TEST(ReportedEditorTest, AMarkGivenUpIsNeverSaidSaved) {
    using namespace std::chrono_literals;
    DiskShim disk; // under the log, opened next
    Log log;
    // A second writer on the same store with a limit of 2: the hanging unit and the mark reach it,
    // and the next unit goes over.
    LogWriter writer(log.store, 2);
    ReportedEditor editor(log.row(), writer, start + 1000);
    editor.setReported(true);
    // A unit with one event and no mark, so that the units around the mark can be counted in the
    // log.
    const auto event = [](Instant t) {
        LogWrites unit;
        unit.events.push_back(MonitorEvent{t, MonitorEvent::Kind::resume, std::nullopt});
        return unit;
    };
    disk.stall();
    writer.post(event(start + 1));
    // The first unit must already be hanging in its write; otherwise which unit is given up would
    // depend on timing.
    ASSERT_TRUE(disk.waitForAHeldSync(10s));

    QSignalSpy savedSpy(&editor, &ReportedEditor::saved);
    editor.save();
    writer.post(event(start + 2)); // one more than may wait: the mark's unit goes
    // Delivers what is already posted without waiting, as the disk still hangs.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(editor.message(),
              ReportedEditor::couldNotSave + QString::fromUtf8(StoreTexts::diskError));

    disk.release();
    ASSERT_TRUE(writer.finish(30s));
    // A late answer for the mark would arrive here and wrongly turn the message into a success.
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(log.store.events(TimeSpan(0, 4e9)).size(), 2u) << "the units around it are in";
    EXPECT_TRUE(savedSpy.isEmpty());
    EXPECT_EQ(editor.message(),
              ReportedEditor::couldNotSave + QString::fromUtf8(StoreTexts::diskError));
    EXPECT_TRUE(editor.hasChanges());
    EXPECT_FALSE(log.row().reportedAt);
}

} // namespace
} // namespace skelvane
