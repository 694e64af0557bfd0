// The items of each exercise kind, how one is drawn, and the rows written
// from given items. The row builders take the items already drawn, so a row
// can be checked for any items; the Draw...Row functions draw the items of
// one question under the repeat rule and build both of its bodies.
#pragma once

#include "sheets/frame.h"
#include "sheets/rng.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace vx {

// A level a kind does not draw yet: throws std::logic_error.
[[noreturn]] void LevelNotYetDrawn(Kind kind, int level);

// --- Elementary powers ------------------------------------------------------

struct Power {
    int base = 0;
    int exponent = 0;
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

// One candidate power: the category (0 to 6), its base and exponent, then one
// draw from 0 to 39 of which 0 to 3 set the base to 0 or 1 or the exponent to
// 1 or 0.
Power DrawPower(Rng& rng);

// The decimal text of the base followed directly by that of the exponent.
std::string PowerKey(const Power& power);

// Four cells padded to 52 characters (question) or 67 (correction), then "<br>".
std::string Puiss1QuestionBody(const std::array<Power, 4>& powers);
std::string Puiss1CorrectionBody(const std::array<Power, 4>& powers);

RowBodies DrawPuiss1Row(Rng& rng, UsedItems& used, int level);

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

std::string Puiss2QuestionBody(const Exponents& left, const Exponents& right);
std::string Puiss2CorrectionBody(const Exponents& left, const Exponents& right);
RowBodies DrawPuiss2Row(Rng& rng, UsedItems& used, int level);

std::string DecompQuestionBody(const Exponents& left, const Exponents& right);
std::string DecompCorrectionBody(const Exponents& left, const Exponents& right);
RowBodies DrawDecompRow(Rng& rng, UsedItems& used, int level);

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
