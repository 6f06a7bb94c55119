/*
 * Checks that routeInterface finds the loopback interface, with or without a port.
 */
#include "RouteInterface.h"

#include <gtest/gtest.h>

namespace skelvane {
namespace {

TEST(RouteInterfaceTest, LoopbackGoesThroughLo) {
    EXPECT_EQ(routeInterface("127.0.0.1:8080"), "lo");
    EXPECT_EQ(routeInterface("127.0.0.1"), "lo");
}

} // namespace
} // namespace skelvane
