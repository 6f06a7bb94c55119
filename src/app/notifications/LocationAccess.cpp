/*
 * Treats location access as granted throughout: construction and each request set the same state,
 * log it and emit stateChanged, even when nothing changed.
 */
#include "notifications/LocationAccess.h"

#include "debug/Log.h"

#include <string>

namespace skelvane {

LocationAccess::LocationAccess(QObject* parent) : QObject(parent) {
    update(State::allowed);
}

void LocationAccess::request() {
    update(State::allowed);
}

void LocationAccess::update(State state) {
    m_state = state;
    Log::debug([&] { return "location access: " + std::string(toText(state)); });
    Q_EMIT stateChanged();
}

} // namespace skelvane
