#pragma once

#include "model/Instant.h"

#include <chrono>

namespace skelvane {

// The wall-clock time now, as every stored and printed instant counts it.
inline Instant systemNow() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

} // namespace skelvane
