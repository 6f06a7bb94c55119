#pragma once

#include <string>
#include <string_view>

namespace skelvane {

// The chosen file name when it ends in "." + `extension` (in any case), else that name with
// "." + `extension` added: "evidence.txt" with "pdf" gives "evidence.txt.pdf", so that a file is
// never saved under another type's name.
std::string withExtension(const std::string& chosen, std::string_view extension);

} // namespace skelvane
