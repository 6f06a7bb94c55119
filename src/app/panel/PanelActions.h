#pragma once

#include <QCoreApplication>

#include <functional>

namespace skelvane {

// What the panel asks the rest of the program to do; the panel never acts on the program itself.
// A callback left unset makes its row do nothing.
struct PanelActions {
    // "Settings…" and Ctrl+,
    std::function<void()> openSettings;
    // "Pause monitoring" or "Resume monitoring"
    std::function<void()> togglePause;
    // "Run" of the speed-test row
    std::function<void()> runSpeedTest;
    // "Export report…"
    std::function<void()> exportReport;
    // Ctrl+Q while the overview is shown.
    std::function<void()> quit = [] { QCoreApplication::quit(); };
};

} // namespace skelvane
