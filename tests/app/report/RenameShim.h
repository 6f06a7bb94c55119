#pragma once

#include <filesystem>
#include <functional>

namespace skelvane::test {

// Stands between the program's own code and the C library's rename and renameat2 (the test
// program is linked with --wrap for both), so that a test can refuse renames as file systems and
// filters of system calls do: FAT and some network shares refuse to swap two names with EINVAL,
// a seccomp filter with ENOSYS or EPERM, an immutable file any rename. While a shim lives, its
// rule is asked about every rename, with both paths as given and whether the two are swapped
// (RENAME_EXCHANGE); it answers an error number to refuse it, or 0 to let it reach the kernel.
// One shim at a time; without one every rename reaches the kernel.
class RenameShim {
public:
    using Rule = std::function<int(const std::filesystem::path& from,
                                   const std::filesystem::path& to, bool swap)>;

    explicit RenameShim(Rule rule);
    ~RenameShim();
    RenameShim(const RenameShim&) = delete;
    RenameShim& operator=(const RenameShim&) = delete;

    // Called by the wrapped functions: the rule's answer, or 0 without a shim.
    static int refusal(const char* from, const char* to, bool swap);
};

} // namespace skelvane::test
