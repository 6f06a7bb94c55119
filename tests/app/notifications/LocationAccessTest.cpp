/*
 * Checks that location access is allowed from the start and stays allowed after a request, with
 * the same debug line written twice along the way.
 */
#include "notifications/LocationAccess.h"
#include "DebugLines.h"

#include <gtest/gtest.h>

namespace skelvane {
namespace {

TEST(LocationAccessTest, AllowedFromTheStartAndSaidAtEveryAnswer) {
    test::DebugLines lines;
    LocationAccess access;
    EXPECT_EQ(access.state(), LocationAccess::State::allowed);
    access.request();
    EXPECT_EQ(access.state(), LocationAccess::State::allowed);
    EXPECT_EQ(lines.finish(),
              (std::vector<std::string>{"location access: allowed", "location access: allowed"}));
}

} // namespace
} // namespace skelvane
