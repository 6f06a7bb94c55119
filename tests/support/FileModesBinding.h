#pragma once

#include <cstdint>

namespace skelvane::test {

// For its lifetime, file modes bind the calling thread even when the test runs as root: the
// thread gives up root's override of them (capabilities belong to a thread, not the process),
// and takes it back at the end, also when the test fails. Reads of a file or folder at mode 000
// then fail with EACCES as they do for an ordinary user.
class FileModesBinding {
public:
    FileModesBinding();
    ~FileModesBinding();
    FileModesBinding(const FileModesBinding&) = delete;
    FileModesBinding& operator=(const FileModesBinding&) = delete;

private:
    std::uint32_t m_effective[2]{};
    bool m_changed = false;
};

} // namespace skelvane::test
