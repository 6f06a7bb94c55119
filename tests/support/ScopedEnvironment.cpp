/*
 * Each change first passes through remember(), which notes the variable's earlier value once; the
 * destructor writes those values back. The environment belongs to the whole process, so other
 * threads see the changes too.
 */
#include "ScopedEnvironment.h"

#include <algorithm>
#include <cstdlib>

namespace skelvane::test {

ScopedEnvironment::~ScopedEnvironment() {
    for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
        if (it->second) {
            ::setenv(it->first.c_str(), it->second->c_str(), 1);
        } else {
            ::unsetenv(it->first.c_str());
        }
    }
}

void ScopedEnvironment::set(const std::string& name, const std::string& value) {
    remember(name);
    ::setenv(name.c_str(), value.c_str(), 1);
}

void ScopedEnvironment::unset(const std::string& name) {
    remember(name);
    ::unsetenv(name.c_str());
}

// Only the first change of a name is recorded: after set("A", "1") and set("A", "2") the entry
// still holds what A was before both.
void ScopedEnvironment::remember(const std::string& name) {
    const bool known = std::any_of(m_saved.begin(), m_saved.end(),
                                   [&](const auto& saved) { return saved.first == name; });
    if (known) {
        return;
    }
    const char* value = std::getenv(name.c_str());
    // The value is copied because a later setenv may invalidate getenv's pointer. An empty value
    // stays distinct from an unset variable.
    m_saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
}

} // namespace skelvane::test
