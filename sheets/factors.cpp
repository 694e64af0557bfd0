// Products of powers of the primes 2 to 13, shared by the products-of-powers
// and the decomposition sheets.
#include "sheets/kinds.h"
#include "sheets/rows.h"
#include "toolkit/commune.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>

namespace vx {

// Each row is a category and each pair the lowest and highest exponent of one prime, in the order
// of kFactorPrimes. A low of 1 forces the prime into the product, and {0, 0} keeps it out. The
// first row runs from 2 x 3 = 6 up to 32 x 9 x 5 x 7 x 11 x 13 = 1441440, so a draw needs the
// bounds of DrawFactorItem to stay within a sheet's range.
const FactorTable kPuiss2Left = {{
    {{{1, 5}, {1, 2}, {0, 1}, {0, 1}, {0, 1}, {0, 1}}},
    {{{0, 2}, {1, 2}, {0, 2}, {1, 2}, {0, 1}, {0, 1}}},
    {{{0, 1}, {0, 1}, {1, 2}, {1, 2}, {0, 1}, {0, 1}}},
    {{{1, 2}, {0, 1}, {0, 1}, {1, 3}, {0, 1}, {0, 1}}},
    {{{0, 0}, {1, 1}, {0, 2}, {0, 1}, {1, 2}, {0, 1}}},
    {{{1, 2}, {0, 1}, {0, 0}, {0, 1}, {0, 2}, {1, 1}}},
}};

// Read like kPuiss2Left. The last row, for instance, gives 2 to 16 times 1 or 5 times 13 or 169,
// so 26 to 13520.
const FactorTable kPuiss2Right = {{
    {{{1, 8}, {1, 1}, {0, 1}, {0, 1}, {0, 0}, {0, 0}}},
    {{{0, 2}, {1, 2}, {0, 0}, {1, 3}, {0, 1}, {0, 0}}},
    {{{0, 1}, {0, 1}, {1, 3}, {1, 2}, {0, 1}, {0, 0}}},
    {{{1, 4}, {0, 1}, {0, 1}, {1, 2}, {0, 0}, {0, 1}}},
    {{{0, 2}, {1, 3}, {0, 1}, {0, 2}, {1, 1}, {0, 0}}},
    {{{1, 4}, {0, 0}, {0, 1}, {0, 0}, {0, 0}, {1, 2}}},
}};

// The prime 13 comes from the last row alone, which demands it exactly once.
const FactorTable kDecompLeft = {{
    {{{1, 8}, {1, 2}, {0, 1}, {0, 1}, {0, 1}, {0, 0}}},
    {{{0, 4}, {1, 2}, {0, 2}, {1, 3}, {0, 0}, {0, 0}}},
    {{{0, 1}, {0, 1}, {1, 3}, {1, 2}, {0, 1}, {0, 0}}},
    {{{1, 3}, {0, 1}, {0, 3}, {1, 2}, {0, 1}, {0, 0}}},
    {{{0, 0}, {1, 3}, {0, 3}, {0, 1}, {1, 1}, {0, 0}}},
    {{{1, 2}, {0, 2}, {0, 0}, {0, 1}, {0, 1}, {1, 1}}},
}};

// The fifth row reaches the largest product of the four tables, 4 x 27 x 125 x 49 x 11 = 7276500.
const FactorTable kDecompRight = {{
    {{{1, 8}, {1, 1}, {0, 1}, {0, 1}, {0, 0}, {0, 0}}},
    {{{0, 2}, {1, 2}, {0, 0}, {1, 3}, {0, 1}, {0, 0}}},
    {{{0, 4}, {0, 2}, {1, 3}, {1, 2}, {0, 0}, {0, 0}}},
    {{{1, 4}, {0, 1}, {0, 2}, {1, 1}, {0, 0}, {0, 1}}},
    {{{0, 2}, {1, 3}, {0, 3}, {0, 2}, {1, 1}, {0, 0}}},
    {{{1, 6}, {0, 0}, {0, 0}, {0, 0}, {0, 1}, {1, 1}}},
}};

// Takes one draw for the row, each row being equally likely, then asks for one exponent per prime
// in column order. Adding, removing or reordering rows therefore changes what a given state of the
// engine yields.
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
    // The key is the product in decimal. A product outside the bounds gets the empty key instead,
    // so the bounds are applied by the same filter as the repeats.
    return used.DrawUnused([&] { return DrawExponents(table, rng); },
                           [&](const Exponents& exponents) {
                               const std::int32_t value = FactorValue(exponents);
                               return value < smallest || value > largest ? std::string()
                                                                          : std::to_string(value);
                           });
}

