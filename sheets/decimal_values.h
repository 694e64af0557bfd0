// The values of the powers-of-ten exercises: 21 categories, each a range of
// whole numbers r turned into a value by r itself, r times a power of ten or r
// divided by one. Together they hold 9 759 distinct values from 10^-12 to 10^16.
#pragma once

#include <array>

namespace vx {

struct DecimalCategory {
    int from;  // smallest r
    int to;    // largest r
    int power; // the value is r x 10^power (power > 0), r / 10^-power (power < 0), or r (0)
};

inline constexpr std::array<DecimalCategory, 21> kDecimalCategories = {{
    {11, 1000, 0},  {2, 1001, 1},  {1, 1000, 2},  {1, 100, 5},  {1, 1000, 4},  {1, 10, 8},
    {1, 1000, 9},   {1, 1000, 10}, {1, 1000, 11}, {1, 100, 12}, {1, 100, 13},  {1, 100, 14},
    {1, 9, -1},     {1, 99, -2},   {1, 1000, -4}, {1, 10, -9},  {1, 100, -10}, {1, 1000, -11},
    {1, 1000, -12}, {1, 100, -12}, {1, 10, -12},
}};

// The value of r in a category: the product or quotient rounded once to a double.
double DecimalValue(const DecimalCategory& category, int r);

} // namespace vx
