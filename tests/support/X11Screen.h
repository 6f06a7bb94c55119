#pragma once

#include "platform/ScreenCompositing.h"

#include <QGuiApplication>
#include <QProcess>
#include <QQuickWindow>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>

#include <QString>

namespace skelvane::test {

// The screen of a private X display (with_xvfb.sh) with a grey desktop window under every other
// window, so that what a window leaves clear shows grey where a compositing manager runs and
// black where none does.
class X11Desktop {
public:
    static inline const QColor grey{0x80, 0x88, 0x90};

    X11Desktop() {
        m_window.setFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnBottomHint);
        m_window.setColor(grey);
        m_window.setGeometry(QGuiApplication::primaryScreen()->geometry());
        m_window.show();
    }

    // Whether the desktop is on screen.
    bool exposed() { return QTest::qWaitForWindowExposed(&m_window); }

    // The screen as shown.
    static QImage screen() { return QGuiApplication::primaryScreen()->grabWindow(0).toImage(); }

private:
    QQuickWindow m_window;
};

// xcompmgr as the display's compositing manager, from start() for as long as this lives.
class Compositor {
public:
    Compositor() = default;
    Compositor(const Compositor&) = delete;
    Compositor& operator=(const Compositor&) = delete;
    ~Compositor() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            if (!m_process.waitForFinished(5000)) {
                m_process.kill();
                m_process.waitForFinished(5000);
            }
        }
    }

    static bool installed() { return !QStandardPaths::findExecutable("xcompmgr").isEmpty(); }

    // Starts it and waits until it has taken the screen; empty then, else why not.
    QString start() {
        m_process.start("xcompmgr", {});
        if (!m_process.waitForStarted(5000)) {
            return QStringLiteral("xcompmgr did not start");
        }
        if (!QTest::qWaitFor(screenIsComposited, 5000)) {
            return QStringLiteral("xcompmgr took no screen");
        }
        return {};
    }

private:
    QProcess m_process;
};

} // namespace skelvane::test
