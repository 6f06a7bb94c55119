#pragma once

#include "texts/EnumText.h"

namespace skelvane {

// The UK nations whose bank holidays and regulator advice a report can use. The text form is the
// stored form of the `ukNation` setting and is matched exactly (case-sensitive).
enum class UKNation { englandAndWales, scotland, northernIreland };

template <> struct EnumNames<UKNation> {
    static constexpr std::array<std::string_view, 3> names{"englandAndWales", "scotland",
                                                           "northernIreland"};
};

} // namespace skelvane
