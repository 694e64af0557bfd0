// Versions of a graded test for the tests of the files made from them:
// sections of a kind, level, questions and points, and versions drawn from
// a fixed seed, with their pupils' names.
#pragma once

#include "sheets/evaluation.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vx::test_support {

inline TestSection Section(Kind kind, int level, int questions, int quarters = 4) {
    TestSection section;
    section.kind = kind;
    section.level = level;
    section.questions = questions;
    section.quarters = quarters;
    return section;
}

inline std::vector<TestVersion> Versions(const std::vector<TestSection>& sections, int count,
                                         std::uint64_t seed,
                                         const std::vector<std::string>& names = {},
                                         const TestHeader& header = {}) {
    TestPlan plan;
    plan.sections = sections;
    plan.header = header;
    Rng session(seed);
    std::vector<TestVersion> versions;
    const std::vector<std::string> refs = DrawTestReferences(sections, count, session);
    for (std::size_t i = 0; i < refs.size(); ++i)
        versions.push_back(GenerateTest(plan, refs[i], i < names.size() ? names[i] : ""));
    return versions;
}

} // namespace vx::test_support
