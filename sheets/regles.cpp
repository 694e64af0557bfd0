// Rules of calculation on powers: three items a row, each a product, a
// quotient or a power of a power to write as a single power, 2^5 x 2^3 = 2^8.
// Standard adds letters, negative bases and two powers of one exponent;
// Approfondi adds negative and zero exponents and chains of two or three
// rules.
#include "sheets/fair.h"
#include "sheets/rows.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <span>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>

namespace vx {

namespace {

constexpr std::array<ReglesForm, 3> kEasyForms = {ReglesForm::Product, ReglesForm::Quotient,
                                                  ReglesForm::PowerOfPower};
constexpr std::array<ReglesForm, 5> kStandardForms = {
    ReglesForm::Product, ReglesForm::Quotient, ReglesForm::PowerOfPower,
    ReglesForm::EqualExponentProduct, ReglesForm::EqualExponentQuotient};
constexpr std::array<ReglesForm, 7> kDeepForms = {ReglesForm::Product,
                                                  ReglesForm::Quotient,
                                                  ReglesForm::PowerOfPower,
                                                  ReglesForm::EqualExponentProduct,
                                                  ReglesForm::EqualExponentQuotient,
                                                  ReglesForm::TwoRules,
                                                  ReglesForm::ThreeRules};

// A question shows exponents of 1 to 9 (-9 to 9 at Approfondi); an answer,
// and every power a chain passes through, stays within -20 to 20, so that a
// pupil's working stays short and an exact check stays cheap.
constexpr int kLargestAsked = 9;
constexpr int kLargestResult = 20;

constexpr std::array<std::string_view, 4> kLetters = {"a", "b", "x", "y"};

// What the base of a power is: a number from 2 to 10, a letter, or a
// negative number from -2 to -9 in parentheses (one digit, so that the
// longest item still fits its column).
enum class BaseKind { Number, Letter, Negative };

std::string Sup(int exponent) {
    return "<sup>" + std::to_string(exponent) + "</sup>";
}

// A power in a question: an exponent of 1 left out, as textbooks write it.
std::string Asked(std::string_view base, int exponent) {
    return exponent == 1 ? std::string(base) : std::string(base) + Sup(exponent);
}

// The answer is one power with its exponent written, even 0 or 1 (a^0,
// a^1): that is what the instruction asks for.
std::string Answered(std::string_view base, int exponent) {
    return std::string(base) + Sup(exponent);
}

// (a^m)^n; m and n are never 1.
std::string PowerOfPowerText(std::string_view base, int m, int n) {
    return "(" + Asked(base, m) + ")" + Sup(n);
}

// The form's letter, the base, then the exponents, e.g. "Pa,2,5".
std::string Key(char form, std::string_view base, std::initializer_list<int> exponents) {
    std::string key(1, form);
    key += base;
    for (const int e : exponents) {
        key += ',';
        key += std::to_string(e);
    }
    return key;
}

std::string_view DrawLetter(Rng& rng) {
    return kLetters[rng.Below(static_cast<std::uint32_t>(kLetters.size()))];
}

std::string DrawBase(Rng& rng, BaseKind kind) {
    switch (kind) {
    case BaseKind::Letter:
        return std::string(DrawLetter(rng));
    case BaseKind::Negative:
        return "(-" + std::to_string(rng.Between(2, 9)) + ")";
    case BaseKind::Number:
        break;
    }
    return std::to_string(rng.Between(2, 10));
}

// Facile keeps to numbers; the other levels draw each kind of base a third
// of the time.
std::string DrawSingleBase(Rng& rng, int level) {
    if (level == kLevelEasy)
        return DrawBase(rng, BaseKind::Number);
    return DrawBase(rng, static_cast<BaseKind>(rng.Below(3)));
}

// An exponent of a product's or a quotient's power: 1 to 9, or -9 to 9 at
// Approfondi.
int DrawAsked(Rng& rng, int level) {
    return level == kLevelDeep ? rng.Between(-kLargestAsked, kLargestAsked)
                               : rng.Between(1, kLargestAsked);
}

// What Approfondi's single rules have that Standard's have not: a negative
// or zero exponent, in the question or in the answer.
bool AnyNotPositive(std::initializer_list<int> exponents) {
    return std::any_of(exponents.begin(), exponents.end(), [](int e) { return e <= 0; });
}

// The items of the three single rules, from their base and exponents.
ReglesItem ProductItem(const std::string& base, int m, int n) {
    return {ReglesForm::Product, Asked(base, m) + " x " + Asked(base, n), Answered(base, m + n),
            Key('P', base, {std::min(m, n), std::max(m, n)})};
}

ReglesItem QuotientItem(const std::string& base, int m, int n) {
    return {ReglesForm::Quotient, Asked(base, m) + "/" + Asked(base, n), Answered(base, m - n),
            Key('Q', base, {m, n})};
}

ReglesItem PowerOfPowerItem(const std::string& base, int m, int n) {
    return {ReglesForm::PowerOfPower, PowerOfPowerText(base, m, n), Answered(base, m * n),
            Key('W', base, {m, n})};
}

ReglesItem DrawProduct(Rng& rng, int level) {
    const std::string base = DrawSingleBase(rng, level);
    for (;;) {
        const int m = DrawAsked(rng, level);
        const int n = DrawAsked(rng, level);
        if (level == kLevelDeep && !AnyNotPositive({m, n}))
            continue;
        return ProductItem(base, m, n);
    }
}

// Facile's quotients leave at least a^2, so that no answer asks for a^0 or
// a^1 yet; Standard's may leave a^0 or a^1; Approfondi's show a negative or
// zero exponent, as its products do.
ReglesItem DrawQuotient(Rng& rng, int level) {
    const std::string base = DrawSingleBase(rng, level);
    for (;;) {
        const int m = DrawAsked(rng, level);
        const int n = DrawAsked(rng, level);
        const bool fits = level == kLevelEasy       ? m - n >= 2
                          : level == kLevelStandard ? m >= n
                                                    : AnyNotPositive({m, n, m - n});
        if (!fits)
            continue;
        return QuotientItem(base, m, n);
    }
}

// (a^m)^n with m and n from 2 to 9, or at Approfondi from -9 to 9 but 0
// and 1 with one of them negative; m x n within the answers' bounds.
ReglesItem DrawPowerOfPower(Rng& rng, int level) {
    const std::string base = DrawSingleBase(rng, level);
    const auto draw = [&] {
        if (level != kLevelDeep)
            return rng.Between(2, kLargestAsked);
        // -9 to -1, then 2 to 9.
        const int e = rng.Between(-kLargestAsked, kLargestAsked - 2);
        return e >= 0 ? e + 2 : e;
    };
    for (;;) {
        const int m = draw();
        const int n = draw();
        if (std::abs(m * n) > kLargestResult || (level == kLevelDeep && m > 0 && n > 0))
            continue;
        return PowerOfPowerItem(base, m, n);
    }
}

// The exponent both powers share: 2 to 9, or -9 to -1 at Approfondi.
int DrawSharedExponent(Rng& rng, int level) {
    return level == kLevelDeep ? rng.Between(-kLargestAsked, -1) : rng.Between(2, kLargestAsked);
}

// Two different letters in alphabetical order.
std::pair<std::string_view, std::string_view> DrawLetterPair(Rng& rng) {
    constexpr auto kCount = static_cast<std::uint32_t>(kLetters.size());
    std::uint32_t i = rng.Below(kCount);
    std::uint32_t j = rng.Below(kCount - 1);
    if (j >= i)
        ++j;
    if (j < i)
        std::swap(i, j);
    return {kLetters[i], kLetters[j]};
}

// a^n x b^n = (ab)^n, in one of three thirds: two letters, (ab)^n; a
// number and a letter, (2a)^n; two numbers from 2 to 10, whose product is
// the answer's base, 2^n x 5^n = 10^n.
ReglesItem DrawEqualExponentProduct(Rng& rng, int level) {
    const int n = DrawSharedExponent(rng, level);
    std::string left;
    std::string right;
    std::string base;
    switch (rng.Below(3)) {
    case 0: {
        const auto [a, b] = DrawLetterPair(rng);
        left = a;
        right = b;
        base = "(" + left + right + ")";
        break;
    }
    case 1:
        left = std::to_string(rng.Between(2, 10));
        right = DrawLetter(rng);
        base = "(" + left + right + ")";
        break;
    default: {
        int p = rng.Between(2, 10);
        int q = rng.Between(2, 9);
        if (q >= p)
            ++q;
        if (q < p)
            std::swap(p, q);
        left = std::to_string(p);
        right = std::to_string(q);
        base = std::to_string(p * q);
        break;
    }
    }
    return {ReglesForm::EqualExponentProduct, Asked(left, n) + " x " + Asked(right, n),
            Answered(base, n), Key('E', left + "|" + right, {n})};
}

// a^n/b^n = (a/b)^n, half of the time with two different letters, half
// with two numbers of which the first is a multiple of the second by 2 to
// 10, whose quotient is the answer's base, 6^n/3^n = 2^n.
ReglesItem DrawEqualExponentQuotient(Rng& rng, int level) {
    const int n = DrawSharedExponent(rng, level);
    std::string top;
    std::string bottom;
    std::string base;
    if (rng.Below(2) == 0) {
        auto [a, b] = DrawLetterPair(rng);
        if (rng.Below(2) == 0)
            std::swap(a, b);
        top = a;
        bottom = b;
        base = "(" + top + "/" + bottom + ")";
    } else {
        const int q = rng.Between(2, 10);
        const int k = rng.Between(2, 10);
        top = std::to_string(k * q);
        bottom = std::to_string(q);
        base = std::to_string(k);
    }
    return {ReglesForm::EqualExponentQuotient, Asked(top, n) + "/" + Asked(bottom, n),
            Answered(base, n), Key('F', top + "|" + bottom, {n})};
}

// --- Chains of rules (Approfondi) -------------------------------------------
// One base, a number or a letter (a negative base in nested parentheses
// would read badly), and a template of two or three rules. "/" binds as in
// mathematics, so a numerator or a denominator that is a product is written
// in parentheses: "((a<sup>2</sup>)<sup>3</sup> x a<sup>4</sup>)/a<sup>5</sup>".

// An exponent of a plain power of a chain: -4 to 9 but 0.
int DrawChainExponent(Rng& rng) {
    const int e = rng.Between(-4, 8);
    return e >= 0 ? e + 1 : e;
}

// An exponent of a power of a power (inside or outside): -3 to 5 but 0
// and 1.
int DrawChainPowerExponent(Rng& rng) {
    const int e = rng.Between(-3, 3);
    return e >= 0 ? e + 2 : e;
}

bool WithinBounds(std::initializer_list<int> results) {
    return std::all_of(results.begin(), results.end(),
                       [](int e) { return std::abs(e) <= kLargestResult; });
}

// The product's two exponents in the key, in increasing order.
std::pair<int, int> Sorted(int p, int q) {
    return {std::min(p, q), std::max(p, q)};
}

// The exponents of one try at a chain, drawn in this order whatever its
// shape uses: m and n of a power of a power, p, q and r of the other powers,
// and p and q in increasing order for the key of a product.
struct ChainExponents {
    int m, n, p, q, r, lo, hi;
};

ChainExponents DrawChainExponents(Rng& rng) {
    ChainExponents e{};
    e.m = DrawChainPowerExponent(rng);
    e.n = DrawChainPowerExponent(rng);
    e.p = DrawChainExponent(rng);
    e.q = DrawChainExponent(rng);
    e.r = DrawChainExponent(rng);
    std::tie(e.lo, e.hi) = Sorted(e.p, e.q);
    return e;
}

ReglesItem DrawTwoRules(Rng& rng, const std::string& b) {
    const int shape = rng.Between(0, 5);
    for (;;) {
        const auto [m, n, p, q, r, lo, hi] = DrawChainExponents(rng);
        std::string question;
        std::string key;
        int total = 0;
        bool fits = false;
        switch (shape) {
        case 0: // (b^m)^n x b^p
            fits = WithinBounds({m * n, m * n + p});
            total = m * n + p;
            question = PowerOfPowerText(b, m, n) + " x " + Asked(b, p);
            key = Key('A', b, {m, n, p});
            break;
        case 1: // (b^p x b^q)/b^r
            fits = WithinBounds({p + q, p + q - r});
            total = p + q - r;
            question = "(" + Asked(b, p) + " x " + Asked(b, q) + ")/" + Asked(b, r);
            key = Key('B', b, {lo, hi, r});
            break;
        case 2: // (b^m)^n/b^p
            fits = WithinBounds({m * n, m * n - p});
            total = m * n - p;
            question = PowerOfPowerText(b, m, n) + "/" + Asked(b, p);
            key = Key('C', b, {m, n, p});
            break;
        case 3: // (b^p x b^q)^n
            fits = WithinBounds({p + q, (p + q) * n});
            total = (p + q) * n;
            question = "(" + Asked(b, p) + " x " + Asked(b, q) + ")" + Sup(n);
            key = Key('D', b, {lo, hi, n});
            break;
        case 4: // (b^p/b^q)^n
            fits = WithinBounds({p - q, (p - q) * n});
            total = (p - q) * n;
            question = "(" + Asked(b, p) + "/" + Asked(b, q) + ")" + Sup(n);
            key = Key('G', b, {p, q, n});
            break;
        default: // b^p/(b^m)^n
            fits = WithinBounds({m * n, p - m * n});
            total = p - m * n;
            question = Asked(b, p) + "/" + PowerOfPowerText(b, m, n);
            key = Key('H', b, {p, m, n});
            break;
        }
        if (fits)
            return {ReglesForm::TwoRules, std::move(question), Answered(b, total), std::move(key)};
    }
}

ReglesItem DrawThreeRules(Rng& rng, const std::string& b) {
    const int shape = rng.Between(0, 3);
    for (;;) {
        const auto [m, n, p, q, r, lo, hi] = DrawChainExponents(rng);
        std::string question;
        std::string key;
        int total = 0;
        bool fits = false;
        switch (shape) {
        case 0: // ((b^m)^n x b^p)/b^q
            fits = WithinBounds({m * n, m * n + p, m * n + p - q});
            total = m * n + p - q;
            question = "(" + PowerOfPowerText(b, m, n) + " x " + Asked(b, p) + ")/" + Asked(b, q);
            key = Key('K', b, {m, n, p, q});
            break;
        case 1: // (b^p x b^q)^n/b^r
            fits = WithinBounds({p + q, (p + q) * n, (p + q) * n - r});
            total = (p + q) * n - r;
            question = "(" + Asked(b, p) + " x " + Asked(b, q) + ")" + Sup(n) + "/" + Asked(b, r);
            key = Key('L', b, {lo, hi, n, r});
            break;
        case 2: // (b^p x b^q)/(b^m)^n
            fits = WithinBounds({p + q, m * n, p + q - m * n});
            total = p + q - m * n;
            question = "(" + Asked(b, p) + " x " + Asked(b, q) + ")/" + PowerOfPowerText(b, m, n);
            key = Key('M', b, {lo, hi, m, n});
            break;
        default: { // (b^m)^n x (b^k)^l, k and l powers' exponents too
            const int k = DrawChainPowerExponent(rng);
            const int l = DrawChainPowerExponent(rng);
            fits = WithinBounds({m * n, k * l, m * n + k * l});
            total = m * n + k * l;
            question = PowerOfPowerText(b, m, n) + " x " + PowerOfPowerText(b, k, l);
            const auto first = std::min(std::pair{m, n}, std::pair{k, l});
            const auto second = std::max(std::pair{m, n}, std::pair{k, l});
            key = Key('N', b, {first.first, first.second, second.first, second.second});
            break;
        }
        }
        if (fits)
            return {ReglesForm::ThreeRules, std::move(question), Answered(b, total),
                    std::move(key)};
    }
}

std::string DrawChainBase(Rng& rng) {
    return DrawBase(rng, rng.Below(2) == 0 ? BaseKind::Number : BaseKind::Letter);
}

// "Q =" or "Q = <cf=jaune>A<cf=auto>" for each item, two tabs between them;
// a short last row of a fair draw lays out its one or two items alike.
std::string Body(std::span<const ReglesItem> items, bool correction) {
    std::string out;
    for (const ReglesItem& item : items) {
        if (!out.empty())
            out += TabString(2);
        out += item.question;
        out += correction ? " = <cf=jaune>" + item.answer + "<cf=auto>" : std::string(" =");
    }
    return out + "<br>";
}

} // namespace

std::span<const ReglesForm> ReglesForms(int level) {
    switch (level) {
    case kLevelEasy:
        return kEasyForms;
    case kLevelStandard:
        return kStandardForms;
    case kLevelDeep:
        return kDeepForms;
    default:
        return {};
    }
}

ReglesItem DrawReglesItem(Rng& rng, int level) {
    const std::span<const ReglesForm> forms = ReglesForms(level);
    if (forms.empty())
        NoSuchLevel(Kind::Regles, level);
    switch (forms[rng.Below(static_cast<std::uint32_t>(forms.size()))]) {
    case ReglesForm::Product:
        return DrawProduct(rng, level);
    case ReglesForm::Quotient:
        return DrawQuotient(rng, level);
    case ReglesForm::PowerOfPower:
        return DrawPowerOfPower(rng, level);
    case ReglesForm::EqualExponentProduct:
        return DrawEqualExponentProduct(rng, level);
    case ReglesForm::EqualExponentQuotient:
        return DrawEqualExponentQuotient(rng, level);
    case ReglesForm::TwoRules:
        return DrawTwoRules(rng, DrawChainBase(rng));
    case ReglesForm::ThreeRules:
        return DrawThreeRules(rng, DrawChainBase(rng));
    }
    NoSuchLevel(Kind::Regles, level);
}

std::string ReglesQuestionBody(std::span<const ReglesItem, 3> items) {
    return Body(items, false);
}

std::string ReglesCorrectionBody(std::span<const ReglesItem, 3> items) {
    return Body(items, true);
}

RowBodies DrawReglesRow(Rng& rng, UsedItems& used, int level) {
    std::array<ReglesItem, 3> items;
    for (ReglesItem& item : items) {
        item = used.DrawUnused([&] { return DrawReglesItem(rng, level); },
                               [](const ReglesItem& candidate) { return candidate.key; });
    }
    RowBodies row{ReglesQuestionBody(items), ReglesCorrectionBody(items), {}};
    for (const ReglesItem& item : items)
        row.items.push_back(ItemOf(item.question, item.answer));
    return row;
}

std::string_view ReglesLevelDescription(int level) {
    switch (level) {
    case kLevelEasy:
        return "Produit, quotient ou puissance d'une puissance, bases de 2 à 10, "
               "exposants de 1 à 9";
    case kLevelStandard:
        return "Lettres, bases négatives, a³ × b³ = (ab)³, a⁶/b⁶ = (a/b)⁶, "
               "réponses a⁰ et a¹";
    case kLevelDeep:
        return "Exposants négatifs ou nuls, enchaînements de deux ou trois règles";
    default:
        return {};
    }
}

// --- Fair draws (sheets/fair.h) -------------------------------------------
// Every answer has an exponent other than 0 and 1: a pupil writes 1 for b^0
// and -5 for (-5)^1, not the power the instruction asks for.

namespace {

// The exponents of Facile's and Standard's single rules: products and
// quotients from 1 to `largest`, a quotient leaving at least a^2, powers of
// powers from 2 to `powerLargest` within the answers' bounds.
struct SingleBounds {
    int largest;
    int powerLargest;
};
constexpr SingleBounds kEasyBounds = {6, 4};
constexpr SingleBounds kStandardBounds = {kLargestAsked, kLargestAsked};

ReglesItem SingleRule(Rng& rng, const std::string& base, ReglesForm form, SingleBounds bounds) {
    for (;;) {
        switch (form) {
        case ReglesForm::Product: {
            // Drawn one after the other: the order of a call's arguments is
            // the compiler's, and a code must give the same items everywhere.
            const int m = rng.Between(1, bounds.largest);
            const int n = rng.Between(1, bounds.largest);
            return ProductItem(base, m, n);
        }
        case ReglesForm::Quotient: {
            const int m = rng.Between(1, bounds.largest);
            const int n = rng.Between(1, bounds.largest);
            if (m - n >= 2)
                return QuotientItem(base, m, n);
            break;
        }
        default: {
            const int m = rng.Between(2, bounds.powerLargest);
            const int n = rng.Between(2, bounds.powerLargest);
            if (m * n <= kLargestResult)
                return PowerOfPowerItem(base, m, n);
            break;
        }
        }
    }
}

ReglesForm DrawSingleForm(Rng& rng) {
    return kEasyForms[rng.Below(static_cast<std::uint32_t>(kEasyForms.size()))];
}

ReglesItem EasyProduct(Rng& rng) {
    return SingleRule(rng, DrawBase(rng, BaseKind::Number), ReglesForm::Product, kEasyBounds);
}
ReglesItem EasyQuotient(Rng& rng) {
    return SingleRule(rng, DrawBase(rng, BaseKind::Number), ReglesForm::Quotient, kEasyBounds);
}
ReglesItem EasyPowerOfPower(Rng& rng) {
    return SingleRule(rng, DrawBase(rng, BaseKind::Number), ReglesForm::PowerOfPower, kEasyBounds);
}
ReglesItem StandardProduct(Rng& rng) {
    return SingleRule(rng, DrawBase(rng, BaseKind::Number), ReglesForm::Product, kStandardBounds);
}
ReglesItem StandardQuotient(Rng& rng) {
    return SingleRule(rng, DrawBase(rng, BaseKind::Number), ReglesForm::Quotient, kStandardBounds);
}
ReglesItem StandardPowerOfPower(Rng& rng) {
    return SingleRule(rng, DrawBase(rng, BaseKind::Number), ReglesForm::PowerOfPower,
                      kStandardBounds);
}
ReglesItem StandardLetter(Rng& rng) {
    const std::string base = DrawBase(rng, BaseKind::Letter);
    return SingleRule(rng, base, DrawSingleForm(rng), kStandardBounds);
}
ReglesItem StandardNegative(Rng& rng) {
    const std::string base = DrawBase(rng, BaseKind::Negative);
    return SingleRule(rng, base, DrawSingleForm(rng), kStandardBounds);
}

ReglesItem DeepProduct(Rng& rng) {
    return DrawProduct(rng, kLevelDeep);
}
ReglesItem DeepQuotient(Rng& rng) {
    return DrawQuotient(rng, kLevelDeep);
}
ReglesItem DeepPowerOfPower(Rng& rng) {
    return DrawPowerOfPower(rng, kLevelDeep);
}
// Standard's draws of two powers of one exponent: from 2 to 9.
ReglesItem DeepEqualProduct(Rng& rng) {
    return DrawEqualExponentProduct(rng, kLevelStandard);
}
ReglesItem DeepEqualQuotient(Rng& rng) {
    return DrawEqualExponentQuotient(rng, kLevelStandard);
}

// (b^m)^n x b^p or (b^m)^n/b^p, written and keyed as the older chains are.
ReglesItem TwoRulesChain(Rng& rng) {
    const std::string b = DrawChainBase(rng);
    const bool product = rng.Below(2) == 0;
    for (;;) {
        const int m = DrawChainPowerExponent(rng);
        const int n = DrawChainPowerExponent(rng);
        const int p = DrawChainExponent(rng);
        const int total = product ? m * n + p : m * n - p;
        if (!WithinBounds({m * n, total}))
            continue;
        const std::string question =
            PowerOfPowerText(b, m, n) + (product ? " x " : "/") + Asked(b, p);
        return {ReglesForm::TwoRules, question, Answered(b, total),
                Key(product ? 'A' : 'C', b, {m, n, p})};
    }
}

// ((b^m)^n x b^p)/b^q.
ReglesItem ThreeRulesChain(Rng& rng) {
    const std::string b = DrawChainBase(rng);
    for (;;) {
        const int m = DrawChainPowerExponent(rng);
        const int n = DrawChainPowerExponent(rng);
        const int p = DrawChainExponent(rng);
        const int q = DrawChainExponent(rng);
        const int total = m * n + p - q;
        if (!WithinBounds({m * n, m * n + p, total}))
            continue;
        return {ReglesForm::ThreeRules,
                "(" + PowerOfPowerText(b, m, n) + " x " + Asked(b, p) + ")/" + Asked(b, q),
                Answered(b, total), Key('K', b, {m, n, p, q})};
    }
}

// A class as the level lists it, with its draw. The capacities are the
// distinct keys of each draw whose answer's exponent is neither 0 nor 1,
// counted by enumeration (the tests count them again).
struct RulesClass {
    ItemClass item;
    ReglesItem (*draw)(Rng& rng);
};

constexpr std::array<RulesClass, 3> kEasyRules = {{
    {{"product", "produits aᵐ × aⁿ, a de 2 à 10, m et n de 1 à 6", 1, 9 * 21}, EasyProduct},
    {{"quotient", "quotients aᵐ/aⁿ, a de 2 à 10, m et n de 1 à 6, m ≥ n + 2", 1, 9 * 10},
     EasyQuotient},
    {{"power", "puissances de puissances (aᵐ)ⁿ, a de 2 à 10, m et n de 2 à 4", 1, 9 * 9},
     EasyPowerOfPower},
}};

constexpr std::array<RulesClass, 5> kStandardRules = {{
    {{"product", "produits aᵐ × aⁿ, a de 2 à 10, m et n de 1 à 9", 2, 9 * 45}, StandardProduct},
    {{"quotient", "quotients aᵐ/aⁿ, a de 2 à 10, m et n de 1 à 9, m ≥ n + 2", 2, 9 * 28},
     StandardQuotient},
    {{"power", "puissances de puissances (aᵐ)ⁿ, a de 2 à 10, m et n de 2 à 9, mn ≤ 20", 2, 9 * 25},
     StandardPowerOfPower},
    {{"letter", "les mêmes règles sur une lettre, a, b, x ou y", 2, 4 * (45 + 28 + 25)},
     StandardLetter},
    {{"negative", "les mêmes règles sur une base de −2 à −9 entre parenthèses", 1,
      8 * (45 + 28 + 25)},
     StandardNegative},
}};

// Single rules on 21 bases (2 to 10, a, b, x, y, -2 to -9); chains on 13.
constexpr std::array<RulesClass, 7> kDeepRules = {{
    {{"product", "produits aᵐ × aⁿ avec un exposant négatif ou nul, m et n de −9 à 9", 2, 21 * 126},
     DeepProduct},
    {{"quotient", "quotients aᵐ/aⁿ avec un exposant négatif ou nul, m et n de −9 à 9", 2, 21 * 296},
     DeepQuotient},
    {{"power", "puissances de puissances (aᵐ)ⁿ avec un exposant négatif, mn de −20 à 20", 2,
      21 * 107},
     DeepPowerOfPower},
    {{"eqproduct", "aⁿ × bⁿ = (ab)ⁿ, n de 2 à 9", 1, 8 * (6 + 36 + 36)}, DeepEqualProduct},
    {{"eqquotient", "aⁿ/bⁿ = (a/b)ⁿ, n de 2 à 9", 1, 8 * (12 + 81)}, DeepEqualQuotient},
    {{"chain2", "enchaînements de deux règles, (aᵐ)ⁿ × aᵖ et (aᵐ)ⁿ/aᵖ", 2, 13 * (544 + 563)},
     TwoRulesChain},
    {{"chain3", "enchaînements de trois règles, ((aᵐ)ⁿ × aᵖ)/aᵏ", 1, 13 * 6953}, ThreeRulesChain},
}};

template <std::size_t N>
constexpr std::array<ItemClass, N> ItemClassesOf(const std::array<RulesClass, N>& classes) {
    std::array<ItemClass, N> out{};
    for (std::size_t c = 0; c < N; ++c)
        out[c] = classes[c].item;
    return out;
}

constexpr auto kEasyItems = ItemClassesOf(kEasyRules);
constexpr auto kStandardItems = ItemClassesOf(kStandardRules);
constexpr auto kDeepItems = ItemClassesOf(kDeepRules);

// The classes do not change with the calculator: nothing here is worked out
// to a number.
std::span<const RulesClass> RulesClassesOf(int level) {
    switch (level) {
    case kLevelEasy:
        return kEasyRules;
    case kLevelStandard:
        return kStandardRules;
    case kLevelDeep:
        return kDeepRules;
    default:
        NoSuchLevel(Kind::Regles, level);
    }
}

// The key of an item, or nothing for one whose answer is a^0 or a^1.
std::string FairKey(const ReglesItem& item) {
    if (item.answer.ends_with(Sup(0)) || item.answer.ends_with(Sup(1)))
        return {};
    return item.key;
}

} // namespace

FairLevel ReglesFairLevel(int level, bool) {
    switch (level) {
    case kLevelEasy:
        return {kEasyItems, {}};
    case kLevelStandard:
        return {kStandardItems, {}};
    case kLevelDeep:
        return {kDeepItems, {}};
    default:
        NoSuchLevel(Kind::Regles, level);
    }
}

std::vector<RowBodies> DrawFairReglesRows(Rng& rng, int level, bool calculator, int items) {
    const std::span<const RulesClass> classes = RulesClassesOf(level);
    const int width = InfoOf(Kind::Regles).rowItems;
    if (items < 1 || items > kQuestionsRange.max * width)
        throw std::invalid_argument("a draw of rules of calculation holds 1 to " +
                                    std::to_string(kQuestionsRange.max * width) + " items, not " +
                                    std::to_string(items));
    const FairLevel fair = ReglesFairLevel(level, calculator);
    const std::vector<int> sequence = ClassSequence(fair.classes, items, rng);
    UsedItems used;
    std::vector<ReglesItem> drawn;
    drawn.reserve(sequence.size());
    for (const int c : sequence) {
        const auto draw = classes[static_cast<std::size_t>(c)].draw;
        drawn.push_back(used.DrawUnused([&] { return draw(rng); }, FairKey));
    }
    std::vector<RowBodies> rows;
    for (std::size_t first = 0; first < drawn.size(); first += static_cast<std::size_t>(width)) {
        const std::span<const ReglesItem> row = std::span<const ReglesItem>(drawn).subspan(
            first, std::min(static_cast<std::size_t>(width), drawn.size() - first));
        RowBodies bodies{Body(row, false), Body(row, true), {}};
        for (std::size_t i = 0; i < row.size(); ++i) {
            Item item = ItemOf(row[i].question, row[i].answer);
            item.cls = fair.classes[static_cast<std::size_t>(sequence[first + i])].id;
            bodies.items.push_back(std::move(item));
        }
        rows.push_back(std::move(bodies));
    }
    return rows;
}

// The kind's row of the table of kinds (sheets/kinds.h).
extern constinit const KindInfo kReglesRow = {
    .kind = Kind::Regles,
    .prefix = "R_",
    .testLetters = "R",
    .name = "regles",
    .caption = "Règles",
    .description = "rules of calculation: one power",
    .header = {kTitleClose, "<br><ce=noir><te=18><arial><br>"},
    .instruction = "Écrire sous la forme d'une seule puissance",
    .testInstruction = "Écrire sous la forme d'une seule puissance",
    .drawRow = DrawReglesRow,
    .rowItems = 3,
    .drawFair = DrawFairReglesRows,
    .fairLevel = ReglesFairLevel,
    .levelDescription = ReglesLevelDescription,
};

} // namespace vx
