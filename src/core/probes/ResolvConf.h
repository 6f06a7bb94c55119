#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace skelvane {

// Reading the resolver configuration file (resolv.conf(5)), without I/O.
namespace ResolvConf {

// The address of every "nameserver" line, in file order. Comments ('#' or ';') and other
// options are skipped.
std::vector<std::string> nameservers(std::string_view text);

// True when the servers are only systemd-resolved's local stub, which hides the real upstream
// servers.
bool onlyResolvedStub(const std::vector<std::string>& servers);

} // namespace ResolvConf

} // namespace skelvane
