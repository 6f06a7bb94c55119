/*
 * Checks global hot keys against a real X server. A combination is registered together with its
 * variants for Num Lock and Caps Lock, and a refusal of one fails the whole and lets go of the
 * rest. The tests press keys through xdotool, then run the event loop until the pressed signals
 * have been counted; a second connection tries the same grabs to see whether a key is free.
 */
#include "platform/HotKeyRegistry.h"
#include "platform/X11Keys.h"

#include "DebugLines.h"

#include <QProcess>
#include <QTest>

#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <cstdlib>

// Run on a display of its own (with_xvfb.sh): key presses come from xdotool, and a second
// X11 client stands for another program that holds a key.

namespace skelvane {
namespace {

const KeyCombo metaShiftW = *KeyCombo::parse("Meta+Shift+W");
const KeyCombo ctrlAltK = *KeyCombo::parse("Ctrl+Alt+K");

// An ASSERT here leaves only this helper, so after a failure the test itself still goes on to its
// own checks.
void sendKeys(const QString& keys, const QString& action = "key") {
    QProcess xdotool;
    xdotool.start("xdotool", {action, keys});
    ASSERT_TRUE(xdotool.waitForFinished(5000)) << "xdotool did not finish";
    ASSERT_EQ(xdotool.exitCode(), 0) << xdotool.readAllStandardError().toStdString();
}

// Another program on the same display, grabbing keys on its own connection.
class OtherClient {
public:
    OtherClient() : m_connection(xcb_connect(nullptr, nullptr)) {}
    ~OtherClient() { xcb_disconnect(m_connection); }
    OtherClient(const OtherClient&) = delete;
    OtherClient& operator=(const OtherClient&) = delete;

    // Whether its grab of the key with exactly these modifier bits succeeded.
    bool grab(char key, std::uint16_t modifiers) {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        const auto code = x11KeyCode(m_connection, *x11KeySym(std::string(1, key)));
        if (!code) {
            return false;
        }
        // xcb_request_check() waits for the server's verdict: null means granted, and an error
        // comes back when another client already holds this key with these modifiers. The caller
        // has to free the error.
        xcb_generic_error_t* error = xcb_request_check(
            m_connection, xcb_grab_key_checked(m_connection, 1, root, modifiers, *code,
                                               XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        std::free(error);
        return error == nullptr;
    }

private:
    xcb_connection_t* m_connection;
};

// On the usual layout Super is Mod4, Num Lock is Mod2 and Alt is Mod1; the bits passed to grab()
// rely on that.
constexpr std::uint16_t metaShift = XCB_MOD_MASK_4 | XCB_MOD_MASK_SHIFT;
constexpr std::uint16_t numLock = XCB_MOD_MASK_2;

class HotKeyRegistryX11Test : public testing::Test {
protected:
    HotKeyRegistryX11Test() {
        QObject::connect(&registry, &HotKeyRegistry::pressed, [this] { ++presses; });
    }

    HotKeyRegistry registry;
    int presses = 0;
    // Returns as soon as n is reached, so it cannot notice extra presses; tests that rule those
    // out wait a little longer and compare the exact count.
    bool pressesReach(int n) {
        return QTest::qWaitFor([&] { return presses >= n; }, 5000);
    }
};

TEST_F(HotKeyRegistryX11Test, PressCallsBackAlsoWithNumLockAndCapsLockOn) {
    ASSERT_TRUE(registry.registerHotKey(metaShiftW));
    EXPECT_EQ(registry.current(), metaShiftW);

    sendKeys("super+shift+w");
    EXPECT_TRUE(pressesReach(1));
    // Each round turns a lock on, presses, and turns it off again, as the lock state belongs to
    // the server and would outlast the test. With the first press that makes 1 + 2 = 3.
    for (const char* lock : {"Num_Lock", "Caps_Lock"}) {
        SCOPED_TRACE(lock);
        sendKeys(lock);
        sendKeys("super+shift+w");
        sendKeys(lock);
    }
    EXPECT_TRUE(pressesReach(3));
    // Other modifiers are another key combination.
    sendKeys("super+w");
    sendKeys("ctrl+super+shift+w");
    QTest::qWait(200);
    EXPECT_EQ(presses, 3);
}

TEST_F(HotKeyRegistryX11Test, HoldingTheKeyIsOnePress) {
    ASSERT_TRUE(registry.registerHotKey(metaShiftW));
    sendKeys("super+shift+w", "keydown");
    // Long enough for the server to repeat the key many times.
    QTest::qWait(1200);
    sendKeys("super+shift+w", "keyup");
    QTest::qWait(200);
    EXPECT_EQ(presses, 1);
    sendKeys("super+shift+w");
    EXPECT_TRUE(pressesReach(2));
}

TEST_F(HotKeyRegistryX11Test, KeyHeldByAnotherProgramFailsWithOneDebugLine) {
    OtherClient other;
    // Only the Num Lock variant is taken, so the plain combination is still free and the registry
    // must notice that one variant among several was refused.
    ASSERT_TRUE(other.grab('w', metaShift | numLock));
    test::DebugLines lines;
    EXPECT_FALSE(registry.registerHotKey(metaShiftW));
    EXPECT_EQ(lines.finish(), std::vector<std::string>{
                                  "hot key Meta+Shift+W not registered: another program holds it"});
    EXPECT_EQ(registry.current(), std::nullopt);
    // What it did grab before the refusal was let go again.
    EXPECT_TRUE(other.grab('w', metaShift));
}

TEST_F(HotKeyRegistryX11Test, FailedChangeKeepsTheEarlierKey) {
    ASSERT_TRUE(registry.registerHotKey(metaShiftW));
    OtherClient other;
    ASSERT_TRUE(other.grab('k', XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1));
    EXPECT_FALSE(registry.registerHotKey(ctrlAltK));
    EXPECT_EQ(registry.current(), metaShiftW);
    sendKeys("super+shift+w");
    EXPECT_TRUE(pressesReach(1));
}

TEST_F(HotKeyRegistryX11Test, ChangeAndUnregisterLetTheKeysGo) {
    ASSERT_TRUE(registry.registerHotKey(metaShiftW));
    ASSERT_TRUE(registry.registerHotKey(ctrlAltK));
    OtherClient other;
    // Succeeds only if the registry has given up its grab, since the server grants a combination
    // to one client at a time.
    EXPECT_TRUE(other.grab('w', metaShift | numLock));
    sendKeys("ctrl+alt+k");
    EXPECT_TRUE(pressesReach(1));

    registry.unregisterHotKey();
    EXPECT_EQ(registry.current(), std::nullopt);
    EXPECT_TRUE(other.grab('k', XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_LOCK));
}

TEST_F(HotKeyRegistryX11Test, KeyThisKeyboardLacksFails) {
    test::DebugLines lines;
    // parse() accepts the unknown name, so the key is refused only at registration, when the
    // keyboard is asked for it.
    EXPECT_FALSE(registry.registerHotKey(*KeyCombo::parse("Meta+NoSuchKey")));
    EXPECT_EQ(lines.finish(), std::vector<std::string>{"hot key Meta+NoSuchKey not registered: "
                                                       "no such key on this keyboard"});
}

} // namespace
} // namespace skelvane
