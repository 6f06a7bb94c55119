#pragma once

#include <QObject>

namespace skelvane {

// The keys of the application's main menu, which a tray program has no bar to show: Ctrl+Q asks
// to quit from any window of the program, the panel included, and Ctrl+W closes the window that
// has the keyboard (a window, dialog or tool window such as the welcome window; not the panel, a
// pop-up that closes on its own keys). The edit keys (undo, redo, cut, copy, paste, select all)
// are the text fields' own. Installed once on the application; the one owner of Ctrl+Q.
class MainMenu final : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

Q_SIGNALS:
    // Ctrl+Q: the program is to end.
    void quitRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace skelvane
