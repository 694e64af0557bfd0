#include "toolkit/commune.h"

#include "toolkit/text.h"

#include <array>
#include <charconv>
#include <cmath>

namespace vx {

std::int32_t IntPower(std::int32_t base, std::int32_t exponent) {
    // Unsigned arithmetic wraps like the 32-bit multiply the callers expect,
    // without the undefined behaviour of a signed overflow.
    std::uint32_t result = 1;
    for (std::int32_t i = 0; i < exponent; ++i)
        result *= static_cast<std::uint32_t>(base);
    return static_cast<std::int32_t>(result);
}

bool IsPrime(std::int32_t n) {
    if (n < 2)
        return false;
    if (n < 4)
        return true;
    if (n % 2 == 0)
        return false;
    for (std::int32_t d = 3; d <= n / d; d += 2) {
        if (n % d == 0)
            return false;
    }
    return true;
}

std::size_t CharCount(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < text.size(); ++count)
        pos += DecodeUtf8(text, pos).len;
    return count;
}

std::string PadLeft(std::string_view text, int width) {
    const auto have = static_cast<long long>(CharCount(text));
    std::string out;
    if (have < width)
        out.assign(static_cast<std::size_t>(width - have), ' ');
    out += text;
    return out;
}

std::string PadRight(std::string_view text, int width) {
    const auto have = static_cast<long long>(CharCount(text));
    std::string out(text);
    if (have < width)
        out.append(static_cast<std::size_t>(width - have), ' ');
    return out;
}

std::string GroupIntDigits(std::string_view s) {
    if (s.size() <= 3)
        return std::string(s);
    std::string out;
    out.reserve(s.size() + s.size() / 3);
    const std::size_t lead = (s.size() - 1) % 3 + 1; // 1 to 3 characters
    out.append(s.substr(0, lead));
    for (std::size_t p = lead; p < s.size(); p += 3) {
        out += ' ';
        out.append(s.substr(p, 3));
    }
    return out;
}

std::string GroupFracDigits(std::string_view s) {
    if (s.size() <= 3)
        return std::string(s);
    std::string out;
    out.reserve(s.size() + s.size() / 3);
    std::size_t p = 0;
    while (s.size() - p > 3) {
        out.append(s.substr(p, 3));
        out += ' ';
        p += 3;
    }
    out.append(s.substr(p));
    return out;
}

std::string GroupDigits(std::string_view s) {
    const std::size_t point = s.find('.');
    if (point == std::string_view::npos)
        return GroupIntDigits(s);
    return GroupIntDigits(s.substr(0, point)) + "." + GroupFracDigits(s.substr(point + 1));
}

std::string ExponentText(int n) {
    return n == 1 ? std::string() : std::to_string(n);
}

namespace {

// A finite non-zero magnitude as significant digits d1 d2 d3 ... and the
// decimal exponent of d1: value = d1.d2d3... x 10^exp10.
struct Decimal {
    std::string digits;
    int exp10 = 0;
};

// The decimal expansion of |x| to `precision` digits after the first, taken
// from std::to_chars (correctly rounded, and blind to the C library's locale).
Decimal DecimalDigits(double x, int precision) {
    std::array<char, 1200> buf;
    const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), std::fabs(x),
                                   std::chars_format::scientific, precision);
    const std::string_view text(buf.data(), static_cast<std::size_t>(res.ptr - buf.data()));
    Decimal d;
    const std::size_t e = text.find('e');
    d.digits.reserve(e);
    for (const char c : text.substr(0, e)) {
        if (c != '.')
            d.digits += c;
    }
    std::from_chars(text.data() + e + 1 + (text[e + 1] == '+'), text.data() + text.size(), d.exp10);
    while (d.digits.size() > 1 && d.digits.back() == '0')
        d.digits.pop_back();
    return d;
}

// Keeps `keep` significant digits, rounding halves away from zero; the result
// holds exactly `keep` digits (keep >= 1).
Decimal RoundSignificant(Decimal d, std::size_t keep) {
    const bool up = d.digits.size() > keep && d.digits[keep] >= '5';
    d.digits.resize(keep, '0');
    if (up) {
        std::size_t i = keep;
        while (i > 0 && d.digits[i - 1] == '9')
            d.digits[--i] = '0';
        if (i == 0) {
            d.digits.insert(d.digits.begin(), '1');
            d.digits.pop_back();
            ++d.exp10;
        } else {
            ++d.digits[i - 1];
        }
    }
    return d;
}

