// The items of each exercise kind, how one is drawn, and the rows written
// from given items. The row builders take the items already drawn, so a row
// can be checked for any items; the Draw...Row functions draw the items of
// one question under the repeat rule and build both of its bodies.
#pragma once

#include "sheets/fair.h"
#include "sheets/frame.h"
#include "sheets/rng.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vx {

// A level outside kLevelRange reached a generator: throws std::logic_error.
[[noreturn]] void NoSuchLevel(Kind kind, int level);

// --- Elementary powers ------------------------------------------------------

// Where a minus sign stands in a power: nowhere, on the base inside
// parentheses ("(-3)<sup>4</sup>", the base is negative) or before the power
// ("-3<sup>4</sup>", the opposite of 3 to the 4th). Pupils must tell the two
// apart, so they are items of their own.
enum class PowerSign { None, Parenthesized, Outside };

struct Power {
    int base = 0; // never negative: `sign` says where a minus stands
    int exponent = 0;
    PowerSign sign = PowerSign::None;
    bool operator==(const Power&) const = default;
};

// One category of powers: base = baseStart + baseStep x (a draw from 0 to
// baseDraw), or baseStart undrawn when baseDraw < 0; exponent = 2 + a draw
// from 0 to exponentDraw.
struct PowerCategory {
    int baseStart;
    int baseStep;
    int baseDraw;
    int exponentDraw;
};

inline constexpr std::array<PowerCategory, 7> kPowerCategories = {{
    {2, 1, 3, 9},
    {6, 1, 3, 6},
    {10, 1, 89, 2},
    {100, 1, 360, 1},
    {10, 10, 89, 1},
    {100, 100, 8, 1},
    {10, 0, -1, 7},
}};

// The negative exponents of the deep level, drawn as kPowerCategories are but
// with exponent = -(1 + a draw from 0 to exponentDraw): every denominator is at
// most 10^6 (3^12, 9^6, 10^6, 99^3).
inline constexpr std::array<PowerCategory, 4> kNegativeExponentCategories = {{
    {2, 1, 1, 11},
    {4, 1, 5, 5},
    {10, 0, -1, 5},
    {11, 1, 88, 2},
}};

// The easy level's largest value.
inline constexpr int kEasyLargest = 10'000;

// One candidate power: the category (0 to 6), its base and exponent, then one
// draw from 0 to 39 of which 0 to 3 set the base to 0 or 1 or the exponent to
// 1 or 0.
Power DrawPower(Rng& rng);

// One candidate of the easy level: one of the powers b^e with b, e >= 2 and a
// value of at most kEasyLargest (squares up to 100^2, cubes up to 21^3, higher
// powers of 2 to 10): a draw from 0 to 2 for its group (squares, cubes,
// higher powers), then one of the group, all equally likely; then the
// special cases as DrawPower draws them.
Power DrawEasyPower(Rng& rng);

// One candidate of the deep level: a draw from 0 to 2 for its third, then
// 0: a power as DrawPower draws it;
// 1: the same with a minus sign, a base of 0 becoming 1, then a draw from 0
//    to 1: in parentheses (0) or before the power (1);
// 2: a negative exponent: the category of kNegativeExponentCategories (0 to
//    3), its base and exponent, then a draw from 0 to 39 of which 0 sets the
//    base to 1.
Power DrawDeepPower(Rng& rng);

// The standard level's key: the decimal text of the base followed directly by
// that of the exponent.
std::string PowerKey(const Power& power);

// The key of the easy and deep levels: the power as written, "3^4",
// "(-3)^4", "-3^4", "3^-4".
std::string SignedPowerKey(const Power& power);

// The power in markup: "3<sup>4</sup>", "(-3)<sup>4</sup>", "-3<sup>4</sup>",
// "2<sup>-3</sup>".
std::string PowerMarkup(const Power& power);

// Its value as written in the correction, digits grouped: "81", "-81";
// for a negative exponent a fraction in lowest terms, "1/8", "1/15 625", or for
// base 10 a decimal, "0.001". Throws std::domain_error for 0 to a negative power.
std::string PowerValueText(const Power& power);

// Four cells padded to 52 characters (question) or 67 (correction), then "<br>".
std::string Puiss1QuestionBody(const std::array<Power, 4>& powers);
std::string Puiss1CorrectionBody(const std::array<Power, 4>& powers);

RowBodies DrawPuiss1Row(Rng& rng, UsedItems& used, int level);

// What a level draws, in one line for the window's tip; empty for a level
// outside kLevelEasy to kLevelDeep.
std::string_view Puiss1LevelDescription(int level);

// --- Rules of calculation --------------------------------------------------

// What an item of the rules of calculation asks to write as one power:
// a product a^m x a^n, a quotient a^m/a^n, a power of a power (a^m)^n,
// a product or a quotient of two powers of one exponent (a^n x b^n = (ab)^n,
// a^n/b^n = (a/b)^n), or a chain of two or of three of these rules.
enum class ReglesForm {
    Product,
    Quotient,
    PowerOfPower,
    EqualExponentProduct,
    EqualExponentQuotient,
    TwoRules,
    ThreeRules,
};

