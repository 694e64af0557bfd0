// The tests' own arithmetic on items as printed ("7⁴", "2 401", "(−3)⁴",
// "1/8", "6,06 × 10⁶", "2² × 3 × 7"), independent of the generators' code:
// exact numbers read from the text, so an item's answer can be checked
// against its question.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vx::test_support {

// An exact decimal number: sign, digits (no leading or trailing zero; empty
// for zero) and the power of ten they are multiplied by.
struct Decimal {
    bool negative = false;
    std::string digits;
    int exponent = 0;

    bool operator==(const Decimal&) const = default;
    bool IsZero() const { return digits.empty(); }

    static Decimal Of(std::int64_t value) {
        Decimal d;
        d.negative = value < 0;
        std::uint64_t v = value < 0 ? 0 - static_cast<std::uint64_t>(value) : value;
        d.digits = v == 0 ? "" : std::to_string(v);
        return d.Normalised();
    }

    Decimal Normalised() const {
        Decimal d = *this;
        std::size_t first = d.digits.find_first_not_of('0');
        d.digits = first == std::string::npos ? "" : d.digits.substr(first);
        while (!d.digits.empty() && d.digits.back() == '0') {
            d.digits.pop_back();
            ++d.exponent;
        }
        if (d.digits.empty()) {
            d.negative = false;
            d.exponent = 0;
        }
        return d;
    }

    Decimal TimesPowerOfTen(int k) const {
        Decimal d = *this;
        if (!d.IsZero())
            d.exponent += k;
        return d;
    }

    // The number of significant digits.
    int Significant() const { return static_cast<int>(digits.size()); }

    // The value as a whole number, when it is one and fits.
    std::optional<std::int64_t> Whole() const {
        if (IsZero())
            return 0;
        if (exponent < 0 || static_cast<int>(digits.size()) + exponent > 18)
            return std::nullopt;
        std::int64_t v = std::stoll(digits + std::string(static_cast<std::size_t>(exponent), '0'));
        return negative ? -v : v;
    }
};

// The characters of a UTF-8 text, one code point each.
inline std::u32string CodePoints(std::string_view text) {
    std::u32string out;
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        char32_t cp = c;
        int len = 1;
        if (c >= 0xF0) {
            cp = c & 0x07;
            len = 4;
        } else if (c >= 0xE0) {
            cp = c & 0x0F;
            len = 3;
        } else if (c >= 0xC0) {
            cp = c & 0x1F;
            len = 2;
        }
        for (int k = 1; k < len && i + static_cast<std::size_t>(k) < text.size(); ++k)
            cp = (cp << 6) |
                 (static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]) & 0x3F);
        out += cp;
        i += static_cast<std::size_t>(len);
    }
    return out;
}

// The digit a superscript character stands for, or -1.
inline int SuperscriptDigit(char32_t c) {
    switch (c) {
    case 0x2070:
        return 0;
    case 0x00B9:
        return 1;
    case 0x00B2:
        return 2;
    case 0x00B3:
        return 3;
    default:
        return c >= 0x2074 && c <= 0x2079 ? static_cast<int>(c - 0x2070) : -1;
    }
}

constexpr char32_t kMinus = 0x2212;
constexpr char32_t kSuperMinus = 0x207B;
constexpr char32_t kTimes = 0x00D7;

// A decimal number as printed: an optional minus sign, digits grouped by
// blanks, a decimal point or comma. Nothing when the text is anything else.
inline std::optional<Decimal> ParseDecimal(std::u32string_view text) {
    Decimal d;
    std::size_t i = 0;
    if (i < text.size() && (text[i] == kMinus || text[i] == '-')) {
        d.negative = true;
        ++i;
    }
    bool point = false;
    bool any = false;
    for (; i < text.size(); ++i) {
        const char32_t c = text[i];
        if (c >= '0' && c <= '9') {
            d.digits += static_cast<char>(c);
            if (point)
                --d.exponent;
            any = true;
        } else if ((c == ' ' || c == 0x00A0) && any && i + 1 < text.size() && text[i + 1] >= '0' &&
                   text[i + 1] <= '9') {
            continue; // a digit group
        } else if ((c == '.' || c == ',') && any && !point) {
            point = true;
        } else {
            return std::nullopt;
        }
    }
    if (!any)
        return std::nullopt;
    return d.Normalised();
}

// A superscript exponent ("⁻¹²"), or nothing.
inline std::optional<int> ParseSuperscript(std::u32string_view text) {
    if (text.empty())
        return std::nullopt;
    int sign = 1;
    std::size_t i = 0;
    if (text[0] == kSuperMinus) {
        sign = -1;
        i = 1;
    }
    if (i == text.size())
        return std::nullopt;
    int value = 0;
    for (; i < text.size(); ++i) {
        const int d = SuperscriptDigit(text[i]);
        if (d < 0)
            return std::nullopt;
        value = value * 10 + d;
    }
    return sign * value;
}

// Splits at " × " or " x ", the products' signs.
inline std::vector<std::u32string> Factors(std::u32string_view text) {
    std::vector<std::u32string> parts;
    std::u32string current;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i + 2 < text.size() && text[i] == ' ' &&
            (text[i + 1] == kTimes || text[i + 1] == 'x') && text[i + 2] == ' ') {
            parts.push_back(current);
            current.clear();
            i += 2;
            continue;
        }
        current += text[i];
    }
    parts.push_back(current);
    return parts;
}

