#include "QmlWarningGate.h"
#include "SkipExitCode.h"

#include <QApplication>

#include <gtest/gtest.h>

// Test entry point for tests of widgets and the tray icon: a QApplication on the offscreen
// platform unless the caller chose another (an X server, say).
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    skelvane::test::installQmlWarningGate();
    return skelvane::test::runAllTests();
}
