/*
 * Lets a test refuse the program's renames through one rule shared by the whole process. Both
 * wrappers ask it first and reach the C library only when it answers 0; a mutex guards it across
 * threads.
 */
#include "RenameShim.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <stdexcept>

namespace skelvane::test {

namespace {

std::mutex mutex;
RenameShim::Rule current;

} // namespace

RenameShim::RenameShim(Rule rule) {
    const std::lock_guard lock(mutex);
    // Throwing from the constructor means no destructor runs, so the living shim's rule stays in
    // place.
    if (current) {
        throw std::logic_error("one rename shim at a time");
    }
    current = std::move(rule);
}

RenameShim::~RenameShim() {
    const std::lock_guard lock(mutex);
    current = nullptr;
}

int RenameShim::refusal(const char* from, const char* to, bool swap) {
    const std::lock_guard lock(mutex);
    // The rule runs with the mutex held, so it must not rename through the wrappers or create a
    // shim itself.
    return current ? current(from, to, swap) : 0;
}

} // namespace skelvane::test

// The linker's --wrap sends the program's calls here, and the __real_ names to the C library.
extern "C" {

int __real_rename(const char* from, const char* to);
int __real_renameat2(int fromFolder, const char* from, int toFolder, const char* to,
                     unsigned int flags);

int __wrap_rename(const char* from, const char* to) {
    if (const int error = skelvane::test::RenameShim::refusal(from, to, false); error != 0) {
        errno = error;
        return -1;
    }
    return __real_rename(from, to);
}

int __wrap_renameat2(int fromFolder, const char* from, int toFolder, const char* to,
                     unsigned int flags) {
    // Other flags count as no swap, and the folder descriptors are not passed to the rule.
    if (const int error =
            skelvane::test::RenameShim::refusal(from, to, (flags & RENAME_EXCHANGE) != 0);
        error != 0) {
        errno = error;
        return -1;
    }
    return __real_renameat2(fromFolder, from, toFolder, to, flags);
}

} // extern "C"
