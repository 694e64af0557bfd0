/*
 * Runs a 64-bit linear congruential state and scrambles each old state into a 32-bit draw. The
 * ranged draws and both factories build on that one step, so an extra call shifts all later
 * results.
 */
#include "sheets/rng.h"

#include <chrono>

namespace vx {

Rng::Rng(std::uint64_t seed, std::uint64_t stream) : inc_((stream << 1u) | 1u) {
    Next();
    state_ += seed;
    Next();
}

Rng Rng::ForReference(std::string_view ref) {
    std::uint64_t hash = 0xCBF29CE484222325ULL;
    for (const char c : ref) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001B3ULL;
    }
    return Rng(hash);
}

Rng Rng::FromClock() {
    const auto now = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    return Rng(static_cast<std::uint64_t>(now));
}

std::uint32_t Rng::Next() {
    const std::uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + inc_;
    const auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rot = static_cast<std::uint32_t>(old >> 59u);
    // With rot 0 the mask turns a left shift of 32, undefined for 32 bits, into 0.
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

std::uint32_t Rng::Below(std::uint32_t n) {
    std::uint64_t m = static_cast<std::uint64_t>(Next()) * n;
    auto low = static_cast<std::uint32_t>(m);
    if (low < n) {
        // This is 2^32 mod n: for n = 6 it is 4, so low halves 0 to 3 are redrawn.
        const std::uint32_t threshold = (0u - n) % n;
        while (low < threshold) {
            m = static_cast<std::uint64_t>(Next()) * n;
            low = static_cast<std::uint32_t>(m);
        }
    }
    return static_cast<std::uint32_t>(m >> 32);
}

int Rng::Between(int lo, int hi) {
    return lo + static_cast<int>(Below(static_cast<std::uint32_t>(hi - lo) + 1u));
}

} // namespace vx
