/*
 * Sends key presses straight to windows and checks that the menu, filtering events for the whole
 * application, closes ordinary windows but not pop-ups, and signals a quit request from either.
 */
#include "shell/MainMenu.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QWindow>

#include <gtest/gtest.h>

namespace skelvane {
namespace {

void press(QWindow& window, int key, Qt::KeyboardModifiers modifiers) {
    QKeyEvent event(QEvent::KeyPress, key, modifiers);
    // Delivery is synchronous, so the effects can be checked on return, without keyboard focus.
    QCoreApplication::sendEvent(&window, &event);
}

TEST(MainMenuTest, CtrlQQuitsAndCtrlWClosesOrdinaryWindows) {
    int quits = 0;
    MainMenu menu;
    QObject::connect(&menu, &MainMenu::quitRequested, [&quits] { ++quits; });
    qApp->installEventFilter(&menu);
    struct Case {
        const char* name;
        Qt::WindowType type;
        bool closes;
    };
    const Case cases[] = {
        {"window", Qt::Window, true},
        {"dialog", Qt::Dialog, true},
        {"tool window", Qt::Tool, true},
        {"pop-up", Qt::Popup, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWindow window;
        window.setFlags(c.type);
        window.show();
        // These come before the plain Ctrl+W, while the window is still open to show that they
        // leave it so.
        press(window, Qt::Key_W, Qt::ControlModifier | Qt::ShiftModifier);
        press(window, Qt::Key_W, Qt::NoModifier);
        EXPECT_TRUE(window.isVisible()) << "other keys pass";
        press(window, Qt::Key_W, Qt::ControlModifier);
        // For the pop-up, still visible, this compares false with false.
        EXPECT_EQ(!window.isVisible(), c.closes);
    }
    EXPECT_EQ(quits, 0);
    QWindow window;
    // This window is never shown: the key needs no visible window.
    press(window, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(quits, 1);
    // Also from the panel, a pop-up: the one owner of the key for every window.
    QWindow popup;
    popup.setFlags(Qt::Popup);
    press(popup, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(quits, 2);
    qApp->removeEventFilter(&menu);
}

} // namespace
} // namespace skelvane
