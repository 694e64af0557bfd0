// Number helpers shared by the sheet generators: integer powers, primality,
// padding, digit grouping and the real-to-text conversions the sheets use.
//
// Texts are UTF-8. Widths and lengths count characters (code points), not
// bytes, so an accented letter or the degree sign counts as one.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vx {

// base raised to exponent in wrapping 32-bit arithmetic; 1 for exponent <= 0.
std::int32_t IntPower(std::int32_t base, std::int32_t exponent);

// True exactly for the primes (false for every n below 2).
bool IsPrime(std::int32_t n);

// Number of characters (code points) of a UTF-8 text. A byte that does not
// start a valid sequence counts as one character.
std::size_t CharCount(std::string_view text);

// Blanks added in front of (PadLeft) or behind (PadRight) the text until it
// holds `width` characters. Never shortens a text.
std::string PadLeft(std::string_view text, int width);
std::string PadRight(std::string_view text, int width);

// Digit grouping by threes with one blank: from the right for the integer
// part, from the left for the fractional part, and both around the first ".".
std::string GroupIntDigits(std::string_view digits);
std::string GroupFracDigits(std::string_view digits);
std::string GroupDigits(std::string_view number);

// The text of an exponent: empty for 1, the decimal text otherwise.
std::string ExponentText(int n);

// Fixed 23-character scientific text (15 significant digits, halves away from
// zero), e.g. " 1.23000000000000E+0003". Serves as the identity of a value.
std::string FloatToText(double x);

// Fixed-point text with 12 decimals (halves away from zero), trailing zeros and
// a trailing point removed: 0.1 + 0.2 gives "0.3", 100 gives "100".
std::string TrimmedFloatText(double x);

struct Scientific {
    std::string mantissa; // TrimmedFloatText of the scaled value, 1 <= m < 10
    std::string exponent; // decimal text of the power of ten, "-" for negatives
};

// Splits a positive value into mantissa and power of ten. The lower threshold
// 0.999999999999 absorbs the error of repeated scaling by ten. Zero, negative
// and non-finite values are not scaled: their mantissa is TrimmedFloatText of
// the value and their exponent "0".
Scientific SplitScientific(double x);

} // namespace vx
