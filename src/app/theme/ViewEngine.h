#pragma once

#include <memory>

class QQmlEngine;

namespace skelvane {

// The one QML engine of every view (the panel, the settings and welcome windows, the debug
// snapshots), made when a view first needs it: the tray program that shows no window spends
// nothing on QML. It outlives the views it made; their owners take it by reference.
class ViewEngine final {
public:
    ViewEngine();
    ~ViewEngine();
    ViewEngine(const ViewEngine&) = delete;
    ViewEngine& operator=(const ViewEngine&) = delete;

    // The engine, made on the first call, with the program's QML modules on its import path.
    QQmlEngine& engine();
    // Whether a view has asked for the engine yet.
    bool made() const { return m_engine != nullptr; }

private:
    std::unique_ptr<QQmlEngine> m_engine;
};

} // namespace skelvane
