// Many random sheets of every exercise kind, read back row by row: every item
// lies in the pool its tables allow, every answer is right, no key repeats on
// a sheet and every cell has its width.
#include "sheets/decimal_values.h"
#include "sheets/frame.h"
#include "sheets/rows.h"
#include "sheets/sheet.h"
#include "toolkit/commune.h"

#include "sheet_test_support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace vx {
namespace {

using test_support::PowerOfTenAsDecimal;
using test_support::Split;
using test_support::WithoutBlanks;

constexpr int kSheetsPerKind = 200;
// RowsOf asks for this many rows and CheckRows insists on them, so both follow this constant.
constexpr int kQuestions = 40;

// One row as it stands on the two sheets. Both bodies keep their closing "<br>", which the
// checkers expect.
struct RowPair {
    std::string question; // body, without "q°) "
    std::string correction;
};

// The rows of a sheet made with spacing 0 and the default separator.
std::vector<RowPair> RowsOf(Kind kind, const std::string& ref) {
    // Cuts off the header by its length, splits the rest at the separators and strips the numbers.
    // A wrong count or a wrong number gives an empty vector, which CheckRows then reports.
    SheetSettings s;
    s.questions = kQuestions;
    // Without empty lines both sheets have the same text between rows, so one separator splits
    // both.
    s.spacing = 0;
    const Sheet sheet = GenerateSheet(kind, s, ref);
    // Needs a separator above 0: with none this would be a bare "<br>", which also ends each row,
    // and the split would fall apart.
    const std::string sep = SeparatorLine(s.separator) + "<br>";
    const auto q =
        Split(sheet.question.substr(QuestionHeader(kind, ref, s.title, s.instruction).size()), sep);
    const auto c = Split(
        sheet.correction.substr(CorrectionHeader(kind, ref, s.title, s.instruction).size()), sep);
    std::vector<RowPair> rows;
    if (q.size() != kQuestions || c.size() != kQuestions)
        return rows;
    for (std::size_t i = 0; i < q.size(); ++i) {
        const std::string number = std::to_string(i + 1) + "°) ";
        if (!q[i].starts_with(number) || !c[i].starts_with(number))
            return {};
        rows.push_back({q[i].substr(number.size()), c[i].substr(number.size())});
    }
    return rows;
}

std::string RefOf(Kind kind, int i) {
    // Spreads the codes over the six-digit range: i = 0 gives "012345" and i = 1 gives "020264".
    // The step shares no factor with 1000000, so the codes of a run differ, and the remainder has
    // at most six digits, so the padding length cannot go negative.
    const int digits = (i * 7919 + 12345) % 1000000;
    std::string text = std::to_string(digits);
    return std::string(KindPrefix(kind)) + std::string(6 - text.size(), '0') + text;
}

bool IsDigits(const std::string& s) {
    // Empty text is refused, as are signs and blanks, so the callers can hand the text to stoi
    // without meeting one that has no number.
    return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
}

// Removes `prefix` from the front of `s`; false when it is not there.
bool Eat(std::string& s, std::string_view prefix) {
    // On failure the text stays as it was; on success the next read starts right after the prefix.
    if (!s.starts_with(prefix))
        return false;
    s.erase(0, prefix.size());
    return true;
}

// Takes the text up to `end` (removed too); nullopt when `end` is missing.
std::optional<std::string> Until(std::string& s, std::string_view end) {
    // Leaves the text alone when the end mark is missing. Callers can therefore make several reads
    // in a row and test all the results together afterwards.
    const std::size_t at = s.find(end);
    if (at == std::string::npos)
        return std::nullopt;
    std::string head = s.substr(0, at);
    s.erase(0, at + end.size());
    return head;
}

std::int64_t Power64(std::int64_t base, int exponent) {
    // Exponent 0 gives 1 for every base, 0 included. Overflow is not checked, so bases and
    // exponents must stay small enough for 64 bits.
    std::int64_t v = 1;
    for (int i = 0; i < exponent; ++i)
        v *= base;
    return v;
}

// --- Elementary powers ------------------------------------------------------

std::set<std::pair<int, int>> AllowedPowers() {
    std::set<std::pair<int, int>> allowed;
    for (const PowerCategory& c : kPowerCategories) {
        // The max lets a category with a negative baseDraw still give its starting base, with b =
        // 0.
        for (int b = 0; b <= std::max(c.baseDraw, 0); ++b) {
            for (int e = 0; e <= c.exponentDraw; ++e) {
                const int base = c.baseStart + c.baseStep * b;
                // Besides the drawn power the pool takes the special cases: 0 and 1 with the drawn
                // exponent, and the base to the power 1 or 0. With baseStart 2, baseStep 3, b = 1
                // and e = 1 the base is 5, which allows 5^3, 0^3, 1^3, 5^1 and 5^0.
                for (const auto& p :
                     {std::pair{base, 2 + e}, {0, 2 + e}, {1, 2 + e}, {base, 1}, {base, 0}})
                    allowed.insert(p);
            }
        }
    }
    return allowed;
}

// One cell "B<sup>E</sup> = " (question) or with "<cf=jaune>V<cf=auto>"
// (correction), padded to its width with blanks.
std::string CheckPowerCell(std::string cell, bool correction, std::pair<int, int>* power) {
    // The cell is a copy that gets eaten from the left, so what remains at the end is the padding.
    // The power is written out only if it could be read.
    const auto base = Until(cell, "<sup>");
    const auto exponent = Until(cell, "</sup> = ");
    if (!base || !exponent || !IsDigits(*base) || !IsDigits(*exponent))
        return "unreadable power";
    *power = {std::stoi(*base), std::stoi(*exponent)};
    if (correction) {
        if (!Eat(cell, "<cf=jaune>"))
            return "no highlight";
        const auto value = Until(cell, "<cf=auto>");
        // Computed anew from the power that was read, then grouped as on the sheet: 260^2 must
        // appear as "67 600".
        const std::int64_t expected = Power64(power->first, power->second);
        if (!value || *value != GroupDigits(std::to_string(expected)))
            return "wrong value";
    }
    // At least one blank must be left, otherwise the text would fill its cell and touch the next
    // one.
    if (cell.empty() || cell.find_first_not_of(' ') != std::string::npos)
        return "cell not padded with blanks";
    return "";
}

std::string CheckPuiss1(const std::vector<RowPair>& rows) {
    // Static, so the pool is built at the first call and serves all sheets.
    static const std::set<std::pair<int, int>> allowed = AllowedPowers();
    std::set<std::string> keys;
    for (const RowPair& row : rows) {
        // Four cells of 52 characters, or 67 on the correction, plus the 4 of "<br>". Testing this
        // first keeps the substr calls below within the row.
        if (row.question.size() != 4 * 52 + 4 || !row.question.ends_with("<br>") ||
            row.correction.size() != 4 * 67 + 4 || !row.correction.ends_with("<br>"))
            return "row width";
        for (std::size_t i = 0; i < 4; ++i) {
            std::pair<int, int> asked;
            std::pair<int, int> answered;
            std::string err = CheckPowerCell(row.question.substr(52 * i, 52), false, &asked);
            if (err.empty())
                err = CheckPowerCell(row.correction.substr(67 * i, 67), true, &answered);
            if (!err.empty())
                return err + " in " + row.correction;
            if (asked != answered)
                return "question and correction differ";
            if (!allowed.contains(asked))
                return "power outside the pool";
            // The key joins the digits, as "74" for 7^4. Two different powers can share one: 11^0
            // and 1^10 both give "110", and this counts as a repeat.
            if (!keys.insert(std::to_string(asked.first) + std::to_string(asked.second)).second)
                return "repeated key";
        }
    }
    return "";
}

// --- Products of primes -----------------------------------------------------

std::optional<Exponents> ReadFactorText(const std::string& text) {
    // Reads "3<sup></sup> x 11<sup>2</sup>" into one exponent per entry of kFactorPrimes; primes
    // that are not named keep 0.
    Exponents e{};
    std::size_t next = 0; // primes must come in increasing order
    for (std::string piece : Split(text, " x ")) {
        const auto prime = Until(piece, "<sup>");
        const auto exponent = Until(piece, "</sup>");
        if (!prime || !exponent || !piece.empty() || !IsDigits(*prime))
            return std::nullopt;
        // The search starts after the last prime found, so a prime that is repeated or out of
        // order is not met again and the text is refused.
        std::size_t i = next;
        while (i < kFactorPrimes.size() && kFactorPrimes[i] != std::stoi(*prime))
            ++i;
        if (i == kFactorPrimes.size())
            return std::nullopt;
        // An empty exponent means 1. A written one must be 2 or more, so "<sup>1</sup>" is
        // refused.
        if (exponent->empty())
            e[i] = 1;
        else if (IsDigits(*exponent) && std::stoi(*exponent) >= 2)
            e[i] = std::stoi(*exponent);
        else
            return std::nullopt;
        next = i + 1;
    }
    return e;
}

std::int64_t Product(const Exponents& e) {
    std::int64_t v = 1;
    for (std::size_t i = 0; i < 6; ++i)
        v *= Power64(kFactorPrimes[i], e[i]);
    return v;
}

bool Fits(const FactorTable& table, const Exponents& e) {
    // One category has to admit all six exponents together; it is not enough that each fits in
    // some category.
    for (const FactorCategory& c : table) {
        bool all = true;
        for (std::size_t i = 0; i < 6; ++i)
            all = all && e[i] >= c[i].lo && e[i] <= c[i].hi;
        if (all)
            return true;
    }
    return false;
}

// Checks one product or number: its factors, value, range, table and key.
std::string CheckFactorItem(const std::string& factors, const std::string& shown,
                            const FactorTable& table, std::int64_t smallest, std::int64_t largest,
                            std::set<std::int64_t>& keys) {
    const auto e = ReadFactorText(factors);
    if (!e)
        return "unreadable factors " + factors;
    const std::int64_t value = Product(*e);
    if (shown != GroupDigits(std::to_string(value)))
        return "wrong value " + shown + " for " + factors;
    if (value < smallest || value > largest)
        return "value out of range " + shown;
    if (!Fits(table, *e))
        return "factors outside the table " + factors;
    // The value serves as key, and since a number has one factorisation, equal values mean equal
    // products. The callers pass one set for both columns, so a number may not appear on the left
    // and again on the right.
    if (!keys.insert(value).second)
        return "repeated value " + shown;
    return "";
}

std::string CheckPuiss2(const std::vector<RowPair>& rows) {
    std::set<std::int64_t> keys;
    for (RowPair row : rows) {
        // Reads the row from left to right, each call resuming where the last one stopped, so the
        // order of these lines must follow the markup. The loop takes each row by value because
        // the reads consume it.
        const auto ql = Until(row.question, " =<tab><tab>");
        const auto qr = Until(row.question, " =<br>");
        const auto cl = Until(row.correction, " = <cf=jaune>");
        const auto vl = Until(row.correction, "<cf=auto><tab><tab>");
        const auto cr = Until(row.correction, " = <cf=jaune>");
        const auto vr = Until(row.correction, "<cf=auto><br>");
        // Both texts must be used up: anything left over after the last mark is an error too.
        if (!ql || !qr || !cl || !vl || !cr || !vr || !row.question.empty() ||
            !row.correction.empty())
            return "unreadable row";
        if (*ql != *cl || *qr != *cr)
            return "question and correction differ";
        // The factors are asked and the value is the answer. Both limits are included.
        std::string err = CheckFactorItem(*ql, *vl, kPuiss2Left, 501, 999'998, keys);
        if (err.empty())
            err = CheckFactorItem(*qr, *vr, kPuiss2Right, 501, 999'998, keys);
        if (!err.empty())
            return err;
    }
    return "";
}

std::string CheckDecomp(const std::vector<RowPair>& rows) {
    std::set<std::int64_t> keys;
    for (RowPair row : rows) {
        const auto ql = Until(row.question, " =<tab><tab>");
        const auto qr = Until(row.question, " =<br>");
        const auto cl = Until(row.correction, " = <cf=jaune> ");
        const auto fl = Until(row.correction, " <cf=auto><tab><tab>");
        const auto cr = Until(row.correction, " = <cf=jaune> ");
        const auto fr = Until(row.correction, " <cf=auto><br>");
        if (!ql || !qr || !cl || !fl || !cr || !fr || !row.question.empty() ||
            !row.correction.empty())
            return "unreadable row";
        if (*ql != *cl || *qr != *cr)
            return "question and correction differ";
        // The other way round from CheckPuiss2: the number is asked and the factors are the
        // answer, so the answer goes in as the first argument.
        std::string err = CheckFactorItem(*fl, *cl, kDecompLeft, 100, 9'998, keys);
        if (err.empty())
            err = CheckFactorItem(*fr, *cr, kDecompRight, 100, 9'998, keys);
        if (!err.empty())
            return err;
    }
    return "";
}

// --- Powers of ten ----------------------------------------------------------

std::string CheckDecimalItem(const std::string& power, const std::string& decimal,
                             std::set<std::string>& keys) {
    // Built once, from the same tables that the values are drawn from, as plain text so that no
    // comparison of doubles is needed.
    static const std::set<std::string> pool = [] {
        std::set<std::string> texts;
        for (const DecimalCategory& c : kDecimalCategories) {
            for (int r = c.from; r <= c.to; ++r)
                texts.insert(TrimmedFloatText(DecimalValue(c, r)));
        }
        return texts;
    }();
    const std::string plain = WithoutBlanks(decimal);
    // Taking the blanks out and grouping again must give the same text: "0.091 9" becomes "0.0919"
    // and then "0.091 9" once more. A blank in the wrong place is lost on the way and shows here.
    if (GroupDigits(plain) != decimal)
        return "badly grouped " + decimal;
    if (PowerOfTenAsDecimal(power) != plain)
        return power + " is not " + decimal;
    if (!pool.contains(plain))
        return "value outside the pool " + decimal;
    // The plain decimal is the key, so one value counts as repeated whichever column it stands in.
    if (!keys.insert(plain).second)
        return "repeated value " + decimal;
    return "";
}

// `powersAsked`: the question shows the power-of-ten forms (else the decimals).
std::string CheckPowersOfTen(const std::vector<RowPair>& rows, bool powersAsked) {
    std::set<std::string> keys;
    for (RowPair row : rows) {
        if (row.correction.find("<tab>") != std::string::npos)
            return "tab in a correction row";
        // The left half takes 111 characters and ends in 45 blanks, from position 66 to 110; the
        // right half must start at 111. In a row of exactly 111, the index 111 gives the closing
        // null character, and the reads below then refuse the row for its missing half.
        if (row.correction.size() < 111 ||
            row.correction.substr(111 - 45, 45) != std::string(45, ' ') ||
            row.correction[111] == ' ')
            return "left half not 111 characters";
        const auto ql = Until(row.question, " = <tab><tab>");
        const auto qr = Until(row.question, " = <br>");
        const auto cl = Until(row.correction, " = <cf=jaune> ");
        const auto al = Until(row.correction, " <cf=auto>");
        // Takes off the blanks between the halves, so that the right question is read without them
        // and can equal the one on the question sheet.
        std::string pad = row.correction.substr(0, row.correction.find_first_not_of(' '));
        row.correction.erase(0, pad.size());
        const auto cr = Until(row.correction, " = <cf=jaune> ");
        const auto ar = Until(row.correction, " <cf=auto><br>");
        if (!ql || !qr || !cl || !al || !cr || !ar || !row.question.empty() ||
            !row.correction.empty())
            return "unreadable row";
        if (*ql != *cl || *qr != *cr)
            return "question and correction differ";
        // CheckDecimalItem wants the power first and the decimal second, so question and answer
        // change places with the direction of the exercise.
        std::string err =
            powersAsked ? CheckDecimalItem(*ql, *al, keys) : CheckDecimalItem(*al, *ql, keys);
        if (err.empty())
            err = powersAsked ? CheckDecimalItem(*qr, *ar, keys) : CheckDecimalItem(*ar, *qr, keys);
        if (!err.empty())
            return err;
    }
    return "";
}

// --- Rules of calculation ---------------------------------------------------

// Three items apart by two tabs: "Q =" on the question sheet, "Q =
// <cf=jaune>A<cf=auto>" on the correction, the same Q; never three blanks
// in a row inside an item, which the page layout would take for a gap
// between two items. (Each answer: sheet_items_test.cpp.)
std::string CheckRegles(const std::vector<RowPair>& rows) {
    for (const RowPair& row : rows) {
        if (!row.question.ends_with("<br>") || !row.correction.ends_with("<br>"))
            return "row not ended by <br>";
        // The 4 is the length of "<br>", whose presence was checked just above.
        const auto asked = Split(row.question.substr(0, row.question.size() - 4), "<tab><tab>");
        const auto shown = Split(row.correction.substr(0, row.correction.size() - 4), "<tab><tab>");
        if (asked.size() != 3 || shown.size() != 3)
            return "not three items in " + row.correction;
        for (std::size_t i = 0; i < 3; ++i) {
            std::string q = asked[i];
            std::string c = shown[i];
            // Drops the " =" of the question and expects the same text on the correction, followed
            // by the highlight. Eat removes it all, so c is left with the answer and its closing
            // mark.
            if (!q.ends_with(" =") || !Eat(c, q.substr(0, q.size() - 2) + " = <cf=jaune>") ||
                !c.ends_with("<cf=auto>"))
                return "question and correction differ: " + asked[i] + " / " + shown[i];
            // The 9 is the length of "<cf=auto>".
            const std::string answer = c.substr(0, c.size() - 9);
            // A second colour mark inside the answer would mean that the highlight ends early or
            // starts again.
            if (answer.empty() || answer.find('<') == 0 || answer.find("<cf=") != std::string::npos)
                return "no highlighted answer in " + shown[i];
            if (shown[i].find("   ") != std::string::npos ||
                shown[i].find("<tab>") != std::string::npos)
                return "three blanks or a tab inside " + shown[i];
        }
    }
    return "";
}

std::string CheckRows(Kind kind, const std::vector<RowPair>& rows) {
    // Must come before the checkers: they loop over the rows they get, so an empty vector from
    // RowsOf would pass as faultless.
    if (rows.size() != kQuestions)
        return "not 40 numbered rows";
    switch (kind) {
    case Kind::Puiss1:
        return CheckPuiss1(rows);
    case Kind::Puiss2:
        return CheckPuiss2(rows);
    case Kind::Decomp:
        return CheckDecomp(rows);
    case Kind::P10Nb:
        return CheckPowersOfTen(rows, true);
    case Kind::NbP10:
        return CheckPowersOfTen(rows, false);
    case Kind::Regles:
        return CheckRegles(rows);
    case Kind::Table:
        break;
    }
    return "not an exercise kind";
}

class RandomSheets : public ::testing::TestWithParam<Kind> {};

TEST_P(RandomSheets, ReadBackRowByRow) {
    for (int i = 0; i < kSheetsPerKind; ++i) {
        const std::string ref = RefOf(GetParam(), i);
        // Comparing with empty text puts the checker's reason into the message. The first faulty
        // sheet ends the test for its kind.
        ASSERT_EQ(CheckRows(GetParam(), RowsOf(GetParam(), ref)), "") << ref;
    }
}

INSTANTIATE_TEST_SUITE_P(AllKinds, RandomSheets, ::testing::ValuesIn(test_support::ExerciseKinds()),
                         [](const auto& info) { return std::string(KindName(info.param)); });

// The checks above do catch faulty rows.
TEST(RandomSheets, CheckerRefusesFaultyRows) {
    const std::string ref = RefOf(Kind::Decomp, 0);
    std::vector<RowPair> rows = RowsOf(Kind::Decomp, ref);
    ASSERT_EQ(CheckRows(Kind::Decomp, rows), "");
    // The numbers were stripped by RowsOf, so the copied row is well formed and only its repeated
    // values can give it away.
    rows[5] = rows[3];
    EXPECT_NE(CheckRows(Kind::Decomp, rows), "");

    rows = RowsOf(Kind::Puiss1, RefOf(Kind::Puiss1, 0));
    rows[0].correction.replace(rows[0].correction.find("<cf=auto>"), 0, "1");
    // Takes out one blank for the digit just inserted, so the row keeps its width and it is the
    // wrong value that has to be caught.
    rows[0].correction.erase(rows[0].correction.find("<br>") - 1, 1);
    EXPECT_NE(CheckRows(Kind::Puiss1, rows), "");

    rows = RowsOf(Kind::NbP10, RefOf(Kind::NbP10, 0));
    // The extra blank moves the right half from position 111 to 112, which the width check must
    // notice.
    rows[2].correction.insert(0, " ");
    EXPECT_NE(CheckRows(Kind::NbP10, rows), "");

    rows = RowsOf(Kind::Regles, RefOf(Kind::Regles, 0));
    ASSERT_EQ(CheckRows(Kind::Regles, rows), "");
    // Three blanks inside an item, on both sheets alike.
    rows[4].question.insert(0, "   ");
    // With the same change on both sheets question and correction still agree, so the refusal has
    // to come from the rule on blanks.
    rows[4].correction.insert(0, "   ");
    EXPECT_NE(CheckRows(Kind::Regles, rows), "");
}

} // namespace
} // namespace vx
