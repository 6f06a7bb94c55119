#include "LocationAccess.h"

#include "Log.h"

#include <string>

namespace skelvane {

LocationAccess::LocationAccess(QObject* parent) : QObject(parent) {
    update(State::allowed);
}

const char* LocationAccess::caseName(State state) {
    switch (state) {
    case State::notAsked:
        return "notAsked";
    case State::allowed:
        return "allowed";
    case State::denied:
        return "denied";
    }
    return "notAsked";
}

void LocationAccess::request() {
    update(State::allowed);
}

void LocationAccess::update(State state) {
    m_state = state;
    Log::debug([&] { return std::string("location access: ") + caseName(state); });
    emit stateChanged();
}

} // namespace skelvane
