#include "SettingsWindowFixture.h"

#include <QDir>
#include <QScreen>

#include <xcb/xcb.h>

#include <memory>

// The welcome window on a real X server (Xvfb), where no compositing manager runs unless the test
// plays one.
namespace skelvane {
namespace {

using WelcomeWindowX11Test = test::SettingsWindowFixture;

// A stand-in compositing manager: a connection of its own that owns _NET_WM_CM_S0 for as long as
// it lives (the server drops the selection with the connection).
class FakeCompositor {
public:
    FakeCompositor() : m_connection(xcb_connect(nullptr, nullptr)) {
        if (xcb_connection_has_error(m_connection)) {
            return;
        }
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        const xcb_window_t owner = xcb_generate_id(m_connection);
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, owner, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        const char name[] = "_NET_WM_CM_S0";
        const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
            xcb_intern_atom_reply(m_connection,
                                  xcb_intern_atom(m_connection, 0, sizeof name - 1, name), nullptr),
            &std::free);
        if (!atom) {
            return;
        }
        xcb_set_selection_owner(m_connection, owner, atom->atom, XCB_CURRENT_TIME);
        // A round trip: the server has taken the selection before anyone asks.
        const std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> reply(
            xcb_get_selection_owner_reply(
                m_connection, xcb_get_selection_owner(m_connection, atom->atom), nullptr),
            &std::free);
        m_owns = reply && reply->owner == owner;
    }
    ~FakeCompositor() { xcb_disconnect(m_connection); }
    FakeCompositor(const FakeCompositor&) = delete;
    FakeCompositor& operator=(const FakeCompositor&) = delete;

    bool owns() const { return m_owns; }

private:
    xcb_connection_t* m_connection;
    bool m_owns = false;
};

// The window's pixels as the X server holds them, once it has drawn more than black. Where
// nothing composites, this is what the screen shows.
QImage onScreen(QQuickWindow* window) {
    QImage shown;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            shown = window->screen()->grabWindow(window->winId()).toImage();
            return !shown.isNull() &&
                   shown.pixelColor(shown.width() / 2, shown.height() / 2) != QColor(Qt::black);
        },
        5000));
    return shown;
}

// With no compositing manager its corners are square and drawn in its own background, never
// black wedges; with one they are round, over a clear window.
TEST_F(WelcomeWindowX11Test, SquareCornersWhereNothingComposites) {
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        Palette::shared().setDark(dark);
        welcome().show();
        QQuickWindow* shown = welcome().window();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(shown));
        const QImage picture = onScreen(shown);
        QDir().mkpath(QStringLiteral(SKELVANE_PICTURE_DIR));
        picture.save(QStringLiteral(SKELVANE_PICTURE_DIR "/welcome-x11-%1.png")
                         .arg(dark ? QStringLiteral("dark") : QStringLiteral("light")));
        const int w = picture.width();
        const int h = picture.height();
        const QColor inside = picture.pixelColor(4, h / 2);
        for (const QPoint corner :
             {QPoint(3, 3), QPoint(w - 4, 3), QPoint(3, h - 4), QPoint(w - 4, h - 4)}) {
            EXPECT_EQ(picture.pixelColor(corner), inside) << corner.x() << ", " << corner.y();
        }
        EXPECT_EQ(inside, Palette::shared().windowBackground());
    }

    FakeCompositor compositor;
    ASSERT_TRUE(compositor.owns());
    welcome().show();
    QQuickWindow* shown = welcome().window();
    EXPECT_EQ(item(shown, "welcomeBackground")->property("radius").toInt(), 20);
    EXPECT_EQ(shown->format().alphaBufferSize(), 8);
}

} // namespace
} // namespace skelvane
