// A series' code as a teacher types or pastes it takes any bytes: it is read
// or refused with a reason, never a crash or an exception; a code read gives
// its series, and the code as the program writes it reads back as itself.
#include "sheets/flash.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view typed(reinterpret_cast<const char*>(data), size);
    std::string why;
    const std::optional<vx::ParsedFlashCode> parsed = vx::ParseFlashCode(typed, &why);
    if (!parsed) {
        if (why.empty())
            std::abort();
        return 0;
    }
    if (!vx::FlashPlanFault(parsed->plan).empty())
        std::abort();
    const std::optional<vx::ParsedFlashCode> again = vx::ParseFlashCode(parsed->code);
    if (!again || again->code != parsed->code || !(again->plan == parsed->plan) ||
        again->digits != parsed->digits)
        std::abort();
    const vx::FlashSeries series = vx::GenerateFlash(parsed->code);
    if (series.code != parsed->code || series.questions.empty())
        std::abort();
    return 0;
}
