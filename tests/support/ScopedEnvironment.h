#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace skelvane::test {

// Sets and unsets environment variables for the life of the object, then puts back what was
// there before, also when the test fails.
class ScopedEnvironment {
public:
    ScopedEnvironment() = default;
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

    void set(const std::string& name, const std::string& value);
    void unset(const std::string& name);

private:
    void remember(const std::string& name);

    // Each variable's value before its first change here; absent when it was unset.
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

} // namespace skelvane::test
