/*
 * Checks which session bus address is used when none is set: the socket named bus in the runtime
 * folder if there is one, otherwise "disabled:". An address already set needs no replacement. The
 * folders and sockets are real and made first, because the result depends on what is on disk.
 */
#include "platform/SessionBusAddress.h"

#include <QDir>
#include <QLocalServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace skelvane {
namespace {

TEST(SessionBusAddressTest, NeverLeavesTheAddressToAutolaunch) {
    QTemporaryDir withBus;
    QLocalServer bus;
    ASSERT_TRUE(bus.listen(withBus.filePath(QStringLiteral("bus"))));
    QTemporaryDir withFile;
    // Has the right name but is no socket, so a mere check for existence would fail its case.
    QFile file(withFile.filePath(QStringLiteral("bus")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    QTemporaryDir empty;
    QTemporaryDir parent;
    // A comma separates the parts of a D-Bus address, so it must come out as %2C, and the space as
    // %20.
    const QString odd = parent.filePath(QStringLiteral("run user,1"));
    ASSERT_TRUE(QDir().mkpath(odd));
    QLocalServer oddBus;
    ASSERT_TRUE(oddBus.listen(odd + QStringLiteral("/bus")));

    // Named strings, because the cases keep only c_str() pointers into them; temporaries would
    // leave those dangling.
    const std::string withBusDir = withBus.path().toStdString();
    const std::string withFileDir = withFile.path().toStdString();
    const std::string emptyDir = empty.path().toStdString();
    const std::string oddDir = odd.toStdString();
    struct Case {
        const char* name;
        const char* current;
        const char* runtimeDir;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"address set", "unix:path=/elsewhere", withBusDir.c_str(), std::nullopt},
        {"the user's bus", nullptr, withBusDir.c_str(), "unix:path=" + withBusDir + "/bus"},
        {"empty address counts as unset", "", withBusDir.c_str(),
         "unix:path=" + withBusDir + "/bus"},
        {"no bus in the runtime folder", nullptr, emptyDir.c_str(), "disabled:"},
        {"a plain file is no bus", nullptr, withFileDir.c_str(), "disabled:"},
        {"no runtime folder", nullptr, nullptr, "disabled:"},
        {"empty runtime folder", nullptr, "", "disabled:"},
        {"unusual characters escaped", nullptr, oddDir.c_str(),
         "unix:path=" + parent.path().toStdString() + "/run%20user%2C1/bus"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An expected nullopt means that the current address stays as it is.
        EXPECT_EQ(SessionBusAddress::withoutAutolaunch(c.current, c.runtimeDir), c.expected);
    }
}

} // namespace
} // namespace skelvane
