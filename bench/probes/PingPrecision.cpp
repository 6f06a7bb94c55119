// Compares the pinger's round-trip times with those of iputils ping against the same peer in a
// private network namespace: the kernel's own echo replies, and a responder that answers after
// 20 ms. Prints the medians and their difference (goal: within 0.2 ms). Needs root.

#include "EchoResponder.h"
#include "NetLab.h"
#include "probes/ICMPPinger.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

using namespace skelvane;
using skelvane::test::EchoResponder;
using skelvane::test::NetLab;

namespace {

constexpr int rounds = 200;

// Zero stands for no replies at all, which the reply count printed beside it tells apart from a
// real figure. With 200 values the result is the mean of those at indexes 99 and 100.
double median(std::vector<double> values) {
    if (values.empty()) {
        return 0;
    }
    std::ranges::sort(values);
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::vector<double> ourTimes(const NetLab& lab, const std::string& target) {
    std::vector<double> times;
    // The list is filled by reference, so the lambda must have finished when inClient returns. A
    // round without a reply adds nothing.
    lab.inClient([&] {
        for (int i = 0; i < rounds; ++i) {
            const auto stats = ICMPPinger::pingBlocking(target, 1, 1.0, 0.05);
            times.insert(times.end(), stats.rttsMs.begin(), stats.rttsMs.end());
        }
    });
    return times;
}

// The "time=" figures of iputils ping's reply lines.
std::vector<double> iputilsTimes(const NetLab& lab, const std::string& target) {
    // -n avoids name lookups, and 200 requests 10 ms apart take about two seconds to send.
    const std::string command = "ip netns exec " + lab.client() + " ping -n -c " +
                                std::to_string(rounds) + " -i 0.01 -W 1 " + target;
    std::vector<double> times;
    const std::unique_ptr<FILE, int (*)(FILE*)> out(::popen(command.c_str(), "r"), ::pclose);
    char line[512];
    // If popen fails, the pointer is null, the loop is skipped and the list stays empty.
    while (out && std::fgets(line, sizeof line, out.get()) != nullptr) {
        const std::string text = line;
        const auto at = text.find("time=");
        double ms = 0;
        // From "time=20.3 ms" the parse starts 5 characters on and stops at the blank, giving
        // 20.3. ping's closing summary writes "time" without the equals sign, so it is not
        // counted.
        if (at != std::string::npos &&
            std::from_chars(text.data() + at + 5, text.data() + text.size(), ms).ec ==
                std::errc{}) {
            times.push_back(ms);
        }
    }
    return times;
}

// The two pingers run one after the other, so neither loads the link during the other's turn. A
// positive difference means ours reads longer.
void compare(const NetLab& lab, const char* label, const std::string& target) {
    const auto ours = ourTimes(lab, target);
    const auto theirs = iputilsTimes(lab, target);
    const double a = median(ours);
    const double b = median(theirs);
    std::printf("%-22s pinger median %8.3f ms (%zu replies)  iputils median %8.3f ms (%zu "
                "replies)  difference %+.3f ms\n",
                label, a, ours.size(), b, theirs.size(), a - b);
}

} // namespace

int main() {
    if (const auto why = NetLab::unavailableReason(); !why.empty()) {
        std::cerr << "ping precision: " << why << "\n";
        return 1;
    }
    const NetLab lab;
    compare(lab, "kernel replies", "198.51.100.2");
    // Created only after the first comparison, and destroyed before the lab it was built on.
    const EchoResponder responder(lab, EchoResponder::answerAfter(20));
    compare(lab, "responder after 20 ms", "203.0.113.1");
    return 0;
}