// One item: its question and its answer in markup, point notation
// ("2<sup>5</sup> x 2<sup>3</sup>", "2<sup>8</sup>"), and the key that tells
// it apart on a sheet: the same factors in another order are the same item.
struct ReglesItem {
    ReglesForm form = ReglesForm::Product;
    std::string question;
    std::string answer;
    std::string key;
};

// The forms a level draws, each as often as the others:
// Facile the first three, Standard the first five, Approfondi all seven.
std::span<const ReglesForm> ReglesForms(int level);

// One candidate of a level: its form, then its base and exponents, each
// uniform among those the form allows at the level. Throws
// std::logic_error for a level outside kLevelEasy to kLevelDeep.
ReglesItem DrawReglesItem(Rng& rng, int level);

// The three items of a row: "Q =" apart by two tabs (question), or
// "Q = <cf=jaune>A<cf=auto>" (correction), then "<br>".
std::string ReglesQuestionBody(std::span<const ReglesItem, 3> items);
std::string ReglesCorrectionBody(std::span<const ReglesItem, 3> items);

RowBodies DrawReglesRow(Rng& rng, UsedItems& used, int level);

// What a level asks, in one line of French for the window's tip; empty for
// a level that is none.
std::string_view ReglesLevelDescription(int level);

// --- Products of primes (products of powers, decomposition) -----------------

inline constexpr std::array<int, 6> kFactorPrimes = {2, 3, 5, 7, 11, 13};

// The exponents of 2, 3, 5, 7, 11 and 13.
using Exponents = std::array<int, 6>;

struct ExponentRange {
    int lo;
    int hi;
};
using FactorCategory = std::array<ExponentRange, 6>;
using FactorTable = std::array<FactorCategory, 6>;

// Products of powers: first product of a row, second product of a row.
extern const FactorTable kPuiss2Left;
extern const FactorTable kPuiss2Right;
// Decomposition: first number of a row, second number of a row.
extern const FactorTable kDecompLeft;
extern const FactorTable kDecompRight;

// One candidate: the category (0 to 5), then the six exponents in order,
// each one draw within its range.
Exponents DrawExponents(const FactorTable& table, Rng& rng);

// One accepted item: candidates are drawn from the table until one has a
// value from `smallest` to `largest` whose key (its decimal text) is not yet
// on the sheet; that key is recorded.
Exponents DrawFactorItem(const FactorTable& table, std::int32_t smallest, std::int32_t largest,
                         Rng& rng, UsedItems& used);

// The product of the six prime powers.
std::int32_t FactorValue(const Exponents& exponents);

// The product as powers of primes in markup, e.g. "2<sup>2</sup> x 3<sup></sup>":
// absent primes left out, an exponent of 1 as an empty superscript.
std::string FactorText(const Exponents& exponents);

// The decomposition of n (2 or more) into prime factors, found by trial
// division, written as FactorText writes it, whatever the primes:
// "2<sup>2</sup> x 17<sup></sup>"; "n<sup></sup>" for a prime n.
std::string PrimeFactorText(std::int32_t n);

// Every product of powers of `primes` (increasing) from `smallest` to
// `largest`, sorted into `count` pools by `poolOf`, which gives a product's
// pool from its exponents (one a prime, in the order of `primes`), or -1 to
// leave it out; each pool increasing. The pools of a level, built once.
std::vector<std::vector<std::int32_t>> ProductPools(std::span<const int> primes,
                                                    std::int32_t smallest, std::int32_t largest,
                                                    int count,
                                                    int (*poolOf)(std::span<const int> exponents));

// One value of `pool` (increasing, no value twice) whose key, its decimal
// text, is not yet on the sheet; that key is recorded. While at least half
// the pool is free a uniform draw from the whole pool is kept unless taken
// (so each try succeeds at least every other time); past that, the draw is
// among the free values alone, so a pool nearly used up costs no more than
// a fresh one. Throws std::logic_error when every value is taken.
std::int32_t DrawPoolValue(std::span<const std::int32_t> pool, Rng& rng, UsedItems& used);

// One item of a fair draw of products of primes, in markup, from its value:
// "2<sup>2</sup> x 3<sup></sup>" and "12" (products of powers), or "1 386"
// and its prime factors (decomposition).
struct FactorItemMarkup {
    std::string question;
    std::string answer;
};

// What one level of a kind of products of primes draws fairly from: its
// classes with a calculator and without (the same ids, in the same order),
// its hand bound, the primes of its products, their values (`largest`, or
// `handLargest` without a calculator) and each product's class from its
// exponents (-1 for none). When `primesTo` is not 0, the primes from
// `primesFrom` to `primesTo` make the last class.
struct FactorFairSpec {
    std::span<const ItemClass> classes;
    std::span<const ItemClass> handClasses;
    std::string_view handBound;
    std::span<const int> primes;
    std::int32_t smallest;
    std::int32_t largest;
    std::int32_t handLargest;
    int (*classOf)(std::span<const int> exponents);
    std::int32_t primesFrom = 0;
    std::int32_t primesTo = 0;
};

