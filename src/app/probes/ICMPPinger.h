#pragma once

#include "model/PingStats.h"

#include <cstdint>
#include <future>
#include <string>

namespace skelvane {

// ICMP echo to one IPv4 host over an unprivileged datagram ICMP socket, so that no elevated
// rights are needed. The process's group must lie inside net.ipv4.ping_group_range; otherwise
// the socket is refused and the ping reports 0 sent.
namespace ICMPPinger {

// `target` is read as the internet targets setting reads it (TargetList::pingAddress), so a
// target kept as typed ("+1.1.1.1", "010.8.8.8") reaches the host it names.
// Sends `count` echoes `spacing` seconds apart (sooner when every echo so far was answered) and
// waits up to `timeout` seconds after the last one. Blocks the calling thread for at most about
// (count - 1) × spacing + timeout; never on the main thread. Never fails: an unusable address or
// socket gives 0 sent, refused sends lower `sent`, lost, foreign or corrupt replies lower
// `received`.
PingStats pingBlocking(const std::string& target, std::int64_t count, double timeout,
                       double spacing);

// pingBlocking on a thread of its own; the future's owner waits for it.
std::future<PingStats> ping(std::string target, std::int64_t count, double timeout, double spacing);

} // namespace ICMPPinger

} // namespace skelvane