// |x| rounded to `keep` significant digits (keep < 40), halves away from
// zero, exactly as its full expansion rounds. Forty digits decide unless they
// read as a half at the cut ("5" then zeros, or "4" then nines): then the
// whole expansion (up to 767 digits, every double has a finite one) is taken.
Decimal RoundedDigits(double x, std::size_t keep) {
    constexpr int kQuick = 40;
    const Decimal quick = DecimalDigits(x, kQuick);
    std::string tail = quick.digits.substr(std::min(quick.digits.size(), keep));
    tail.resize(kQuick + 1 - keep, '0'); // the zeros trimmed off the end
    const std::string_view rest = std::string_view(tail).substr(1);
    const bool nearHalf =
        (tail[0] == '5' && rest.find_first_not_of('0') == std::string_view::npos) ||
        (tail[0] == '4' && rest.find_first_not_of('9') == std::string_view::npos);
    return RoundSignificant(nearHalf ? DecimalDigits(x, 800) : quick, keep);
}

// Adds one to a non-empty string of decimal digits.
void Increment(std::string& digits) {
    std::size_t i = digits.size();
    while (i > 0 && digits[i - 1] == '9')
        digits[--i] = '0';
    if (i == 0)
        digits.insert(digits.begin(), '1');
    else
        ++digits[i - 1];
}

} // namespace

std::string FloatToText(double x) {
    if (std::isnan(x))
        return " NAN";
    if (std::isinf(x))
        return x < 0 ? "-INF" : " INF";
    std::string out(1, x < 0 ? '-' : ' ');
    if (x == 0)
        return out + "0.00000000000000E+0000";
    const Decimal d = RoundedDigits(x, 15);
    out += d.digits[0];
    out += '.';
    out += std::string_view(d.digits).substr(1);
    out += 'E';
    out += d.exp10 < 0 ? '-' : '+';
    const std::string e = std::to_string(std::abs(d.exp10));
    out += std::string(4 - std::min<std::size_t>(4, e.size()), '0') + e;
    return out;
}

std::string TrimmedFloatText(double x) {
    if (std::isnan(x))
        return "NAN";
    if (std::isinf(x))
        return x < 0 ? "-INF" : "INF";
    // `scaled` holds the value times 10^12, rounded to an integer.
    std::string scaled = "0";
    if (x != 0) {
        const Decimal d = RoundedDigits(x, 18);
        const long long kept = static_cast<long long>(d.exp10) + 13; // digits up to 10^-12
        if (kept > 0) {
            scaled = d.digits.substr(0, static_cast<std::size_t>(std::min<long long>(
                                            kept, static_cast<long long>(d.digits.size()))));
            if (static_cast<std::size_t>(kept) > d.digits.size())
                scaled.append(static_cast<std::size_t>(kept) - d.digits.size(), '0');
            else if (static_cast<std::size_t>(kept) < d.digits.size() &&
                     d.digits[static_cast<std::size_t>(kept)] >= '5')
                Increment(scaled);
        } else if (kept == 0 && d.digits[0] >= '5') {
            scaled.assign(1, '1');
        }
    }
    if (scaled.size() < 13)
        scaled.insert(0, 13 - scaled.size(), '0');
    std::string out;
    out.reserve(scaled.size() + 2);
    out.append(scaled, 0, scaled.size() - 12);
    out += '.';
    out.append(scaled, scaled.size() - 12, 12);
    while (out.back() == '0')
        out.pop_back();
    if (out.back() == '.')
        out.pop_back();
    if (x < 0 && out != "0")
        out.insert(out.begin(), '-');
    return out;
}

Scientific SplitScientific(double x) {
    int exponent = 0;
    if (std::isfinite(x) && x > 0) {
        if (x < 1) {
            while (x < 0.999999999999) {
                x *= 10;
                --exponent;
            }
        } else {
            while (x >= 10) {
                x /= 10;
                ++exponent;
            }
        }
    }
    return {TrimmedFloatText(x), std::to_string(exponent)};
}

} // namespace vx
