// The table of primes: entries, rows, breaks and the sheet around them.
#include "sheets/rows.h"
#include "sheets/sheet.h"

#include "sheet_test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace vx {
namespace {

using test_support::Blanks;
using test_support::Count;
using test_support::Split;

// Sets each number flush right in a cell of seven characters, so 11 becomes five blanks and two
// digits. It adds no row breaks: a caller that expects more than twelve primes must put them in
// between.
std::string Entries(std::initializer_list<int> primes) {
    std::string out;
    for (const int p : primes) {
        const std::string digits = std::to_string(p);
        out += Blanks(7 - static_cast<int>(digits.size())) + digits;
    }
    return out;
}

// Four primes do not fill a row of twelve, so the body ends on the 7 with no break, and the title
// set here appears nowhere in the sheet.
TEST(PrimeTable, SmallestBoundIsTheSheet) {
    SheetSettings s;
    s.bound = 10;
    s.spacing = 1;
    s.title = "ignored";
    const Sheet sheet = GenerateSheet(Kind::Table, s, "TNP_10");
    EXPECT_EQ(sheet.ref, "TNP_10");
    EXPECT_EQ(sheet.question, "<te=24>TNP_10" + Blanks(27) +
                                  "<b><u>Table des nombres premiers jusqu'à 10 </u></b><br><br>"
                                  "<ce=noir><te=20><courier><br>      2      3      5      7");
    EXPECT_TRUE(sheet.correction.empty());
    // A new sheet has the same text whatever the session generator holds, since its reference
    // comes from the bound.
    Rng session(3);
    EXPECT_EQ(NewSheet(Kind::Table, s, session).question, sheet.question);
}

TEST(PrimeTable, HundredHasTwoFullRowsAndNinetySeven) {
    EXPECT_EQ(PrimeTableBody(100, 1),
              Entries({2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37}) + "<br><br>" +
                  Entries({41, 43, 47, 53, 59, 61, 67, 71, 73, 79, 83, 89}) + "<br><br>" +
                  Entries({97}));
}

TEST(PrimeTable, RowsAndBreaks) {
    struct Case {
        int bound;
        int spacing;
        int entries;
        std::string end;
    };
    // The bounds sit around the end of a row: 83 is the 23rd prime, 89 the 24th, 97 the 25th. A
    // bound that is itself prime is included.
    const Case cases[] = {
        {83, 1, 23, "     83"},
        {89, 1, 24, "     89<br><br>"}, // a multiple of twelve closes its last row
        {96, 0, 24, "     89<br>"},
        {89, 5, 24, "     89<br><br><br><br><br><br>"},
        {97, 2, 25, "     97"},
        {9973, 1, 1229, "   9973"},
        {9999, 0, 1229, "   9973"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bound);
        const std::string body = PrimeTableBody(c.bound, c.spacing);
        EXPECT_TRUE(body.ends_with(c.end)) << body.substr(body.size() - 40);
        const std::string breaks = [&] {
            std::string b;
            for (int i = 0; i <= c.spacing; ++i)
                b += "<br>";
            return b;
        }();
        const auto rows = Split(body, breaks);
        // After a closed last row the split leaves an empty piece: 24 entries give 24 / 12 + 1 = 3
        // rows, the third with none.
        EXPECT_EQ(rows.size(), static_cast<std::size_t>(c.entries / 12 + 1));
        int seen = 0;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            ASSERT_EQ(rows[i].find('<'), std::string::npos);
            ASSERT_EQ(rows[i].size() % 7, 0u);
            const int n = static_cast<int>(rows[i].size() / 7);
            // Only the last row may be short or empty.
            if (i + 1 < rows.size()) {
                EXPECT_EQ(n, 12);
            }
            seen += n;
        }
        EXPECT_EQ(seen, c.entries);
        // The division must come first, as only full rows are followed by breaks: 23 / 12 * 2 is
        // 2, while 23 * 2 / 12 would give 3.
        EXPECT_EQ(Count(body, "<br>"), static_cast<std::size_t>(c.entries / 12 * (c.spacing + 1)));
    }
}

} // namespace
} // namespace vx
