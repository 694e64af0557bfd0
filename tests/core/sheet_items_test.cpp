// The items a sheet carries as data, checked by the test's own arithmetic on
// their text (not by the generators' code): for every kind and level, 10 000
// sheets of 40 questions from fixed seeds, each item's answer right, each
// item within its level's bounds, no item twice on a sheet.
#include "sheets/sheet.h"
#include "tests/core/item_checks.h"

#include "tests/core/sheet_test_support.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>

namespace vx {
namespace {

using test_support::CheckItem;
using test_support::FirstFormSheet;

#ifdef VEXALOR_SANITIZED
// The sanitizers' run looks for memory faults, which a tenth of the sheets
// finds as well, in a tenth of the time.
constexpr int kSheets = 1000;
#else
// Each kind and level runs this many sheets; with 40 rows of two to four items a sheet, that is
// 800 000 to 1 600 000 items checked.
constexpr int kSheets = 10000;
#endif

// The tuple's order, kind then level, is relied on by the structured binding in the test, by
// ParamName and by the Combine call below.
class SheetItems : public ::testing::TestWithParam<std::tuple<Kind, int>> {};

TEST_P(SheetItems, AnswersRightWithinBoundsAndNoRepeat) {
    const auto [kind, level] = GetParam();
    SheetSettings settings;
    settings.questions = 40;
    settings.level = level;
    // Items in one row, that is under one question number: a Puiss1 sheet of 40 questions
    // therefore holds 160 items, a Regles sheet 120, the other kinds 80.
    const int itemsPerRow = kind == Kind::Puiss1 ? 4 : kind == Kind::Regles ? 3 : 2;
    // Kind and level together make the seed, so each pair draws its own codes and a failure comes
    // back on the next run. A kind whose value is 2 gives 2001 at level 1; renumbering the kinds
    // would change which sheets are tested.
    Rng session(static_cast<std::uint64_t>(1000 * static_cast<int>(kind) + level));
    int failures = 0;
    // The limit is looked at between sheets only: a bad sheet is still reported to its end, so
    // more than ten failures can appear.
    for (int n = 0; n < kSheets && failures < 10; ++n) {
        settings.notation = n % 2 ? Notation::French : Notation::Point;
        const Sheet sheet = FirstFormSheet(kind, settings, session);
        ASSERT_EQ(sheet.level, level);
        ASSERT_EQ(sheet.items.size(), 40u) << sheet.ref;
        // Made anew for each sheet and shared by its rows: the same question may come back on
        // another sheet, but not in another row of this one.
        std::set<std::string> questions;
        for (const std::vector<Item>& row : sheet.items) {
            ASSERT_EQ(static_cast<int>(row.size()), itemsPerRow) << sheet.ref;
            for (const Item& item : row) {
                // An empty text means the item passed; otherwise it is the reason, printed after
                // the sheet's code so that the sheet can be drawn again.
                const std::string why = CheckItem(kind, level, item);
                if (!why.empty()) {
                    ++failures;
                    ADD_FAILURE() << sheet.ref << ": " << item.q << " = " << item.a << ": " << why;
                }
                // insert gives false in second when the text is already held. Only the question is
                // compared, so two items that differ in their answers alone still count as a
                // repeat.
                if (!questions.insert(item.q).second) {
                    ++failures;
                    ADD_FAILURE() << sheet.ref << ": " << item.q << " twice";
                }
            }
        }
    }
}

// GoogleTest needs names that are unique and made of letters, digits and underscores, so KindName
// must give such text; the level's number tells the three runs of one kind apart.
std::string ParamName(const ::testing::TestParamInfo<std::tuple<Kind, int>>& info) {
    return std::string(KindName(std::get<0>(info.param))) + "_level" +
           std::to_string(std::get<1>(info.param));
}

// Six kinds by three levels make 18 tests. The kinds are listed by hand: a new one is not tested
// until it is added here.
INSTANTIATE_TEST_SUITE_P(
    EveryKindAndLevel, SheetItems,
    ::testing::Combine(::testing::Values(Kind::Puiss1, Kind::Puiss2, Kind::Regles, Kind::Decomp,
                                         Kind::P10Nb, Kind::NbP10),
                       ::testing::Values(kLevelEasy, kLevelStandard, kLevelDeep)),
    ParamName);

// The standard level is the draw of every code printed before there were
// levels: the markup of these codes, recorded then, byte for byte (as FNV-1a
// hashes of the question sheet and the correction).
TEST(StandardLevel, MarkupAsRecordedBeforeLevels) {
    // The settings are kept as option text, and an option left out keeps the default of
    // SheetSettings.
    struct Recorded {
        const char* ref;
        const char* settings;
        std::uint64_t question;
        std::uint64_t correction;
    };
    // Four codes for each of five prefixes: a full sheet with default spacing and separator, one
    // with spacing 0 and separator 200, a short one of 7 questions, and a single question. The
    // first and last also depend on those defaults, so changing a default can change their hashes.
    const Recorded recorded[] = {
        {"P1_070319", "--questions 40 --notation fr", 0x12fb739ac639077dULL, 0x36a7c36e94e10d0fULL},
        {"P1_551204", "--questions 40 --spacing 0 --separator 200 --notation point",
         0xd191b8e14f4c8ac1ULL, 0x9650385af1670937ULL},
        {"P1_000000", "--questions 7 --spacing 5 --separator 0 --notation fr",
         0xec328a0d2f99dca0ULL, 0x7f0b365e8b99e2edULL},
        {"P1_999999", "--questions 1 --notation point", 0x7490758b707dd9fbULL,
         0x0ba6a4cd45e8c88aULL},
        {"P2_070319", "--questions 40 --notation fr", 0xe42cc831d738103dULL, 0x70bdd6eb73641191ULL},
        {"P2_551204", "--questions 40 --spacing 0 --separator 200 --notation point",
         0x31b42caa4395e176ULL, 0xe46344be7fc53ca3ULL},
        {"P2_000000", "--questions 7 --spacing 5 --separator 0 --notation fr",
         0x80916afe949b2995ULL, 0x2d4976ed66c43644ULL},
        {"P2_999999", "--questions 1 --notation point", 0xa3bf601ecbafa7b7ULL,
         0x7a9ac03bb42f4d4cULL},
        {"Decomp_070319", "--questions 40 --notation fr", 0x9f4e1e7bbee30df0ULL,
         0x1a96bb003bb920e2ULL},
        {"Decomp_551204", "--questions 40 --spacing 0 --separator 200 --notation point",
         0xc7e2e9e6ad4f8db3ULL, 0x9037a5184cd43e48ULL},
        {"Decomp_000000", "--questions 7 --spacing 5 --separator 0 --notation fr",
         0x944b398c379ca51bULL, 0xa959362448c6af7bULL},
        {"Decomp_999999", "--questions 1 --notation point", 0x14a0f5903f2208f7ULL,
         0xbe31b98698b58471ULL},
        {"P10_NB_070319", "--questions 40 --notation fr", 0xa0ace711780c5d8eULL,
         0x95149dcb0c7628aaULL},
        {"P10_NB_551204", "--questions 40 --spacing 0 --separator 200 --notation point",
         0xbfc125d303ace97bULL, 0x1768a5f8053f09c7ULL},
        {"P10_NB_000000", "--questions 7 --spacing 5 --separator 0 --notation fr",
         0xf30503dcec775e2eULL, 0x0e584467d3891736ULL},
        {"P10_NB_999999", "--questions 1 --notation point", 0x0843b0daef91d907ULL,
         0x14cd8c857ca21e69ULL},
        {"NB_P10_070319", "--questions 40 --notation fr", 0x9722c16ca5db8bf4ULL,
         0x3781ea2e43c5ce4dULL},
        {"NB_P10_551204", "--questions 40 --spacing 0 --separator 200 --notation point",
         0x49535bc66ba47b0cULL, 0x0a065d88e123dc3eULL},
        {"NB_P10_000000", "--questions 7 --spacing 5 --separator 0 --notation fr",
         0x95320cd3ee8dfd9aULL, 0x0717b0bc66541744ULL},
        {"NB_P10_999999", "--questions 1 --notation point", 0x0d5adcdfc83eb2fcULL,
         0xd7b3fdb2a39b23beULL},
    };
    // The exclusive-or comes before the multiplication, as FNV-1a requires; the product wraps at
    // 64 bits, which is well defined for an unsigned type. An empty text gives the starting value.
    const auto fnv = [](const std::string& text) {
        std::uint64_t h = 0xcbf29ce484222325ULL;
        for (const char c : text) {
            // Without the cast, a byte above 127, as in UTF-8 text, would be sign-extended where
            // char is signed and would flip the upper bits of the hash too.
            h ^= static_cast<unsigned char>(c);
            h *= 0x100000001b3ULL;
        }
        return h;
    };
    for (const Recorded& r : recorded) {
        SCOPED_TRACE(std::string(r.ref) + " " + r.settings);
        SheetSettings settings;
        const std::string args = r.settings;
        // Finds the option with its blank and reads the number behind it; stoi stops at the next
        // blank. For "--questions 7 --spacing 5" the option is at 0 and 11 characters long, so
        // reading starts at 12 and gives 7.
        const auto value = [&](const std::string& option, int otherwise) {
            const std::size_t at = args.find(option + " ");
            return at == std::string::npos ? otherwise
                                           : std::stoi(args.substr(at + option.size() + 1));
        };
        settings.questions = value("--questions", settings.questions);
        settings.spacing = value("--spacing", settings.spacing);
        settings.separator = value("--separator", settings.separator);
        settings.notation =
            args.find("--notation point") != std::string::npos ? Notation::Point : Notation::French;
        const std::optional<ParsedReference> code = ParseReference(r.ref);
        // Stops here on a refused code, since the lines below dereference the result.
        ASSERT_TRUE(code);
        EXPECT_EQ(code->level, kLevelStandard);
        const Sheet sheet = GenerateSheet(code->kind, settings, r.ref);
        // Both halves are checked even if the first differs, which shows whether the questions or
        // only the correction changed.
        EXPECT_EQ(fnv(sheet.question), r.question);
        EXPECT_EQ(fnv(sheet.correction), r.correction);
    }
}

} // namespace
} // namespace vx
