#pragma once

#include "texts/EnumText.h"

#include <QObject>

#include <array>
#include <string_view>

namespace skelvane {

// The permission behind the Wi-Fi network's name. Linux needs none to read it (nl80211), so the
// state is `allowed` from the start and every request grants it again at once.
class LocationAccess final : public QObject {
    Q_OBJECT

public:
    enum class State { notAsked, allowed, denied };

    explicit LocationAccess(QObject* parent = nullptr);

    State state() const { return m_state; }
    void request();

Q_SIGNALS:
    void stateChanged();

private:
    void update(State state);

    State m_state = State::notAsked;
};

template <> struct EnumNames<LocationAccess::State> {
    static constexpr std::array<std::string_view, 3> names{"notAsked", "allowed", "denied"};
};

} // namespace skelvane