// Multiplies in 32 bits without a check. The tables above stay far below the limit, and a new row
// must too. Exponents {3, 1, 0, 0, 0, 0} give 8 x 3 = 24.
std::int32_t FactorValue(const Exponents& exponents) {
    std::int32_t value = 1;
    for (std::size_t i = 0; i < exponents.size(); ++i)
        value *= IntPower(kFactorPrimes[i], exponents[i]);
    return value;
}

namespace {

// Appends one prime power of a product, joined to those before it.
void AppendFactor(std::string& out, std::int32_t prime, int exponent) {
    // Text already in `out` counts as an earlier factor, so a caller starts from an empty string
    // and adds nothing else between factors.
    if (!out.empty())
        out += " x ";
    out += std::to_string(prime);
    out += "<sup>";
    out += ExponentText(exponent);
    out += "</sup>";
}

} // namespace

// Factors come out in the order of kFactorPrimes. When all the exponents are 0 the text is empty,
// not "1".
std::string FactorText(const Exponents& exponents) {
    std::string out;
    for (std::size_t i = 0; i < exponents.size(); ++i) {
        if (exponents[i] > 0)
            AppendFactor(out, kFactorPrimes[i], exponents[i]);
    }
    return out;
}

// Trial division: each d found is divided out completely, so a composite d no longer divides what
// is left. For 360, d = 2 leaves 45 with exponent 3, d = 3 leaves 5 with exponent 2, and the loop
// ends because 4 > 5 / 4. Comparing d with n / d avoids the overflow d * d could have. Anything
// below 2 gives an empty text.
std::string PrimeFactorText(std::int32_t n) {
    std::string out;
    for (std::int32_t d = 2; d <= n / d; ++d) {
        int exponent = 0;
        // Shrinking n here also lowers the bound of the outer loop.
        for (; n % d == 0; n /= d)
            ++exponent;
        if (exponent > 0)
            AppendFactor(out, d, exponent);
    }
    // What remains above 1 has no divisor up to its square root, so it is a prime with exponent 1.
    if (n > 1)
        AppendFactor(out, n, 1);
    return out;
}

// `primes` must be increasing, or the cut below would lose products. `poolOf` answers an index
// below `count`, or a negative number to leave the product out.
std::vector<std::vector<std::int32_t>> ProductPools(std::span<const int> primes,
                                                    std::int32_t smallest, std::int32_t largest,
                                                    int count,
                                                    int (*poolOf)(std::span<const int> exponents)) {
    std::vector<std::vector<std::int32_t>> pools(static_cast<std::size_t>(count));
    std::vector<int> exponents(primes.size(), 0);
    // Depth first over the exponent of each prime in turn, a branch cut as
    // soon as its product passes `largest`; once the next prime would pass
    // it, so would every later one, and their exponents stay 0.
    const auto visit = [&](const auto& self, std::size_t i, std::int64_t value) -> void {
        // Each product reaches this point once. With primes 2 and 3 and a `largest` of 12, the
        // order is 1, 3, 9, 2, 6, 4, 12, 8, where 8 is cut early since 8 x 3 passes 12. The 64-bit
        // `value` lets the test multiply past `largest` without overflow.
        if (i == primes.size() || value * primes[i] > largest) {
            const int pool = value >= smallest ? poolOf(exponents) : -1;
            if (pool >= 0)
                pools[static_cast<std::size_t>(pool)].push_back(static_cast<std::int32_t>(value));
            return;
        }
        for (exponents[i] = 0; value <= largest; ++exponents[i]) {
            self(self, i + 1, value);
            value *= primes[i];
        }
        // The loop leaves the exponent one past the last that fitted. Without the reset, a later
        // branch cut before this prime would hand `poolOf` a stale exponent.
        exponents[i] = 0;
    };
    visit(visit, 0, 1);
    // The search does not meet the products in order, and DrawPoolValue's binary search needs them
    // sorted.
    for (std::vector<std::int32_t>& pool : pools)
        std::sort(pool.begin(), pool.end());
    return pools;
}

