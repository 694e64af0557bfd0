// Versions of the second form are equally hard: every version of a section
// takes as many items of each class, whatever its digits; and a pupil's
// adapted copy keeps the items of the pupil's version.
#include "sheets/evaluation.h"
#include "sheets/fair.h"
#include "sheets/sheet.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace vx {
namespace {

// Draws codes of the second form, generates their versions and compares what they contain. The
// first test groups sections into plans, draws 200 codes for each plan with and without a
// calculator, and counts the items of each version by class; the counts must match those of the
// plan's first version and then the quotas worked out from the classes. The second generates one
// code whole and again cut to a percentage, and compares rows and points. The generators start
// from fixed seeds, so a failure comes back with the same codes.
TestSection Section(Kind kind, int level, int calculations, int quarters) {
    TestSection s;
    s.kind = kind;
    s.level = level;
    s.questions = calculations;
    s.quarters = quarters;
    return s;
}

// Four sections of every kind at every level, over tests of up to four.
std::vector<std::vector<TestSection>> Tests() {
    std::vector<TestSection> all;
    // Counts the sections made so far, across kinds and levels, so that the number of questions
    // runs through 5, 8, 11, 14, 17, 20 and then 5 again. Quotas are thus tried on totals that do
    // not divide evenly.
    int n = 0;
    for (const KindInfo& info : Kinds()) {
        if (!IsExercise(info.kind))
            continue;
        for (int level = kLevelEasy; level <= kLevelDeep; ++level)
            all.push_back(Section(info.kind, level, 5 + 3 * (n++ % 6), 4));
    }
    std::vector<std::vector<TestSection>> tests;
    // Cuts the list into consecutive groups of four. The bound by all.size() lets the last group
    // be shorter, and keeps its end iterator inside the vector.
    for (std::size_t k = 0; k < all.size(); k += 4)
        tests.emplace_back(all.begin() + static_cast<long>(k),
                           all.begin() + static_cast<long>(std::min(k + 4, all.size())));
    return tests;
}

// Counts over all rows of the section, since the rows are only a layout here. A class without
// items gets no entry, so a reader must take a missing key as zero.
std::map<std::string, int> ClassCounts(const VersionSection& part) {
    std::map<std::string, int> counts;
    for (const auto& row : part.items) {
        for (const Item& item : row)
            ++counts[item.cls];
    }
    return counts;
}

TEST(FairVersions, EverySectionTakesAsManyItemsOfEachClass) {
    for (const bool calculator : {false, true}) {
        for (const std::vector<TestSection>& sections : Tests()) {
            TestPlan plan;
            plan.sections = sections;
            plan.header.calculator = calculator;
            Rng session(calculator ? 31 : 13);
            const std::vector<std::string> codes = DrawTestReferences(plan, 200, session);
            ASSERT_EQ(codes.size(), 200U);
            // Class counts of the first version, one map per section of the plan. They are filled
            // while the first code is read and only compared with after that.
            std::vector<std::map<std::string, int>> first;
            for (const std::string& code : codes) {
                const auto parsed = ParseTestReference(code);
                ASSERT_TRUE(parsed) << code;
                ASSERT_EQ(parsed->form, TestForm::Fair);
                ASSERT_EQ(parsed->calculator, calculator);
                const TestVersion version = GenerateTest(plan, code);
                ASSERT_EQ(version.sections.size(), sections.size());
                // The size check just above keeps this index valid in both lists of sections.
                for (std::size_t k = 0; k < sections.size(); ++k) {
                    const VersionSection& part = version.sections[k];
                    const FairLevel fair =
                        FairLevelOfKind(part.section.kind, part.section.level, calculator);
                    // The class ids allowed at this level, copied to strings to be looked up by
                    // the keys of the counts.
                    std::set<std::string> ids;
                    for (const ItemClass& c : fair.classes)
                        ids.insert(std::string(c.id));
                    const std::map<std::string, int> counts = ClassCounts(part);
                    int items = 0;
                    for (const auto& [id, count] : counts) {
                        EXPECT_TRUE(ids.count(id)) << code << ": class '" << id << "'";
                        items += count;
                    }
                    EXPECT_EQ(items, part.section.questions) << code;
                    // True only during the first code: k rises from 0, so each push lands at index
                    // k. From the second code on, the list is full and the counts are compared.
                    if (first.size() <= k)
                        first.push_back(counts);
                    else
                        EXPECT_EQ(counts, first[k]) << code << ", section " << k + 1;
                }
            }
            // The quotas are those of the classes, the same for every version.
            for (std::size_t k = 0; k < sections.size(); ++k) {
                const FairLevel fair =
                    FairLevelOfKind(sections[k].kind, sections[k].level, calculator);
                const std::vector<int> quotas = ClassQuotas(fair.classes, sections[k].questions);
                for (std::size_t c = 0; c < quotas.size(); ++c) {
                    // Quotas and classes share their index. A class with a quota of 0 leaves no
                    // entry in the counts, hence the zero when nothing is found.
                    const auto found = first[k].find(std::string(fair.classes[c].id));
                    EXPECT_EQ(found == first[k].end() ? 0 : found->second, quotas[c]);
                }
            }
        }
    }
}

// The same items whoever prints them: an adapted copy keeps the first rows
// of each section of its version, its points those of the items kept.
TEST(FairVersions, AnAdaptedCopyKeepsItsVersionsFirstRows) {
    TestPlan plan;
    plan.sections = {Section(Kind::Puiss1, kLevelEasy, 16, 4),
                     Section(Kind::Regles, kLevelStandard, 6, 8),
                     Section(Kind::Decomp, kLevelDeep, 3, 4)};
    plan.header.scale = 20;
    Rng session(5);
    const std::string code = DrawTestReferences(plan, 1, session).front();
    const TestVersion whole = GenerateTest(plan, code, "BENALI Adam");
    // The scale of 20 points is 80 quarters, whatever quarters the three sections were given.
    EXPECT_EQ(whole.totalQuarters, 80);
    for (const int percent : {75, 50, 25}) {
        const TestVersion adapted =
            GenerateTest(plan, code, "BENALI Adam", TestAdaptation{true, percent});
        EXPECT_EQ(adapted.ref, whole.ref);
        EXPECT_TRUE(adapted.adaptation.Adapted());
        int total = 0;
        for (std::size_t k = 0; k < whole.sections.size(); ++k) {
            const auto& all = whole.sections[k].items;
            const auto& kept = adapted.sections[k].items;
            const int rows = static_cast<int>(all.size());
            // The share of rows is rounded up, and at least one row stays: of 3 rows, 75% keeps
            // (225 + 99) / 100 = 3, 50% keeps 2 and 25% keeps 1.
            ASSERT_EQ(static_cast<int>(kept.size()), std::max(1, (rows * percent + 99) / 100));
            for (std::size_t r = 0; r < kept.size(); ++r)
                EXPECT_EQ(kept[r], all[r]);
            int items = 0;
            for (const auto& row : kept)
                items += static_cast<int>(row.size());
            // An item is worth the same in both copies; the points are not spread again to reach
            // the scale, so the total drops with the items removed.
            EXPECT_EQ(adapted.sections[k].itemQuarters, whole.sections[k].itemQuarters);
            EXPECT_EQ(adapted.sections[k].quarters, items * whole.sections[k].itemQuarters);
            total += adapted.sections[k].quarters;
        }
        EXPECT_EQ(adapted.totalQuarters, total);
        // Strictly less: even at 75%, where a short section can keep all its rows, some other
        // section must lose one.
        EXPECT_LT(adapted.totalQuarters, whole.totalQuarters);
    }
    // At 100% no row goes. The third argument is empty here and was not for the whole version, so
    // the items must not depend on it either.
    EXPECT_EQ(GenerateTest(plan, code, "", TestAdaptation{true, 100}).sections[0].items,
              whole.sections[0].items);
    // The percentage is checked even when the adaptation's first member is false.
    EXPECT_THROW(GenerateTest(plan, code, "", TestAdaptation{false, 10}), std::invalid_argument);
}

} // namespace
} // namespace vx
