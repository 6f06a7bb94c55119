#include "shell/MainMenu.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWindow>

namespace skelvane {

MainMenu::MainMenu(std::function<void()> quit, QObject* parent)
    : QObject(parent), m_quit(quit ? std::move(quit) : [] { QCoreApplication::quit(); }) {}

bool MainMenu::eventFilter(QObject* watched, QEvent* event) {
    // Seen once, as it reaches the window, before any item of it.
    auto* window = qobject_cast<QWindow*>(watched);
    if (event->type() != QEvent::KeyPress || !window) {
        return false;
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() != Qt::ControlModifier) {
        return false;
    }
    if (key->key() == Qt::Key_Q) {
        m_quit();
        return true;
    }
    const Qt::WindowType type = window->type();
    if (key->key() == Qt::Key_W && (type == Qt::Window || type == Qt::Dialog || type == Qt::Tool)) {
        window->close();
        return true;
    }
    return false;
}

} // namespace skelvane