// Draws uniformly among the pool's values not yet used. The pool must be non-empty, increasing and
// without repeats. While at least half of it is free, it draws from the whole pool and retries;
// beyond that it picks a free place directly, so a nearly used up pool does not cost many tries.
std::int32_t DrawPoolValue(std::span<const std::int32_t> pool, Rng& rng, UsedItems& used) {
    const auto keyOf = [](std::int32_t value) { return std::to_string(value); };
    const auto size = static_cast<std::uint32_t>(pool.size());
    const auto drawFromAll = [&] {
        return used.DrawUnused([&] { return pool[rng.Below(size)]; }, keyOf);
    };
    // Fewer keys on the sheet than half the pool: no need to look which.
    if (2 * used.Keys().size() <= pool.size())
        return drawFromAll();
    // The places in the pool of the values already on the sheet.
    std::vector<std::size_t> taken;
    for (const std::string& key : used.Keys()) {
        std::int32_t value = 0;
        const char* end = key.data() + key.size();
        // Only a key that is a number from its first to its last character can name a value of the
        // pool; others are passed over.
        const auto [last, error] = std::from_chars(key.data(), end, value);
        if (error != std::errc() || last != end)
            continue;
        // Keys may belong to other pools of the same sheet, so each is looked up here before it
        // counts as taken.
        const auto at = std::lower_bound(pool.begin(), pool.end(), value);
        if (at != pool.end() && *at == value)
            taken.push_back(static_cast<std::size_t>(at - pool.begin()));
    }
    const std::size_t free = pool.size() - taken.size();
    if (free == 0)
        throw std::logic_error("every value of the pool is on the sheet already");
    // The shortcut above implies this condition, so it saves the count without changing which
    // values are drawn.
    if (2 * free >= pool.size())
        return drawFromAll();
    // The free value of rank r: r, moved past every taken place up to it.
    std::sort(taken.begin(), taken.end());
    // With 5 places of which 0, 1 and 3 are taken, rank 0 moves to 1, then 2, and stops before 3;
    // rank 1 moves to 2, 3, then 4. The places must be sorted for this to work.
    std::size_t at = rng.Below(static_cast<std::uint32_t>(free));
    for (const std::size_t place : taken) {
        if (place > at)
            break;
        ++at;
    }
    return used.DrawUnused([&] { return pool[at]; }, keyOf);
}

namespace {

// One increasing pool of every prime from `from` to `to`.
std::vector<std::int32_t> PrimesBetween(std::int32_t from, std::int32_t to) {
    std::vector<std::int32_t> primes;
    for (std::int32_t n = from; n <= to; ++n) {
        if (IsPrime(n))
            primes.push_back(n);
    }
    return primes;
}

// Pool i holds the values of class i, since Draw uses one index for both. With `primesTo` above 0
// the last class is the primes: of four classes, ProductPools fills three and the fourth is
// appended. The primes keep the same bounds with or without the calculator.
std::vector<std::vector<std::int32_t>> FairPools(const FactorFairSpec& spec, bool calculator) {
    const bool withPrimes = spec.primesTo > 0;
    std::vector<std::vector<std::int32_t>> pools =
        ProductPools(spec.primes, spec.smallest, calculator ? spec.largest : spec.handLargest,
                     static_cast<int>(spec.classes.size()) - withPrimes, spec.classOf);
    if (withPrimes)
        pools.push_back(PrimesBetween(spec.primesFrom, spec.primesTo));
    return pools;
}

// The easy level takes 0 and 1, the next 2 and 3, the deep one 4 and 5, the odd places being those
// with the calculator.
std::size_t FairIndex(int level, bool calculator) {
    return static_cast<std::size_t>(2 * (level - kLevelEasy) + (calculator ? 1 : 0));
}

} // namespace

