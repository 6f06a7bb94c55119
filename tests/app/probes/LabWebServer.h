#pragma once

#include "LocalHttpServer.h"
#include "NetLab.h"

#include <memory>

namespace skelvane::test {

// A page on the lab's web server.
inline constexpr const char* labWebURL = "http://203.0.113.1/probe";

// The lab's web server: 203.0.113.1 port 80 in the peer namespace, answering every request with
// `reply`.
std::unique_ptr<LocalHttpServer> labWebServer(const NetLab& lab, LocalHttpServer::Reply reply);

} // namespace skelvane::test
