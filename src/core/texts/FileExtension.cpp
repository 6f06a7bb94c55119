/*
 * Adds a file extension unless the name already ends in it.
 */
#include "texts/FileExtension.h"

#include "texts/TextCase.h"

namespace skelvane {

std::string withExtension(const std::string& chosen, std::string_view extension) {
    const std::string ending = "." + lowerCased(extension);
    // The strict size test means a bare ".pdf" does not count as a name with an extension.
    if (chosen.size() > ending.size() && lowerCased(chosen).ends_with(ending)) {
        return chosen;
    }
    return chosen + "." + std::string(extension);
}

} // namespace skelvane
