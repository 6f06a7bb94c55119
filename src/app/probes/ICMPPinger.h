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

// Whether the kernel refuses this process ICMP sockets because its group lies outside
// net.ipv4.ping_group_range: then no echo goes out, and every outage looks like the router's.
// Opens and closes one socket; does not block.
bool accessRefused();

// What the tray program says once on standard error at launch when access is refused.
inline constexpr const char* accessRefusedNotice =
    "skelvane: no ICMP access: this user's group lies outside net.ipv4.ping_group_range, so no "
    "router or internet check can be sent and every outage is blamed on the router; allow it, "
    "for example with sysctl -w net.ipv4.ping_group_range=\"0 2147483647\"\n";

} // namespace ICMPPinger

} // namespace skelvane
