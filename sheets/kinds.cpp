#include "sheets/kinds.h"

#include <algorithm>
#include <stdexcept>

namespace vx {

// Each row is defined in its kind's file, next to its drawers.
extern const KindInfo kPuiss1Row;
extern const KindInfo kPuiss2Row;
extern const KindInfo kReglesRow;
extern const KindInfo kDecompRow;
extern const KindInfo kP10NbRow;
extern const KindInfo kNbP10Row;
extern const KindInfo kTableRow;

namespace {

// In the order the lists show them. The rules of calculation come after the
// products of powers, whose rules they practise.
constexpr const KindInfo* kRows[] = {
    &kPuiss1Row, &kPuiss2Row, &kReglesRow, &kDecompRow, &kP10NbRow, &kNbP10Row, &kTableRow,
};

static_assert(std::size(kRows) == kKindCount, "every Kind value has one row, and no more");

} // namespace

std::span<const KindInfo> Kinds() {
    // Copied once into one array, on first use, so that the lists walk the
    // rows themselves whatever the order the kinds' files start in.
    static const auto table = [] {
        std::array<KindInfo, std::size(kRows)> rows{};
        std::transform(std::begin(kRows), std::end(kRows), rows.begin(),
                       [](const KindInfo* row) { return *row; });
        return rows;
    }();
    return table;
}

const KindInfo& InfoOf(Kind kind) {
    for (const KindInfo& info : Kinds()) {
        if (info.kind == kind)
            return info;
    }
    throw std::invalid_argument("unknown sheet kind");
}

bool IsExercise(Kind kind) {
    return IsExercise(InfoOf(kind));
}

const LevelInfo& LevelInfoOf(int level) {
    for (const LevelInfo& info : kLevels) {
        if (info.level == level)
            return info;
    }
    return LevelInfoOf(kLevelStandard);
}

} // namespace vx
