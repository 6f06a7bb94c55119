/*
 * Clears two capabilities in the calling thread's effective set and puts the saved set back at the
 * end, so it must be destroyed on the thread that made it.
 */
#include "FileModesBinding.h"

#include <gtest/gtest.h>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace skelvane::test {

namespace {

bool capabilities(__user_cap_data_struct (&data)[_LINUX_CAPABILITY_U32S_3], bool write) {
    // Pid 0 means the calling thread.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(write ? SYS_capset : SYS_capget, &header, data) == 0;
}

} // namespace

FileModesBinding::FileModesBinding() {
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
    if (!capabilities(data, false)) {
        ADD_FAILURE() << "cannot read this thread's capabilities";
        return;
    }
    for (int i = 0; i < _LINUX_CAPABILITY_U32S_3; ++i) {
        m_effective[i] = data[i].effective;
    }
    for (const int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}) {
        // Capability 1 is bit 1 of word 0, and 2 is bit 2. The permitted set stays whole, which is
        // what allows taking them back.
        data[capability / 32].effective &= ~(1u << (capability % 32));
    }
    m_changed = capabilities(data, true);
    EXPECT_TRUE(m_changed) << "cannot drop the override of file modes";
}

FileModesBinding::~FileModesBinding() {
    if (!m_changed) {
        return;
    }
    // Read anew, so that only the effective words are overwritten.
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
    if (capabilities(data, false)) {
        for (int i = 0; i < _LINUX_CAPABILITY_U32S_3; ++i) {
            data[i].effective = m_effective[i];
        }
        EXPECT_TRUE(capabilities(data, true)) << "cannot take back the override of file modes";
    }
}

} // namespace skelvane::test