FactorFairDraws::FactorFairDraws(Kind kind, std::span<const FactorFairSpec, 3> levels,
                                 FactorItemMarkup (*markupOf)(std::int32_t value),
                                 std::string_view answerPad)
    : kind_(kind), levels_(levels), markupOf_(markupOf), answerPad_(answerPad) {
    // All six sets of pools are built once here, so that the draws only read them.
    for (int level = kLevelEasy; level <= kLevelDeep; ++level) {
        for (const bool calculator : {false, true})
            pools_[FairIndex(level, calculator)] = FairPools(SpecOf(level), calculator);
    }
}

const FactorFairSpec& FactorFairDraws::SpecOf(int level) const {
    if (level < kLevelEasy || level > kLevelDeep)
        NoSuchLevel(kind_, level);
    return levels_[static_cast<std::size_t>(level - kLevelEasy)];
}

const std::vector<std::vector<std::int32_t>>& FactorFairDraws::PoolsOf(int level,
                                                                       bool calculator) const {
    // Called for its check alone: FairIndex would turn a level that is too low into a huge
    // unsigned index.
    SpecOf(level);
    return pools_[FairIndex(level, calculator)];
}

// The classes without the calculator index pools counted from `classes`, so `handClasses` must
// keep the same order and hold no more classes.
FairLevel FactorFairDraws::Level(int level, bool calculator) const {
    const FactorFairSpec& spec = SpecOf(level);
    return {calculator ? spec.classes : spec.handClasses, spec.handBound};
}

std::vector<RowBodies> FactorFairDraws::Draw(Rng& rng, int level, bool calculator,
                                             int items) const {
    const std::span<const ItemClass> classes = Level(level, calculator).classes;
    const std::vector<std::vector<std::int32_t>>& pools = PoolsOf(level, calculator);
    const int rowItems = InfoOf(kind_).rowItems;
    if (items < 1 || items > kQuestionsRange.max * rowItems)
        throw std::invalid_argument("a draw holds from 1 to " +
                                    std::to_string(kQuestionsRange.max * rowItems) + " items");
    // The order of the classes is drawn before any value; swapping the two steps would change
    // every sheet.
    const std::vector<int> sequence = ClassSequence(classes, items, rng);
    const std::string pad(answerPad_);
    UsedItems used;
    std::vector<RowBodies> rows;
    for (std::size_t place = 0; place < sequence.size(); ++place) {
        const auto cls = static_cast<std::size_t>(sequence[place]);
        // One set of used values serves all the classes, so a value cannot come twice even if two
        // pools share it.
        const FactorItemMarkup markup = markupOf_(DrawPoolValue(pools[cls], rng, used));
        if (place % static_cast<std::size_t>(rowItems) == 0) {
            rows.emplace_back();
        } else {
            rows.back().question += TabString(2);
            rows.back().correction += TabString(2);
        }
        RowBodies& row = rows.back();
        AppendItem(row.question, row.questionItems, markup.question + " =");
        AppendItem(row.correction, row.correctionItems,
                   markup.question + " = <cf=jaune>" + pad + markup.answer);
        row.correction += pad + "<cf=auto>";
        Item item = ItemOf(markup.question, markup.answer);
        item.cls = std::string(classes[cls].id);
        row.items.push_back(std::move(item));
    }
    // Added once the rows are complete, because the last may be shorter: 5 items at 2 a row make
    // rows of 2, 2 and 1.
    for (RowBodies& row : rows) {
        row.question += "<br>";
        row.correction += "<br>";
    }
    return rows;
}

} // namespace vx
