#pragma once

#include "texts/EnumText.h"

#include <string_view>

namespace skelvane {

// The UK nations whose bank holidays and regulator advice a report can use. The text form is the
// stored form of the `ukNation` setting and is matched exactly (case-sensitive); `allCases` is the
// order the settings offer them in.
enum class UKNation { englandAndWales, scotland, northernIreland };

template <> struct EnumNames<UKNation> {
    static constexpr std::array<std::string_view, 3> names{"englandAndWales", "scotland",
                                                           "northernIreland"};
};

// The nation's name as the settings and the report print it.
constexpr std::string_view displayName(UKNation nation) {
    switch (nation) {
    case UKNation::englandAndWales:
        return "England and Wales";
    case UKNation::scotland:
        return "Scotland";
    case UKNation::northernIreland:
        return "Northern Ireland";
    }
    return {};
}

} // namespace skelvane
