#pragma once

#include "threads/WorkerThread.h"

namespace skelvane {

struct AppServices;

// Pings the router once at launch, off the main thread, so that ICMP access is put to use at
// once, and writes to the debug log whether it answered and which other copies of the program
// are registered. Nothing else follows from it. Without a router nothing is sent, and the
// debug log says so.
class RouterAccessCheck {
public:
    explicit RouterAccessCheck(const AppServices& services);

private:
    WorkerThread m_worker;
};

} // namespace skelvane
