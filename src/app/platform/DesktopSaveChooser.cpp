/*
 * Sends each save request to the portal's chooser or the child program's and passes the outcome on
 * as its own signal. Once the portal reports itself unavailable, or if the bus was not connected
 * at construction, m_portal is null and requests go to the child.
 */
#include "platform/DesktopSaveChooser.h"

#include "platform/ChildSaveChooser.h"
#include "platform/PortalSaveChooser.h"

namespace skelvane {

DesktopSaveChooser::DesktopSaveChooser(QDBusConnection sessionBus, QString childProgram,
                                       QObject* parent)
    : SaveChooser(parent), m_child(new ChildSaveChooser(std::move(childProgram), this)) {
    relay(m_child);
    if (sessionBus.isConnected()) {
        m_portal = new PortalSaveChooser(std::move(sessionBus), this);
        relay(m_portal);
        connect(m_portal, &PortalSaveChooser::unavailable, this, &DesktopSaveChooser::useChild);
    }
}

void DesktopSaveChooser::relay(SaveChooser* chooser) {
    connect(chooser, &SaveChooser::chosen, this, &SaveChooser::chosen);
    connect(chooser, &SaveChooser::cancelled, this, &SaveChooser::cancelled);
    connect(chooser, &SaveChooser::failed, this, &SaveChooser::failed);
}

void DesktopSaveChooser::open(const SaveRequest& request) {
    if (isOpen()) {
        return;
    }
    // Kept because the portal may turn out unavailable only after open(); useChild() then repeats
    // the request.
    m_request = request;
    if (m_portal) {
        m_portal->open(request);
    } else {
        m_child->open(request);
    }
}

void DesktopSaveChooser::useChild() {
    // Deleted later, since this slot is called from the portal chooser's own signal.
    m_portal->deleteLater();
    m_portal = nullptr;
    m_child->open(m_request);
}

bool DesktopSaveChooser::isOpen() const {
    return (m_portal && m_portal->isOpen()) || m_child->isOpen();
}

void DesktopSaveChooser::close() {
    if (m_portal) {
        m_portal->close();
    }
    m_child->close();
}

} // namespace skelvane
