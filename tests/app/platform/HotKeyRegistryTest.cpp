#include "platform/HotKeyRegistry.h"

#include "DebugLines.h"

#include <gtest/gtest.h>

namespace skelvane {
namespace {

// Without an X11 display (here: no GUI application at all) nothing can be grabbed.
TEST(HotKeyRegistryTest, WithoutX11RegistrationFailsWithOneDebugLine) {
    HotKeyRegistry registry;
    test::DebugLines lines;
    bool pressed = false;
    QObject::connect(&registry, &HotKeyRegistry::pressed, [&] { pressed = true; });
    EXPECT_FALSE(registry.registerHotKey(*KeyCombo::parse("Meta+Shift+W")));
    EXPECT_EQ(lines.finish(),
              std::vector<std::string>{"hot key Meta+Shift+W not registered: no X11 display"});
    EXPECT_EQ(registry.current(), std::nullopt);
    registry.unregisterHotKey();
    EXPECT_FALSE(pressed);
}

} // namespace
} // namespace skelvane
