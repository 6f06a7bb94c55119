#pragma once

#include <gtest/gtest.h>

namespace skelvane::test {

// The exit code CTest takes for "skipped" (SKIP_RETURN_CODE): every test target that can skip
// sets it.
inline constexpr int skippedExitCode = 77;

// Runs the selected tests. GoogleTest exits 0 when a test skips, so a run of a whole executable
// (one CTest test for all of its cases) would pass as if everything had run: a run where nothing
// failed but something was skipped ends with the skip code instead.
inline int runAllTests() {
    const int status = RUN_ALL_TESTS();
    if (status == 0 && testing::UnitTest::GetInstance()->skipped_test_count() > 0) {
        return skippedExitCode;
    }
    return status;
}

} // namespace skelvane::test
