#pragma once

namespace skelvane {

// Whether NetworkManager calls the current connection metered ("yes" or "guess-yes"); false
// when NetworkManager or the system bus is not there. Blocks for at most half a second.
namespace MeteredState {
bool read();
}

} // namespace skelvane
