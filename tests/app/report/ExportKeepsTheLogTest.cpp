/*
 * Takes exports through the desktop's save dialog while this process holds the log open, and
 * checks how each export ends. The controller asks the chooser, which goes to a mocked portal on a
 * private bus or, where there is no file chooser, to a child's dialog; the outcome comes back as a
 * signal that the test waits for. The fixture records one sample first. Three of the tests finish
 * by checking the log's locks, adding a second sample and reopening the file to count both.
 */
#include "report/ReportExportController.h"

#include "LogKept.h"
#include "PrivateBus.h"
#include "ScopedEnvironment.h"
#include "platform/ChildSaveChooser.h"
#include "platform/DesktopSaveChooser.h"
#include "settings/AppSettings.h"
#include "store/LogReader.h"
#include "store/LogStore.h"

#include <QDBusArgument>
#include <QDBusInterface>
#include <QDBusMetaType>
#include <QDBusReply>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <filesystem>

namespace skelvane {
namespace {

namespace fs = std::filesystem;

constexpr Instant now = 1'773'154'800; // Tue 10 Mar 2026 15:00 in London
const QString portal = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");

// One choice of the portal's dialog, as the pair of strings that travels over D-Bus.
struct ChoiceAnswer {
    QString id;
    QString value;
};

// The structure keeps the two strings together as one (ss) value, so that a list of answers goes
// out as an array of pairs.
QDBusArgument& operator<<(QDBusArgument& out, const ChoiceAnswer& answer) {
    out.beginStructure();
    out << answer.id << answer.value;
    out.endStructure();
    return out;
}

// Reads the fields in the order they were written. The tests only send answers, but registering
// the type with Qt D-Bus needs both operators.
const QDBusArgument& operator>>(const QDBusArgument& in, ChoiceAnswer& answer) {
    in.beginStructure();
    in >> answer.id >> answer.value;
    in.endStructure();
    return in;
}

} // namespace
} // namespace skelvane

// The macro specialises a Qt template, so the skelvane namespaces are closed before it and opened
// again after it.
Q_DECLARE_METATYPE(skelvane::ChoiceAnswer)

