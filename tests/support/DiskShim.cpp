/*
 * Registers a copy of SQLite's default VFS as the new default, with its open call replaced. Files
 * opened through it carry a method table whose functions look up the shim through `current`, wait
 * there while a stall covers them, and then forward to the real file. Deleting and checking for
 * files keep the copied functions and do not wait. One mutex guards the stall flags and the count
 * of refused locks, and one condition variable wakes both the held calls and the tests that watch
 * for them.
 */
#include "DiskShim.h"

#include <sqlite3.h>

#include <cstring>
#include <stdexcept>

namespace skelvane {
namespace {

DiskShim* current = nullptr;
sqlite3_vfs* realVfs = nullptr;
// Static, because SQLite keeps the pointer it is given rather than a copy of the struct.
sqlite3_vfs stallingVfs;

// Holds the calling thread while the test stalls what the call does: a sync, or any other call
// that reaches the disk.
void wait(bool sync) {
    // Null outside a shim's life, so a file still open then goes straight to the disk.
    if (current) {
        current->waitWhileStalled(sync);
    }
}

// A file of the stalling disk: ours first, the real file's storage right after it.
struct StallFile {
    sqlite3_file base;
    sqlite3_file* real;
};

sqlite3_file* real(sqlite3_file* file) {
    return reinterpret_cast<StallFile*>(file)->real;
}

int closeFile(sqlite3_file* f) {
    // Null methods mean that the real open left nothing to close.
    return real(f)->pMethods ? real(f)->pMethods->xClose(real(f)) : SQLITE_OK;
}
int readFile(sqlite3_file* f, void* b, int n, sqlite3_int64 o) {
    wait(false);
    return real(f)->pMethods->xRead(real(f), b, n, o);
}
int writeFile(sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
    wait(false);
    return real(f)->pMethods->xWrite(real(f), b, n, o);
}
int truncateFile(sqlite3_file* f, sqlite3_int64 size) {
    wait(false);
    return real(f)->pMethods->xTruncate(real(f), size);
}
int syncFile(sqlite3_file* f, int flags) {
    wait(true);
    return real(f)->pMethods->xSync(real(f), flags);
}
int fileSize(sqlite3_file* f, sqlite3_int64* size) {
    wait(false);
    return real(f)->pMethods->xFileSize(real(f), size);
}
int lockFile(sqlite3_file* f, int level) {
    wait(false);
    const int code = real(f)->pMethods->xLock(real(f), level);
    // Counted once the real call has returned, so each retry that is refused counts again.
    if (code == SQLITE_BUSY && current) {
        current->lockRefused();
    }
    return code;
}
int unlockFile(sqlite3_file* f, int level) {
    wait(false);
    return real(f)->pMethods->xUnlock(real(f), level);
}
int checkLock(sqlite3_file* f, int* out) {
    wait(false);
    return real(f)->pMethods->xCheckReservedLock(real(f), out);
}
int fileControl(sqlite3_file* f, int op, void* arg) {
    return real(f)->pMethods->xFileControl(real(f), op, arg);
}
int sectorSize(sqlite3_file* f) {
    return real(f)->pMethods->xSectorSize(real(f));
}
int deviceFlags(sqlite3_file* f) {
    return real(f)->pMethods->xDeviceCharacteristics(real(f));
}
int shmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
    wait(false);
    return real(f)->pMethods->xShmMap(real(f), region, size, extend, out);
}
int shmLock(sqlite3_file* f, int offset, int n, int flags) {
    wait(false);
    const int code = real(f)->pMethods->xShmLock(real(f), offset, n, flags);
    // The write-ahead log's write lock, taken by every write transaction.
    if (code == SQLITE_BUSY && (flags & SQLITE_SHM_EXCLUSIVE) && current) {
        // The offset is not looked at, so every exclusive index lock refused as busy counts, and
        // refused shared locks do not.
        current->lockRefused();
    }
    return code;
}
void shmBarrier(sqlite3_file* f) {
    real(f)->pMethods->xShmBarrier(real(f));
}
int shmUnmap(sqlite3_file* f, int erase) {
    return real(f)->pMethods->xShmUnmap(real(f), erase);
}
int fetch(sqlite3_file* f, sqlite3_int64 o, int n, void** out) {
    wait(false);
    return real(f)->pMethods->xFetch(real(f), o, n, out);
}
int unfetch(sqlite3_file* f, sqlite3_int64 o, void* p) {
    return real(f)->pMethods->xUnfetch(real(f), o, p);
}

// Read at each open, so a file keeps the method table it was opened with.
bool withSharedMemory = true;

// Version 1 has no shared memory, and SQLite then keeps a rollback journal.
const sqlite3_io_methods withoutSharedMemory = {
    1,        closeFile,  readFile,  writeFile,   truncateFile, syncFile,    fileSize,
    lockFile, unlockFile, checkLock, fileControl, sectorSize,   deviceFlags, nullptr,
    nullptr,  nullptr,    nullptr,   nullptr,     nullptr,
};

// Version 3 tells SQLite that the shared-memory and memory-mapping calls are there, so the real
// file must provide them too.
const sqlite3_io_methods stallingMethods = {
    3,        closeFile,  readFile,  writeFile,   truncateFile, syncFile,    fileSize,
    lockFile, unlockFile, checkLock, fileControl, sectorSize,   deviceFlags, shmMap,
    shmLock,  shmBarrier, shmUnmap,  fetch,       unfetch,
};

int openFile(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    wait(false);
    auto* ours = reinterpret_cast<StallFile*>(file);
    // SQLite allocates `szOsFile` bytes for each file, so the real file's part starts at the first
    // byte after ours.
    ours->real = reinterpret_cast<sqlite3_file*>(ours + 1);
    // Cleared first, so that a real open which fails before setting its methods reads as null
    // below.
    ours->real->pMethods = nullptr;
    const int code = realVfs->xOpen(realVfs, name, ours->real, flags, outFlags);
    // SQLite closes a file whose methods are set even when its open failed, so ours are set
    // exactly when the real ones are.
    ours->base.pMethods = !ours->real->pMethods ? nullptr
                          : withSharedMemory    ? &stallingMethods
                                                : &withoutSharedMemory;
    return code;
}

} // namespace

