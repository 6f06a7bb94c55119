/*
 * Checks both ways of showing files to the user: a ShowItems call to the file manager over D-Bus
 * and, where there is no such service or no bus, opening the containing folders through
 * QDesktopServices. Two fakes stand in for the receivers and record what reaches them.
 */
#include "platform/FileManager.h"
#include "PrivateBus.h"

#include <QDBusConnection>
#include <QDesktopServices>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

namespace skelvane {
namespace {

// The file manager's D-Bus service, recording what it was asked to show.
class FakeFileManager1 : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
    QList<QStringList> shown;

public Q_SLOTS:
    // ExportAllSlots publishes slots under their own names, so this one must keep the D-Bus
    // method's name and argument types.
    void ShowItems(const QStringList& uris, const QString&) { shown.append(uris); }
};

// Takes the URLs QDesktopServices is asked to open.
class UrlCatcher : public QObject {
    Q_OBJECT

public:
    // The handler is global to the process and calls the slot by name, so open() must stay a slot,
    // and the destructor must remove the handler before this object is gone.
    UrlCatcher() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    ~UrlCatcher() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    QStringList opened;

public Q_SLOTS:
    void open(const QUrl& url) { opened.append(url.toLocalFile()); }
};

// Three items in two folders, one with a space: the URIs need %20, and the fallback must drop the
// repeated folder.
const QStringList copies{"/opt/a b/skelvane", "/opt/a b/skelvane-old", "/home/u/skelvane"};

TEST(FileManagerTest, AsksTheFileManagerToShowTheItems) {
    test::PrivateBus bus;
    ASSERT_TRUE(bus.ok());
    FakeFileManager1 service;
    QDBusConnection serviceSide = bus.connect(QStringLiteral("service"));
    ASSERT_TRUE(serviceSide.registerObject(QStringLiteral("/org/freedesktop/FileManager1"),
                                           &service, QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(serviceSide.registerService(QStringLiteral("org.freedesktop.FileManager1")));
    UrlCatcher catcher;

    DesktopFileManager(bus.connect(QStringLiteral("client"))).showItems(copies);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !service.shown.isEmpty(); }, 5000));
    EXPECT_EQ(service.shown.front(),
              QStringList({"file:///opt/a%20b/skelvane", "file:///opt/a%20b/skelvane-old",
                           "file:///home/u/skelvane"}));
    QTest::qWait(100);
    EXPECT_TRUE(catcher.opened.isEmpty()) << "no fallback";
}

TEST(FileManagerTest, OpensTheFoldersWithoutAFileManager) {
    const QStringList folders{"/opt/a b", "/home/u"};
    {
        test::PrivateBus bus;
        ASSERT_TRUE(bus.ok());
        UrlCatcher catcher;
        DesktopFileManager(bus.connect(QStringLiteral("client"))).showItems(copies);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !catcher.opened.isEmpty(); }, 5000));
        EXPECT_EQ(catcher.opened, folders) << "each folder once";
    }
    // The block above has ended the first catcher, and with it its handler, before this one
    // installs its own.
    UrlCatcher catcher;
    DesktopFileManager(QDBusConnection(QStringLiteral("no bus"))).showItems(copies);
    EXPECT_EQ(catcher.opened, folders) << "at once without a bus";
}

} // namespace
} // namespace skelvane

#include "FileManagerTest.moc"
