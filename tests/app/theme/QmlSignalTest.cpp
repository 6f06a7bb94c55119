/*
 * Checks that connectQmlSignal joins a signal declared in QML to a C++ slot by name, and that a
 * wrong name ends the process. The fixture makes a new document and a stopped timer for each test;
 * the timer turning active shows that the slot ran.
 */
#include "theme/QmlSignal.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace skelvane {
namespace {

// A document that declares a signal, and a timer whose start() slot it should reach.
class QmlSignalTest : public testing::Test {
protected:
    void SetUp() override {
        QQmlComponent component(&engine);
        component.setData("import QtQml\nQtObject { signal poked(); property int size }", QUrl());
        document.reset(component.create());
        ASSERT_TRUE(document) << component.errorString().toStdString();
        timer.setInterval(60'000);
    }

    // Members go in reverse order, so the document is destroyed before its engine.
    QQmlEngine engine;
    std::unique_ptr<QObject> document;
    QTimer timer;
};

TEST_F(QmlSignalTest, ReachesTheSlot) {
    ASSERT_TRUE(connectQmlSignal(document.get(), "poked()", &timer, "start()"));
    EXPECT_FALSE(timer.isActive());
    QMetaObject::invokeMethod(document.get(), "poked");
    EXPECT_TRUE(timer.isActive());

    // A property's change signal is declared by the document too.
    timer.stop();
    ASSERT_TRUE(connectQmlSignal(document.get(), "sizeChanged()", &timer, "start()"));
    // An int property starts at 0, so 3 is a change; writing 0 would emit nothing.
    document->setProperty("size", 3);
    EXPECT_TRUE(timer.isActive());
}

TEST_F(QmlSignalTest, AMissingNameStopsTheProgram) {
    // The child runs the test binary afresh instead of continuing from a fork, which threads make
    // unreliable.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* name;
        const char* signal;
        const char* slot;
    };
    const Case cases[] = {
        {"no such signal", "pushed()", "start()"},
        {"no such slot", "poked()", "begin()"},
        {"a signal named as the slot", "poked()", "timeout()"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DEATH(connectQmlSignal(document.get(), c.signal, &timer, c.slot), "has no");
    }
}

} // namespace
} // namespace skelvane