namespace skelvane {
namespace {

// The export's dialog shown on the folder of a log that this process keeps open, by each way
// the dialog can come: the log keeps its locks, and what is written later reaches it.
class ExportKeepsTheLogTest : public ::testing::Test {
protected:
    ExportKeepsTheLogTest() {
        qDBusRegisterMetaType<ChoiceAnswer>();
        // The list is registered as well as its element, because the list is what is sent inside a
        // QVariant.
        qDBusRegisterMetaType<QList<ChoiceAnswer>>();
        settings.registerDefaults();
        fs::create_directories(log.parent_path());
        // The dialog opens in the home folder: here, the log's.
        environment.set("HOME", log.parent_path().string());
        store = std::make_unique<LogStore>(log);
        record(1'770'112'800);
    }

    void SetUp() override {
        // Skipping here, before the test body, keeps a machine without the daemon from reporting
        // failures.
        if (!bus.ok()) {
            GTEST_SKIP() << "no dbus-daemon for a private bus";
        }
    }

    void record(Instant at) {
        store->record({at, false, std::nullopt, {}, true, std::nullopt, {}}, CycleState::ok);
    }

    // Made on the first call and the same one afterwards, so a spy set on it before an export
    // watches the controller that exports. It needs the store, so it must not be called after
    // expectLogKept, which destroys it.
    ReportExportController& controller() {
        if (!m_controller) {
            m_reader = std::make_unique<LogReader>(*store);
            m_controller = std::make_unique<ReportExportController>(
                *m_reader, settings, chooser,
                ReportExportController::Services{
                    [] { return now; }, [] { return std::string("Europe/London"); }, printing});
        }
        return *m_controller;
    }

    // Reaches the mock's own interface at the portal's name and path, to set its next answer or
    // read what it was asked. The connection is separate from the chooser's.
    QDBusInterface mock() {
        return QDBusInterface(portal, portalPath, QStringLiteral("org.freedesktop.DBus.Mock"),
                              bus.connect(QStringLiteral("test")));
    }

    // The log still has its locks after another process read it, and a row written later is
    // there when the log is opened again.
    void expectLogKept() {
        // The locks are checked before anything is written. POSIX record locks vanish when their
        // process closes any descriptor of the file, even one opened only to look at it.
        EXPECT_TRUE(test::logStillKept(log));
        record(1'770'112'860);
        // Users go before what they use: the controller holds the reader, and the reader the
        // store. With the store closed, the count below comes from the file.
        m_controller.reset();
        m_reader.reset();
        store.reset();
        // The span reaches past both instants, so the two rows are the constructor's and the one
        // written a minute later.
        EXPECT_EQ(LogStore::openForReading(log)->samples({0, 2e9}).size(), 2u);
    }

    // The order of the members matters: the log's path needs home, the chooser needs the bus and
    // the settings need their store. Destruction runs backwards, so the controller and reader go
    // before the chooser and the log.
    QTemporaryDir home, dir, out;
    fs::path log = fs::path(home.path().toStdString()) / "Skelvane" / "log.sqlite";
    test::ScopedEnvironment environment;
    test::PrivateBus bus;
    SettingsStore settingsStore{dir.path().toStdString() + "/Skelvane", nullptr};
    AppSettings settings{settingsStore, [] { return std::optional<std::string>("GB"); }};
    std::unique_ptr<LogStore> store;
    // The print's end is waited for, however long a busy machine takes (the printer's idle limit
    // still ends a hung one).
    PDFPrinting printing{.printer = SKELVANE_PDF_PRINTER, .timeout = std::chrono::hours(1)};
    DesktopSaveChooser chooser{bus.connect(QStringLiteral("tray")), SKELVANE_SAVE_DIALOG};

private:
    std::unique_ptr<LogReader> m_reader;
    std::unique_ptr<ReportExportController> m_controller;
};

TEST_F(ExportKeepsTheLogTest, ThePortalsDialog) {
    ASSERT_TRUE(bus.startTemplate(FILE_CHOOSER_PORTAL_TEMPLATE, portal));
    QSignalSpy cancelled(&chooser, &SaveChooser::cancelled);
    controller().exportReport();
    ASSERT_TRUE(cancelled.wait(20'000));

    // Asked only after the dialog has ended, so the request has surely reached the mock.
    const QDBusReply<QStringList> asked = mock().call(QStringLiteral("LastRequest"));
    ASSERT_TRUE(asked.isValid()) << asked.error().message().toStdString();
    // Index 1 preselects the last 30 days, counted with both ends: 9 to 28 February is 20 days,
    // and 1 to 10 March makes 30.
    EXPECT_EQ(asked.value().join(u'\n').toStdString(),
              "Export Report\n"
              "Skelvane report 9 Feb 2026 to 10 Mar 2026.pdf\n" +
                  log.parent_path().string() +
                  "\n"
                  "choice|Period:|1|Last 7 days|Last 30 days|Last 90 days|Everything recorded\n"
                  "check|Also save the incidents and hourly measurements as CSV files|true");
    expectLogKept();
}

TEST_F(ExportKeepsTheLogTest, ThePortalsAnswerIsWrittenAsAPDF) {
    ASSERT_TRUE(bus.startTemplate(FILE_CHOOSER_PORTAL_TEMPLATE, portal));
    const QUrl chosen = QUrl::fromLocalFile(out.filePath(QStringLiteral("evidence.txt")));
    // Both values travel as strings: "0" is the index of the last 7 days, and "false" clears the
    // check for the CSV files.
    const QList<ChoiceAnswer> choices{{"choice", "0"}, {"check", "false"}};
    // The unsigned literal matters, since Qt would send a plain 0 as a signed D-Bus integer.
    const QDBusMessage set = mock().call(QStringLiteral("SetAnswer"), 0u, chosen.toString(),
                                         QVariant::fromValue(choices));
    ASSERT_NE(set.type(), QDBusMessage::ErrorMessage) << set.errorMessage().toStdString();
    QSignalSpy finished(&controller(), &ReportExportController::exportFinished);
    controller().exportReport();
    ASSERT_TRUE(finished.wait(60'000));
    EXPECT_TRUE(finished.at(0).at(0).toBool());
    std::vector<std::string> files;
    // The whole folder is listed, so a CSV file or a leftover temporary file would fail the
    // comparison too.
    for (const auto& entry : fs::directory_iterator(out.path().toStdString())) {
        files.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(files, std::vector<std::string>{"evidence.txt.pdf"});
    expectLogKept();
}

// A portal that refuses the dialog ends the export in the alert; one without a file chooser
// leaves it to the child's dialog.
TEST_F(ExportKeepsTheLogTest, APortalsErrorIsAFailureItsAbsenceIsNot) {
    ASSERT_TRUE(bus.startTemplate(FILE_CHOOSER_PORTAL_TEMPLATE, portal));
    const QDBusMessage set = mock().call(QStringLiteral("SetError"),
                                         QStringLiteral("org.freedesktop.portal.Error.Failed"),
                                         QStringLiteral("no backend could show it"));
    ASSERT_NE(set.type(), QDBusMessage::ErrorMessage) << set.errorMessage().toStdString();
    QSignalSpy finished(&controller(), &ReportExportController::exportFinished);
    controller().exportReport();
    ASSERT_TRUE(finished.wait(20'000));
    EXPECT_FALSE(finished.at(0).at(0).toBool());
    ASSERT_TRUE(controller().alert());
    EXPECT_EQ(controller().alert()->informativeText(),
              "The desktop's file chooser answered with an error: no backend could show it");
    controller().alert()->close();
    EXPECT_FALSE(chooser.isOpen());

    // The same portal keeps running and still answers with an error; only the error's name now
    // says that the interface is absent.
    mock().call(QStringLiteral("SetError"),
                QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"),
                QStringLiteral("No such interface"));
    auto* child = chooser.findChild<ChildSaveChooser*>();
    ASSERT_NE(child, nullptr);
    QSignalSpy shown(child, &ChildSaveChooser::shown);
    controller().exportReport();
    ASSERT_TRUE(shown.wait(30'000));
    QSignalSpy cancelled(&chooser, &SaveChooser::cancelled);
    chooser.close();
    ASSERT_TRUE(cancelled.wait(10'000));
    // The one signal is the refused export's; cancelling the child's dialog adds none.
    EXPECT_EQ(finished.count(), 1);
}

TEST_F(ExportKeepsTheLogTest, TheChildsDialogWithoutAPortal) {
    // No template was started, so the private bus has no portal and the chooser turns to its
    // child.
    auto* child = chooser.findChild<ChildSaveChooser*>();
    ASSERT_NE(child, nullptr);
    QSignalSpy shown(child, &ChildSaveChooser::shown);
    QSignalSpy cancelled(&chooser, &SaveChooser::cancelled);
    controller().exportReport();
    ASSERT_TRUE(shown.wait(30'000));
    EXPECT_TRUE(chooser.isOpen());
    chooser.close();
    // The wait counts only signals from here on, so the cancellation has to arrive after close has
    // returned.
    ASSERT_TRUE(cancelled.wait(10'000));
    EXPECT_FALSE(chooser.isOpen());
    expectLogKept();
}

} // namespace
} // namespace skelvane
