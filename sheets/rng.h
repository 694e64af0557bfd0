// The random engine of the sheets: PCG32 (XSH RR, 64-bit state), written out
// here so that a seed gives the same draws on every machine, compiler and
// standard library. Draws over a range use rejection, so each is uniform.
#pragma once

#include <cstdint>
#include <string_view>

namespace vx {

class Rng {
public:
    // Seeds the engine as the reference PCG32 does with (initstate, initseq).
    explicit Rng(std::uint64_t seed, std::uint64_t stream = 0xDA3E39CB94B95BDBULL);

    // The engine of the sheet with this reference code ("P1_070319"): seeded
    // from the FNV-1a 64-bit hash of the code's bytes, so the kind and the six
    // digits fix every draw of the sheet.
    static Rng ForReference(std::string_view ref);

    // An engine seeded from the clock, for the session's reference codes.
    static Rng FromClock();

    std::uint32_t Next();

    // Uniform in 0 .. n - 1 (n >= 1): Lemire's multiply-and-reject, so no
    // value is favoured.
    std::uint32_t Below(std::uint32_t n);

    // Uniform in lo .. hi, both included (lo <= hi).
    int Between(int lo, int hi);

private:
    std::uint64_t state_ = 0;
    std::uint64_t inc_ = 0;
};

} // namespace vx
