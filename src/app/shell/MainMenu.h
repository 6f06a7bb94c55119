#pragma once

#include <QObject>

#include <functional>

namespace skelvane {

// The keys of the application's main menu, which a tray program has no bar to show: Ctrl+Q
// quits and Ctrl+W closes the window that has the keyboard (a window, dialog or tool window such
// as the welcome window; not the panel, a pop-up that closes on its own keys). The edit keys (undo,
// redo, cut, copy, paste, select all) are the text fields' own. Installed once on the application.
class MainMenu final : public QObject {
    Q_OBJECT

public:
    // `quit` ends the program; QCoreApplication::quit unless given.
    explicit MainMenu(std::function<void()> quit = {}, QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> m_quit;
};

} // namespace skelvane
