#include <QCoreApplication>

#include <gtest/gtest.h>

// The settings watch needs an event loop; everything else runs without one.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
