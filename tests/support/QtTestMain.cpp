#include "QmlWarningGate.h"
#include "SkipExitCode.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

// Test entry point for tests that need a Qt event loop (timers, sockets, D-Bus).
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    skelvane::test::installQmlWarningGate();
    return skelvane::test::runAllTests();
}
