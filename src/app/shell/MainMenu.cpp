/*
 * Filters key presses on their way to a window: a shortcut handled here stops here, and any other
 * event goes on to its receiver.
 */
#include "shell/MainMenu.h"

#include <QKeyEvent>
#include <QWindow>

namespace skelvane {

bool MainMenu::eventFilter(QObject* watched, QEvent* event) {
    // Seen once, as it reaches the window, before any item of it.
    auto* window = qobject_cast<QWindow*>(watched);
    if (event->type() != QEvent::KeyPress || !window) {
        return false;
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    // The match is exact: Ctrl+Shift+Q, with its second modifier, passes through and does not
    // quit.
    if (key->modifiers() != Qt::ControlModifier) {
        return false;
    }
    if (key->key() == Qt::Key_Q) {
        Q_EMIT quitRequested();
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