// A base with its exponent ("7⁴", "10⁻³", "(−3)⁴", "−3⁴", "13" for an
// exponent of 1 left out): the base's text, the exponent (1 when none).
struct PowerText {
    std::u32string base;
    int exponent = 1;
    bool hasExponent = false;
};

inline std::optional<PowerText> ParsePower(std::u32string_view text) {
    std::size_t end = text.size();
    while (end > 0 && (SuperscriptDigit(text[end - 1]) >= 0 || text[end - 1] == kSuperMinus))
        --end;
    PowerText p;
    p.base = std::u32string(text.substr(0, end));
    if (end < text.size()) {
        const std::optional<int> e = ParseSuperscript(text.substr(end));
        if (!e)
            return std::nullopt;
        p.exponent = *e;
        p.hasExponent = true;
    }
    if (p.base.empty())
        return std::nullopt;
    return p;
}

// "m × 10ᵉ", "10ᵉ" or "m" as printed, its value.
inline std::optional<Decimal> ParseScientific(std::u32string_view text) {
    const std::vector<std::u32string> parts = Factors(text);
    if (parts.size() > 2)
        return std::nullopt;
    Decimal mantissa = Decimal::Of(1);
    if (parts.size() == 2) {
        const std::optional<Decimal> m = ParseDecimal(parts[0]);
        if (!m)
            return std::nullopt;
        mantissa = *m;
    }
    const std::optional<PowerText> power = ParsePower(parts.back());
    // "4,6 × 10": ten to the first, its exponent not written.
    if (power && (power->hasExponent || parts.size() == 2) &&
        (power->base == U"10" || power->base == U"−10")) {
        Decimal v = mantissa.TimesPowerOfTen(power->exponent);
        if (power->base == U"−10")
            v.negative = !v.negative;
        return v.Normalised();
    }
    if (parts.size() == 1)
        return ParseDecimal(parts[0]);
    return std::nullopt;
}

inline std::u32string U32(std::string_view text) {
    return CodePoints(text);
}

inline bool IsPrime(std::int64_t n) {
    if (n < 2)
        return false;
    for (std::int64_t d = 2; d * d <= n; ++d) {
        if (n % d == 0)
            return false;
    }
    return true;
}

// base^exponent, or nothing past 10^18.
inline std::optional<std::int64_t> Power(std::int64_t base, int exponent) {
    std::int64_t v = 1;
    for (int i = 0; i < exponent; ++i) {
        if (base != 0 && v > 1'000'000'000'000'000'000 / (base < 0 ? -base : base))
            return std::nullopt;
        v *= base;
    }
    return v;
}

// A product of prime powers as printed ("2² × 3 × 7"): its value, its primes
// increasing, each written once, an exponent of 1 not written; nothing when
// it is anything else.
struct Product {
    std::int64_t value = 1;
    std::vector<std::pair<std::int64_t, int>> factors;
};

inline std::optional<Product> ParseProduct(std::string_view text) {
    Product p;
    for (const std::u32string& factor : Factors(CodePoints(text))) {
        const auto power = ParsePower(factor);
        if (!power || power->exponent < 1 || (power->hasExponent && power->exponent == 1))
            return std::nullopt;
        const auto base = ParseDecimal(power->base);
        if (!base || !base->Whole() || !IsPrime(*base->Whole()))
            return std::nullopt;
        if (!p.factors.empty() && p.factors.back().first >= *base->Whole())
            return std::nullopt;
        p.factors.emplace_back(*base->Whole(), power->exponent);
        const auto v = Power(*base->Whole(), power->exponent);
        if (!v)
            return std::nullopt;
        p.value *= *v;
    }
    return p;
}

// A decimal number as the sheets print it: "−" for a negative, the digits
// grouped by threes with one blank from the point outwards (no leading zero
// but the one before the point of a number below 1), a decimal comma
// (`comma`) or point.
inline std::u32string GroupedDecimalText(const Decimal& d, bool comma) {
    if (d.IsZero())
        return U"0";
    std::string whole = "0";
    std::string fraction;
    const int count = d.Significant();
    if (d.exponent >= 0) {
        whole = d.digits + std::string(static_cast<std::size_t>(d.exponent), '0');
    } else if (count + d.exponent > 0) {
        whole = d.digits.substr(0, static_cast<std::size_t>(count + d.exponent));
        fraction = d.digits.substr(static_cast<std::size_t>(count + d.exponent));
    } else {
        fraction = std::string(static_cast<std::size_t>(-d.exponent - count), '0') + d.digits;
    }
    std::u32string out = d.negative ? U"−" : U"";
    for (std::size_t i = 0; i < whole.size(); ++i) {
        if (i > 0 && (whole.size() - i) % 3 == 0)
            out += U' ';
        out += static_cast<char32_t>(whole[i]);
    }
    if (!fraction.empty())
        out += comma ? U',' : U'.';
    for (std::size_t i = 0; i < fraction.size(); ++i) {
        if (i > 0 && i % 3 == 0)
            out += U' ';
        out += static_cast<char32_t>(fraction[i]);
    }
    return out;
}

} // namespace vx::test_support
