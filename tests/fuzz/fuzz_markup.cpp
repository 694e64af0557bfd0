// The markup conversion takes any text: the result is always one RTF group
// that starts with the fixed header and whose braces balance, whatever the
// user typed (braces and backslashes are escaped).
#include "markup/markup.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string rtf =
        vx::MarkupToRtf(std::string_view(reinterpret_cast<const char*>(data), size));
    if (rtf.compare(0, vx::kRtfHeader.size(), vx::kRtfHeader) != 0 || rtf.back() != '}')
        std::abort();
    long depth = 0;
    for (std::size_t i = 0; i < rtf.size(); ++i) {
        if (rtf[i] == '\\') {
            ++i; // the escaped character, or the first letter of a word
            continue;
        }
        if (rtf[i] == '{')
            ++depth;
        else if (rtf[i] == '}' && --depth == 0 && i + 1 != rtf.size())
            std::abort(); // the document ended before its last byte
        if (static_cast<unsigned char>(rtf[i]) < 32)
            std::abort(); // control characters are dropped
    }
    if (depth != 0)
        std::abort();
    return 0;
}
