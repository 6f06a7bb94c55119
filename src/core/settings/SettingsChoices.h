#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace skelvane {

// One row of a settings picker: what it reads and the number it stores.
struct SettingsChoice {
    std::string title;
    std::int64_t value = 0;
    bool operator==(const SettingsChoice&) const = default;
};

// One row of the UK nation picker: what it reads and the text it stores.
struct SettingsTextChoice {
    std::string title;
    std::string value;
    bool operator==(const SettingsTextChoice&) const = default;
};

// The rows of the settings window's pickers, in the order they are offered.
namespace SettingsChoices {

std::vector<SettingsChoice> interval();       // "Every 10 seconds" ...
std::vector<SettingsChoice> latency();        // "Over 100 ms" ...
std::vector<SettingsChoice> loss();           // "10% or more" ...
std::vector<SettingsChoice> sustainedLoss();  // "Off", "2% or more" ...
std::vector<SettingsChoice> speedTestEvery(); // "Only when I ask", "Every hour", "Every 3 hours"
std::vector<SettingsChoice> notifyMinutes();  // "Every outage", "Outages over 1 min" ...
std::vector<SettingsChoice> hours();          // "00:00" (0) to "23:00" (1380), minutes of the day
std::vector<SettingsTextChoice> ukNation();   // "Not in the UK" ("none"), then the nations

// The index of the row that stores `value`; -1 when no row does.
int indexOf(const std::vector<SettingsChoice>& rows, std::int64_t value);

} // namespace SettingsChoices

} // namespace skelvane
