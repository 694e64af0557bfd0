// Products of powers (a product and its value) and decomposition (a number
// and its prime factors).
#include "tests/core/item_arithmetic.h"
#include "tests/core/item_checks.h"

#include <algorithm>

namespace vx::test_support {

namespace {

int LargestExponent(const Product& product) {
    int largest = 0;
    for (const auto& [prime, exponent] : product.factors)
        largest = std::max(largest, exponent);
    return largest;
}

// Whether the product's factors fit the level's bounds (its value aside).
std::string CheckProductBounds(int level, const Product& product) {
    const int primes = static_cast<int>(product.factors.size());
    // back() needs at least one factor, and is the largest prime only if the factors run in
    // increasing order.
    const std::int64_t largestPrime = product.factors.back().first;
    switch (level) {
    case kLevelEasy:
        if (largestPrime > 7 || primes < 2 || primes > 3 || LargestExponent(product) > 3)
            return "not two or three of 2, 3, 5, 7 with exponents up to 3";
        return {};
    case kLevelStandard:
        // Exponents are free here; only the cap on the value in CheckPuiss2Item holds them down.
        return largestPrime > 13 ? "a prime above 13" : "";
    default: {
        if (largestPrime > 13 || LargestExponent(product) > 8)
            return "a prime above 13 or an exponent above 8";
        // Two shapes pass: 2⁵ × 3² has two primes and an exponent of 4 or more, 2 × 3 × 5 × 7 has
        // four primes and small exponents. 2³ × 3² × 5 is neither, and 2⁴ × 3 × 5 × 7 fails both,
        // its exponent being too large for four primes.
        const bool manyFactors = primes >= 4 && LargestExponent(product) <= 3;
        const bool largeExponent = primes >= 2 && primes <= 3 && LargestExponent(product) >= 4;
        return manyFactors || largeExponent ? "" : "neither four to six primes nor an exponent 4+";
    }
    }
}

std::string CheckPuiss2Item(int level, const Item& item) {
    const auto product = ParseProduct(item.q);
    const auto answer = ParseDecimal(CodePoints(item.a));
    if (!product)
        return "question is not a product of powers of primes";
    if (!answer || *answer != Decimal::Of(product->value))
        return "wrong value";
    if (std::string why = CheckProductBounds(level, *product); !why.empty())
        return why;
    // One entry a level, both ends allowed: level 2 takes 501 to 999 998. The index is in range
    // only because CheckFactorItem has refused other levels.
    const std::int64_t smallest[] = {10, 501, 10'000};
    const std::int64_t largest[] = {2'000, 999'998, 10'000'000};
    if (product->value < smallest[level - 1] || product->value > largest[level - 1])
        return "value out of bounds";
    return {};
}

std::string CheckDecompItem(int level, const Item& item) {
    const auto number = ParseDecimal(CodePoints(item.q));
    if (!number || !number->Whole())
        return "question is not a whole number";
    const std::int64_t n = *number->Whole();
    const std::int64_t smallest[] = {12, 100, 1'000};
    const std::int64_t largest[] = {500, 9'998, 99'999};
    if (n < smallest[level - 1] || n > largest[level - 1])
        return "out of bounds";
    // A prime is answered in words, so it must be settled before the answer is read as a product.
    // Below 97² = 9 409, a number with no prime factor up to 97 is prime.
    if (IsPrime(n)) {
        // Only the deep level asks primes, those a pupil proves prime by
        // trying the primes up to 97.
        if (level != kLevelDeep || n >= 97 * 97)
            return "a prime not asked at this level";
        return item.a == "nombre premier" ? "" : "a prime not said to be prime";
    }
    const auto product = ParseProduct(item.a);
    if (!product || product->value != n)
        return "wrong decomposition";
    const std::int64_t largestPrime = product->factors.back().first;
    switch (level) {
    case kLevelEasy:
        return largestPrime > 7 ? "a prime above 7" : "";
    case kLevelStandard:
        return largestPrime > 13 ? "a prime above 13" : "";
    default:
        // 2 021 = 43 × 47 passes; 1 024 = 2¹⁰ stops below 17 and 1 006 = 2 × 503 goes beyond 97.
        return largestPrime < 17 || largestPrime > 97 ? "largest prime not from 17 to 97" : "";
    }
}

} // namespace

// The level is tested first since both checks index their tables with level - 1. Any kind but
// Puiss2 is checked as a decomposition; CheckItem sends only Puiss2 and Decomp.
std::string CheckFactorItem(Kind kind, int level, const Item& item) {
    if (level < kLevelEasy || level > kLevelDeep)
        return "no such level";
    return kind == Kind::Puiss2 ? CheckPuiss2Item(level, item) : CheckDecompItem(level, item);
}

} // namespace vx::test_support
