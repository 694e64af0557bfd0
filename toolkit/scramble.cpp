/*
 * Recovers the window caption by rotating the bits within each stored byte, which loses none of
 * them. WindowCaption hands key and bytes to UnscrambleText, and RotateText works out a signed
 * amount per byte for RotateByte.
 */
#include "toolkit/scramble.h"

namespace vx {

namespace {

// The caption key and "Vexalor Feuilles d'exercices sur les puissances" as
// RotateText(caption, key, true) gives it.
constexpr char kCaptionKey[] = "Kx";
constexpr unsigned char kScrambledCaption[] = {
    0x59, 0x2B, 0xE1, 0x0B, 0xB1, 0x7B, 0xC9, 0x01, 0x19, 0x2B, 0xD5, 0x4B, 0xB1, 0x63, 0x95, 0x9B,
    0x80, 0x23, 0x9C, 0x2B, 0xE1, 0x2B, 0xC9, 0x1B, 0xA5, 0x1B, 0x95, 0x9B, 0x80, 0x9B, 0xD5, 0x93,
    0x80, 0x63, 0x95, 0x9B, 0x80, 0x83, 0xD5, 0x4B, 0xCD, 0x9B, 0x85, 0x73, 0x8D, 0x2B, 0xCD,
};

} // namespace

std::uint8_t RotateByte(std::uint8_t b, int n) {
    // A C++ remainder keeps the sign of n, hence the added 8: -3 becomes 5, and right by 5 equals
    // left by 3.
    const int r = ((n % 8) + 8) % 8;
    if (r == 0)
        return b;
    return static_cast<std::uint8_t>((b >> r) | (b << (8 - r)));
}

std::string RotateText(std::string_view text, std::string_view key, bool flag) {
    int sum = 0;
    for (const char c : key)
        sum += static_cast<unsigned char>(c);
    const int sign = flag ? -1 : 1;
    std::string out(text);
    std::size_t j = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const std::size_t position = i + 1;
        // Only the amount modulo 8 matters, so reduce before it can grow large.
        const int k =
            key.empty() ? static_cast<int>(position % 8) : static_cast<unsigned char>(key[j]);
        // With key "Kx" the sum is 195: byte 1 gives (75 + 195) % 8 = 6, byte 2 gives (120 + 195)
        // % 8 = 3, so flag false turns them left 6 and right 3.
        const int amount = (position % 2 == 1 ? -sign : sign) * ((k + sum) % 8);
        out[i] = static_cast<char>(RotateByte(static_cast<std::uint8_t>(out[i]), amount));
        if (!key.empty() && ++j == key.size())
            j = 0;
    }
    return out;
}

std::string UnscrambleText(std::string_view key, std::string_view scrambled) {
    return RotateText(scrambled, key, false);
}

std::string WindowCaption() {
    // The literal's terminating zero is left out, as it would act as a third key byte and put the
    // key out of step from byte 3 on.
    return UnscrambleText(std::string_view(kCaptionKey, sizeof kCaptionKey - 1),
                          std::string_view(reinterpret_cast<const char*>(kScrambledCaption),
                                           sizeof kScrambledCaption));
}

} // namespace vx