// The fair draws of a kind of products of primes at its three levels, the
// pools of every level's classes built once.
class FactorFairDraws {
public:
    // `markupOf` writes an item from its value; `answerPad` stands on both
    // sides of an answer in the correction, as in the kind's older rows.
    FactorFairDraws(Kind kind, std::span<const FactorFairSpec, 3> levels,
                    FactorItemMarkup (*markupOf)(std::int32_t value), std::string_view answerPad);

    // Throws std::logic_error for a level that is none.
    FairLevel Level(int level, bool calculator) const;

    // `items` items, rows of the kind's width, the last possibly shorter:
    // the class of each place (ClassSequence, first), then a value of that
    // class's pool by DrawPoolValue, so that the key is the value's decimal
    // text as at every level. Each row is written as the kind's older rows
    // are, a cell "Q =" (question) or "Q = <cf=jaune>A<cf=auto>"
    // (correction), cells apart by two tabs, then "<br>". Throws
    // std::invalid_argument for `items` outside 1 to kQuestionsRange.max x
    // the kind's width.
    std::vector<RowBodies> Draw(Rng& rng, int level, bool calculator, int items) const;

private:
    const FactorFairSpec& SpecOf(int level) const;
    const std::vector<std::vector<std::int32_t>>& PoolsOf(int level, bool calculator) const;

    Kind kind_;
    std::span<const FactorFairSpec, 3> levels_;
    FactorItemMarkup (*markupOf_)(std::int32_t value);
    std::string_view answerPad_;
    // By level, then without and with a calculator.
    std::array<std::vector<std::vector<std::int32_t>>, 6> pools_;
};

std::string Puiss2QuestionBody(const Exponents& left, const Exponents& right);
std::string Puiss2CorrectionBody(const Exponents& left, const Exponents& right);
RowBodies DrawPuiss2Row(Rng& rng, UsedItems& used, int level);

// What the items of a level of products of powers are, in one line for the
// window's tooltip ("Facile : ..."); empty for a level that is none.
std::string_view Puiss2LevelDescription(int level);

std::string DecompQuestionBody(const Exponents& left, const Exponents& right);
std::string DecompCorrectionBody(const Exponents& left, const Exponents& right);
RowBodies DrawDecompRow(Rng& rng, UsedItems& used, int level);

// The same for the decomposition's levels.
std::string_view DecompLevelDescription(int level);

// --- Powers of ten ----------------------------------------------------------

// One candidate value: a category of kDecimalCategories (a draw from 0 to
// 20), then r within its range.
double DrawDecimalValue(Rng& rng);

// The value as mantissa times a power of ten: "3.5 x 10<sup>6</sup>",
// "4.7 x 10", "10<sup>-4</sup>" (a mantissa of 1 is left out).
std::string PowerOfTenText(double value);

// The value as a decimal number with its digits grouped: "0.000 7".
std::string DecimalFormText(double value);

// A value of the levels Facile and Approfondi, exact: its sign, its
// significant digits (the first and the last not 0) and the power of ten of
// the first: -35 200 is {true, "352", 4}, 0.07 is {false, "7", -2}.
struct ExactDecimal {
    bool negative = false;
    std::string digits;
    int exponent = 0;
};

// The value as a decimal number, digits grouped, "-" for a negative:
// "-35 200", "0.000 000 000 001 234".
std::string ExactDecimalText(const ExactDecimal& value);

// The value as a mantissa times a power of ten, the mantissa's point moved
// `shift` places right of the scientific form's ("-3.52 x 10<sup>4</sup>",
// shift 2: "-352 x 10<sup>2</sup>", shift -2: "-0.0352 x 10<sup>6</sup>"),
// its digits not grouped. An exponent of 1 is written "x 10"; a mantissa of
// 1 is left out, the exponent then always written ("10<sup>1</sup>").
std::string ExactPowerText(const ExactDecimal& value, int shift = 0);

// Powers of ten to decimal numbers.
std::string P10NbQuestionBody(double left, double right);
std::string P10NbCorrectionBody(double left, double right);
RowBodies DrawP10NbRow(Rng& rng, UsedItems& used, int level);

// Decimal numbers to powers of ten.
std::string NbP10QuestionBody(double left, double right);
std::string NbP10CorrectionBody(double left, double right);
RowBodies DrawNbP10Row(Rng& rng, UsedItems& used, int level);

// What the items of a level are, in one line of French for the window's
// tooltip; empty for a level that is none.
std::string_view P10NbLevelDescription(int level);
std::string_view NbP10LevelDescription(int level);

// --- Table of primes --------------------------------------------------------

// The primes from 2 to bound, each right-aligned in seven characters, twelve
// to a row; each full row is followed by "<br>" and `spacing` more.
std::string PrimeTableBody(int bound, int spacing);

// The whole question sheet of the table: its header, then the body.
std::string PrimeTableText(int bound, int spacing);

} // namespace vx
