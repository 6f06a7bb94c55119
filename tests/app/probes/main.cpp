#include <QCoreApplication>
#include <gtest/gtest.h>

// The probers deliver on a Qt event loop, so the tests run with an application object.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
