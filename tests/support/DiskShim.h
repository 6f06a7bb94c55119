#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace skelvane {

// A layer under every SQLite database opened from now on (SQLite's default disk for its life;
// one at a time) that a test can make misbehave as real disks do, and watch:
// - it stalls at will, as a frozen or hung file system does: while stalled, each sync of a file
//   waits (a write's commit hangs), and everything else goes through; or, stalling everything,
//   each call that reaches the disk waits: opening, reading, writing, truncating, syncing and
//   sizing a file, its locks, and the shared-memory index of write-ahead logging (mapping and
//   locking it, which even a read-only connection does to read). The stall ends when the test
//   releases it, or by itself once a call waited `limit`, so that a fault never hangs the test run;
// - made without shared memory, it refuses write-ahead logging, as some file systems do;
// - it counts the locks refused because another connection holds one: the file's, and the
//   exclusive ones of the write-ahead log's shared-memory index (a write transaction's).
class DiskShim {
public:
    explicit DiskShim(std::chrono::milliseconds limit = std::chrono::seconds(20),
                      bool sharedMemory = true);
    ~DiskShim();
    DiskShim(const DiskShim&) = delete;
    DiskShim& operator=(const DiskShim&) = delete;

    enum class Stalling { syncs, everything };
    void stall(Stalling what = Stalling::syncs);
    void release();
    // A sync (while everything stalls: any call) waits, and the stall is still on (it did not
    // end by itself).
    bool holdingASync() const;
    // Blocks until a sync (any call) waits, or the limit passed: true when one does.
    bool waitForAHeldSync(std::chrono::milliseconds limit);
    // The stall ended by itself: something waited on the disk for the whole limit.
    bool timedOut() const;

    int refusedLocks() const;
    // Blocks until more than `count` locks were refused in all, or the limit passed: true when
    // they were.
    bool waitForRefusedLocks(int count, std::chrono::milliseconds limit);

    // Called by the disk's files.
    void waitWhileStalled(bool sync);
    void lockRefused();

private:
    std::chrono::milliseconds m_limit;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_stalled = false;
    bool m_everything = false;
    bool m_held = false;
    bool m_timedOut = false;
    int m_refusedLocks = 0;
};

} // namespace skelvane
