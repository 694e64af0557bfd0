// The table of primes: a reference sheet, twelve primes to a row in a
// fixed-pitch font, with no correction.
#include "sheets/rows.h"
#include "toolkit/commune.h"

namespace vx {

namespace {

constexpr int kEntryWidth = 7;
constexpr int kEntriesPerRow = 12;

} // namespace

std::string PrimeTableBody(int bound, int spacing) {
    std::string out;
    int count = 0;
    for (int n = 1; n <= bound; ++n) {
        if (!IsPrime(n))
            continue;
        out += PadLeft(std::to_string(n), kEntryWidth);
        if (++count % kEntriesPerRow == 0) {
            for (int i = 0; i <= spacing; ++i)
                out += "<br>";
        }
    }
    return out;
}

std::string PrimeTableText(int bound, int spacing) {
    const std::string n = std::to_string(bound);
    return "<te=24>" + std::string(KindPrefix(Kind::Table)) + n + std::string(27, ' ') +
           "<b><u>Table des nombres premiers jusqu'à " + n +
           " </u></b><br><br><ce=noir><te=20><courier><br>" + PrimeTableBody(bound, spacing);
}

// The kind's row of the table of kinds (sheets/kinds.h).
extern constinit const KindInfo kTableRow = {
    .kind = Kind::Table,
    .prefix = "TNP_",
    .testLetters = {},
    .name = "table",
    .caption = "Table ",
    .description = "table of primes, no correction",
    .header = {},
    .instruction = {},
    .testInstruction = {},
    .drawRow = nullptr,
    .rowItems = 0,
    .drawFair = nullptr,
    .fairLevel = nullptr,
    .levelDescription = nullptr,
};

} // namespace vx
