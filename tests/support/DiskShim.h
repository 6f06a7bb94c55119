#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace skelvane {

// A layer under every SQLite database opened from now on (SQLite's default disk for its life;
// one at a time) that a test can make misbehave as real disks do, and watch:
// - it stalls at will, as a frozen or hung file system does: while stalled, each sync of a file
//   waits (a write's commit hangs), and everything else goes through. The stall ends when the
//   test releases it, or by itself after `limit`, so that a fault never hangs the test run;
// - made without shared memory, it refuses write-ahead logging, as some file systems do;
// - it counts the file locks refused because another connection holds one.
class DiskShim {
public:
    explicit DiskShim(std::chrono::milliseconds limit = std::chrono::seconds(20),
                      bool sharedMemory = true);
    ~DiskShim();
    DiskShim(const DiskShim&) = delete;
    DiskShim& operator=(const DiskShim&) = delete;

    void stall();
    void release();
    // A sync waits, and the stall is still on (it did not end by itself).
    bool holdingASync() const;
    // Blocks until a sync waits, or the limit passed: true when one does.
    bool waitForAHeldSync(std::chrono::milliseconds limit);
    // The stall ended by itself: something waited on the disk for the whole limit.
    bool timedOut() const;

    int refusedLocks() const;
    // Blocks until more than `count` locks were refused in all, or the limit passed: true when
    // they were.
    bool waitForRefusedLocks(int count, std::chrono::milliseconds limit);

    // Called by the disk's files.
    void waitWhileStalled();
    void lockRefused();

private:
    std::chrono::milliseconds m_limit;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_stalled = false;
    bool m_held = false;
    bool m_timedOut = false;
    int m_refusedLocks = 0;
};

} // namespace skelvane
