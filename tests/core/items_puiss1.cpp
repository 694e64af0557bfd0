// Elementary powers: each item a power and its value. The easy level keeps
// every value within 10 000; the deep level adds a minus sign, on the base in
// parentheses ("(−3)⁴ = 81") or before the power ("−3⁴ = −81"), and negative
// exponents, whose values are fractions in lowest terms ("2⁻³ = 1/8") or, for
// base 10, decimals ("10⁻³ = 0,001").
#include "tests/core/item_arithmetic.h"
#include "tests/core/item_checks.h"

#include <numeric>

namespace vx::test_support {

namespace {

enum class Sign { None, Parenthesized, Outside };

struct AskedPower {
    std::int64_t base = 0;
    int exponent = 0;
    Sign sign = Sign::None;
};

bool IsDigit(char32_t c) {
    return c >= '0' && c <= '9';
}

// "3⁴", "(−3)⁴", "−3⁴", "2⁻³": a whole base of plain digits, the exponent
// written.
std::optional<AskedPower> ReadPower(std::u32string_view text) {
    const auto power = ParsePower(text);
    if (!power || !power->hasExponent)
        return std::nullopt;
    std::u32string_view base = power->base;
    AskedPower asked;
    asked.exponent = power->exponent;
    if (base.size() > 3 && base.front() == '(' && base[1] == kMinus && base.back() == ')') {
        asked.sign = Sign::Parenthesized;
        base = base.substr(2, base.size() - 3);
    } else if (!base.empty() && base.front() == kMinus) {
        asked.sign = Sign::Outside;
        base.remove_prefix(1);
    }
    const auto digits = base.empty() || !IsDigit(base.front()) ? std::nullopt : ParseDecimal(base);
    if (!digits || !digits->Whole())
        return std::nullopt;
    asked.base = *digits->Whole();
    return asked;
}

// Digits in groups of three, as the sheets write them: the whole part from
// the right ("15 625"), the decimals from the left ("0,000 001"); each term
// of a fraction alike.
bool GroupedByThrees(std::u32string_view number) {
    if (const std::size_t slash = number.find('/'); slash != std::u32string_view::npos)
        return GroupedByThrees(number.substr(0, slash)) &&
               GroupedByThrees(number.substr(slash + 1));
    if (!number.empty() && number.front() == kMinus)
        number.remove_prefix(1);
    const std::size_t point = number.find_first_of(U".,");
    const auto groups = [](std::u32string_view part, bool fromLeft) {
        std::vector<std::size_t> sizes{0};
        for (const char32_t c : part) {
            if (c == ' ')
                sizes.push_back(0);
            else
                ++sizes.back();
        }
        for (std::size_t i = 0; i < sizes.size(); ++i) {
            const bool free = fromLeft ? i + 1 == sizes.size() : i == 0;
            if (sizes[i] == 0 || sizes[i] > 3 || (!free && sizes[i] != 3))
                return false;
        }
        return true;
    };
    if (point == std::u32string_view::npos)
        return groups(number, false);
    return groups(number.substr(0, point), false) && groups(number.substr(point + 1), true);
}

// Why the answer is not the value of the power, by exact arithmetic; empty
// when it is. `largest` bounds the value (exponent >= 0) or the denominator.
std::string CheckValue(const AskedPower& power, std::u32string_view answer, std::int64_t largest) {
    if (power.base == 0 && power.exponent <= 0)
        return "zero to a power that is not positive";
    if (!GroupedByThrees(answer))
        return "digits not grouped by threes";
    const bool negative = power.sign == Sign::Outside ||
                          (power.sign == Sign::Parenthesized && power.exponent % 2 != 0);
    const auto magnitude = Power(power.base, power.exponent < 0 ? -power.exponent : power.exponent);
    if (!magnitude || *magnitude > largest)
        return "beyond the level's bounds";
    if (power.exponent >= 0) {
        const auto value = ParseDecimal(answer);
        if (!value || *value != Decimal::Of(negative ? -*magnitude : *magnitude))
            return "wrong value";
        return {};
    }
    // Ten to a negative power is written as a decimal.
    if (power.base == 10) {
        Decimal expected = Decimal::Of(negative ? -1 : 1).TimesPowerOfTen(power.exponent);
        const auto value = ParseDecimal(answer);
        if (!value || *value != expected)
            return "wrong value, or not a decimal";
        return {};
    }
    const std::size_t slash = answer.find('/');
    if (slash == std::u32string_view::npos) {
        const auto value = ParseDecimal(answer);
        if (*magnitude != 1 || !value || *value != Decimal::Of(negative ? -1 : 1))
            return "wrong value, or not a fraction";
        return {};
    }
    const auto top = ParseDecimal(answer.substr(0, slash));
    const auto bottom = ParseDecimal(answer.substr(slash + 1));
    if (!top || !bottom || !top->Whole() || !bottom->Whole() || *bottom->Whole() <= 1 ||
        bottom->negative)
        return "unreadable fraction";
    const std::int64_t n = *top->Whole();
    const std::int64_t d = *bottom->Whole();
    if (std::gcd(n, d) != 1)
        return "fraction not in lowest terms";
    // In lowest terms, ±1 / magnitude has but one form.
    if (n != (negative ? -1 : 1) || d != *magnitude)
        return "wrong value";
    return {};
}

} // namespace

std::string CheckPuiss1Item(int level, const Item& item) {
    if (level == kLevelStandard) {
        const auto power = ParsePower(CodePoints(item.q));
        const auto base = power ? ParseDecimal(power->base) : std::nullopt;
        if (!power || !power->hasExponent || !base || !base->Whole() || *base->Whole() < 0)
            return "question is not a power";
        const auto value = Power(*base->Whole(), power->exponent);
        const auto answer = ParseDecimal(CodePoints(item.a));
        if (!value || !answer || *answer != Decimal::Of(*value))
            return "wrong value";
        return {};
    }
    const auto power = ReadPower(CodePoints(item.q));
    if (!power)
        return "question is not a power";
    if (level == kLevelEasy) {
        if (power->sign != Sign::None || power->exponent < 0)
            return "a minus sign at the easy level";
        return CheckValue(*power, CodePoints(item.a), 10'000);
    }
    if (level == kLevelDeep)
        return CheckValue(*power, CodePoints(item.a),
                          power->exponent < 0 ? 1'000'000 : 1'000'000'000);
    return "no such level";
}

} // namespace vx::test_support
