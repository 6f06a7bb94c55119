#include "LabWebServer.h"

#include <exception>

namespace skelvane::test {

std::unique_ptr<LocalHttpServer> labWebServer(const NetLab& lab, LocalHttpServer::Reply reply) {
    std::unique_ptr<LocalHttpServer> server;
    std::exception_ptr failure;
    // The listening socket belongs to the namespace it is made in, whichever thread serves it.
    NetLab::startIn(lab.peer(), [&](const auto& ready) {
        try {
            server = std::make_unique<LocalHttpServer>(
                [reply](const std::string&) { return reply; }, "203.0.113.1", 80);
        } catch (...) {
            failure = std::current_exception();
        }
        ready();
    }).join();
    if (failure) {
        std::rethrow_exception(failure);
    }
    return server;
}

} // namespace skelvane::test
