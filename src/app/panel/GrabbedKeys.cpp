#include "panel/GrabbedKeys.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWindow>

namespace skelvane {

GrabbedKeys::GrabbedKeys(QWindow& grabber) : m_grabber(grabber) {
    QCoreApplication::instance()->installEventFilter(this);
}

GrabbedKeys::~GrabbedKeys() {
    if (QCoreApplication* application = QCoreApplication::instance()) {
        application->removeEventFilter(this);
    }
}

bool GrabbedKeys::eventFilter(QObject* watched, QEvent* event) {
    const bool key = event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
    // Only what is given to a window: the grabber hands its keys on to its own items itself.
    if (!key || !watched->isWindowType() || watched == &m_grabber) {
        return false;
    }
    QCoreApplication::sendEvent(&m_grabber, event);
    return true;
}

} // namespace skelvane