DiskShim::DiskShim(std::chrono::milliseconds limit, bool sharedMemory) : m_limit(limit) {
    // Thrown before any shared variable changes, so the shim already in place keeps working.
    if (current) {
        throw std::logic_error("one disk shim at a time");
    }
    withSharedMemory = sharedMemory;
    // Must come before the copy is registered: the default would otherwise be the shim, forwarding
    // to itself.
    realVfs = sqlite3_vfs_find(nullptr);
    stallingVfs = *realVfs;
    stallingVfs.zName = "skelvane-test-shim";
    // With 8-byte pointers StallFile takes 16 bytes, so a real VFS that asks for 120 gets 136 in
    // all.
    stallingVfs.szOsFile = static_cast<int>(sizeof(StallFile)) + realVfs->szOsFile;
    stallingVfs.xOpen = openFile;
    current = this;
    sqlite3_vfs_register(&stallingVfs, 1);
}

DiskShim::~DiskShim() {
    release();
    // The real VFS becomes the default again before the copy goes, so SQLite never has to pick a
    // default itself.
    sqlite3_vfs_register(realVfs, 1);
    sqlite3_vfs_unregister(&stallingVfs);
    current = nullptr;
}

void DiskShim::stall(Stalling what) {
    std::lock_guard lock(m_mutex);
    m_stalled = true;
    m_everything = what == Stalling::everything;
    // Forgets calls held by an earlier stall; `m_timedOut` stays set once a limit has passed.
    m_held = false;
}

void DiskShim::release() {
    {
        std::lock_guard lock(m_mutex);
        m_stalled = false;
    }
    m_changed.notify_all();
}

bool DiskShim::holdingASync() const {
    std::lock_guard lock(m_mutex);
    // `m_held` outlives the stall, so both flags are needed.
    return m_stalled && m_held;
}

bool DiskShim::waitForAHeldSync(std::chrono::milliseconds limit) {
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, limit, [this] { return m_stalled && m_held; });
}

bool DiskShim::timedOut() const {
    std::lock_guard lock(m_mutex);
    return m_timedOut;
}

void DiskShim::waitWhileStalled(bool sync) {
    std::unique_lock lock(m_mutex);
    // A stall of syncs lets a write through (`sync` false) and holds a sync; a stall of everything
    // holds both.
    if (!m_stalled || (!sync && !m_everything)) {
        return;
    }
    m_held = true;
    m_changed.notify_all();
    // Sleeping gives up the mutex, so release() can get in. The first call to wait the whole limit
    // ends the stall, and calls that come later pass at once.
    if (!m_changed.wait_for(lock, m_limit, [this] { return !m_stalled; })) {
        m_timedOut = true;
        m_stalled = false;
    }
}

} // namespace skelvane

namespace skelvane {

int DiskShim::refusedLocks() const {
    std::lock_guard lock(m_mutex);
    return m_refusedLocks;
}

bool DiskShim::waitForRefusedLocks(int count, std::chrono::milliseconds limit) {
    std::unique_lock lock(m_mutex);
    // Strictly more: with `count` 2, the third refusal ends the wait. Passing an earlier
    // refusedLocks() waits for the next one.
    return m_changed.wait_for(lock, limit, [&] { return m_refusedLocks > count; });
}

void DiskShim::lockRefused() {
    {
        std::lock_guard lock(m_mutex);
        ++m_refusedLocks;
    }
    m_changed.notify_all();
}

} // namespace skelvane
