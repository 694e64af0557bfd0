// Products of powers of the primes 2 to 13, shared by the products-of-powers
// and the decomposition sheets.
#include "sheets/rows.h"
#include "toolkit/commune.h"

namespace vx {

const FactorTable kPuiss2Left = {{
    {{{1, 5}, {1, 2}, {0, 1}, {0, 1}, {0, 1}, {0, 1}}},
    {{{0, 2}, {1, 2}, {0, 2}, {1, 2}, {0, 1}, {0, 1}}},
    {{{0, 1}, {0, 1}, {1, 2}, {1, 2}, {0, 1}, {0, 1}}},
    {{{1, 2}, {0, 1}, {0, 1}, {1, 3}, {0, 1}, {0, 1}}},
    {{{0, 0}, {1, 1}, {0, 2}, {0, 1}, {1, 2}, {0, 1}}},
    {{{1, 2}, {0, 1}, {0, 0}, {0, 1}, {0, 2}, {1, 1}}},
}};

const FactorTable kPuiss2Right = {{
    {{{1, 8}, {1, 1}, {0, 1}, {0, 1}, {0, 0}, {0, 0}}},
    {{{0, 2}, {1, 2}, {0, 0}, {1, 3}, {0, 1}, {0, 0}}},
    {{{0, 1}, {0, 1}, {1, 3}, {1, 2}, {0, 1}, {0, 0}}},
    {{{1, 4}, {0, 1}, {0, 1}, {1, 2}, {0, 0}, {0, 1}}},
    {{{0, 2}, {1, 3}, {0, 1}, {0, 2}, {1, 1}, {0, 0}}},
    {{{1, 4}, {0, 0}, {0, 1}, {0, 0}, {0, 0}, {1, 2}}},
}};

const FactorTable kDecompLeft = {{
    {{{1, 8}, {1, 2}, {0, 1}, {0, 1}, {0, 1}, {0, 0}}},
    {{{0, 4}, {1, 2}, {0, 2}, {1, 3}, {0, 0}, {0, 0}}},
    {{{0, 1}, {0, 1}, {1, 3}, {1, 2}, {0, 1}, {0, 0}}},
    {{{1, 3}, {0, 1}, {0, 3}, {1, 2}, {0, 1}, {0, 0}}},
    {{{0, 0}, {1, 3}, {0, 3}, {0, 1}, {1, 1}, {0, 0}}},
    {{{1, 2}, {0, 2}, {0, 0}, {0, 1}, {0, 1}, {1, 1}}},
}};

const FactorTable kDecompRight = {{
    {{{1, 8}, {1, 1}, {0, 1}, {0, 1}, {0, 0}, {0, 0}}},
    {{{0, 2}, {1, 2}, {0, 0}, {1, 3}, {0, 1}, {0, 0}}},
    {{{0, 4}, {0, 2}, {1, 3}, {1, 2}, {0, 0}, {0, 0}}},
    {{{1, 4}, {0, 1}, {0, 2}, {1, 1}, {0, 0}, {0, 1}}},
    {{{0, 2}, {1, 3}, {0, 3}, {0, 2}, {1, 1}, {0, 0}}},
    {{{1, 6}, {0, 0}, {0, 0}, {0, 0}, {0, 1}, {1, 1}}},
}};

Exponents DrawExponents(const FactorTable& table, Rng& rng) {
    const FactorCategory& category =
        table[static_cast<std::size_t>(rng.Between(0, static_cast<int>(table.size()) - 1))];
    Exponents exponents{};
    for (std::size_t i = 0; i < exponents.size(); ++i)
        exponents[i] = rng.Between(category[i].lo, category[i].hi);
    return exponents;
}

Exponents DrawFactorItem(const FactorTable& table, std::int32_t smallest, std::int32_t largest,
                         Rng& rng, UsedItems& used) {
    return used.DrawUnused([&] { return DrawExponents(table, rng); },
                           [&](const Exponents& exponents) {
                               const std::int32_t value = FactorValue(exponents);
                               return value < smallest || value > largest ? std::string()
                                                                          : std::to_string(value);
                           });
}

std::int32_t FactorValue(const Exponents& exponents) {
    std::int32_t value = 1;
    for (std::size_t i = 0; i < exponents.size(); ++i)
        value *= IntPower(kFactorPrimes[i], exponents[i]);
    return value;
}

std::string FactorText(const Exponents& exponents) {
    std::string out;
    for (std::size_t i = 0; i < exponents.size(); ++i) {
        if (exponents[i] <= 0)
            continue;
        if (i > 0)
            out += " x ";
        out += std::to_string(kFactorPrimes[i]);
        out += "<sup>";
        out += ExponentText(exponents[i]);
        out += "</sup>";
    }
    // Without the factor 2 the text starts with the joint of the next prime.
    if (out.starts_with(" x "))
        out.erase(0, 3);
    return out;
}

} // namespace vx
