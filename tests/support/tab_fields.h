// The fields of a line of tab-separated values, as the tests' tables and
// the helpers that read them by lines keep them: every tab ends a field, so
// a line ending in a tab has an empty last field.
#pragma once

#include <string>
#include <vector>

namespace vx::test_support {

inline std::vector<std::string> TabFields(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
        fields.push_back(line.substr(start, tab - start));
    fields.push_back(line.substr(start));
    return fields;
}

} // namespace vx::test_support
