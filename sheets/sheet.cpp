#include "sheets/sheet.h"

#include "sheets/frame.h"
#include "sheets/rows.h"

#include <array>
#include <stdexcept>

namespace vx {

namespace {

struct KindInfo {
    Kind kind;
    std::string_view prefix;
    std::string_view name;
};

constexpr std::array<KindInfo, 6> kKinds = {{
    {Kind::Puiss1, "P1_", "puiss1"},
    {Kind::Puiss2, "P2_", "puiss2"},
    {Kind::Decomp, "Decomp_", "decomp"},
    {Kind::P10Nb, "P10_NB_", "p10nb"},
    {Kind::NbP10, "NB_P10_", "nbp10"},
    {Kind::Table, "TNP_", "table"},
}};

const KindInfo& InfoOf(Kind kind) {
    for (const KindInfo& info : kKinds) {
        if (info.kind == kind)
            return info;
    }
    throw std::invalid_argument("unknown sheet kind");
}

using RowDrawer = RowBodies (*)(Rng&, UsedItems&);

RowDrawer DrawerOf(Kind kind) {
    switch (kind) {
    case Kind::Puiss1:
        return DrawPuiss1Row;
    case Kind::Puiss2:
        return DrawPuiss2Row;
    case Kind::Decomp:
        return DrawDecompRow;
    case Kind::P10Nb:
        return DrawP10NbRow;
    case Kind::NbP10:
        return DrawNbP10Row;
    case Kind::Table:
        break;
    }
    return nullptr;
}

void CheckRange(std::string_view name, int value, int lo, int hi) {
    if (value < lo || value > hi) {
        throw std::invalid_argument(std::string(name) + " " + std::to_string(value) +
                                    " is outside " + std::to_string(lo) + " to " +
                                    std::to_string(hi));
    }
}

std::string TableReference(int bound) {
    return std::string(KindPrefix(Kind::Table)) + std::to_string(bound);
}

Sheet GenerateExercise(Kind kind, const SheetSettings& settings, std::string_view ref) {
    const RowDrawer drawRow = DrawerOf(kind);
    Rng rng = Rng::ForReference(ref);
    UsedItems used;
    Sheet sheet;
    sheet.ref = std::string(ref);
    sheet.question = QuestionHeader(kind, ref, settings.title, settings.instruction);
    sheet.correction = CorrectionHeader(kind, ref, settings.title, settings.instruction);
    for (int q = 1; q <= settings.questions; ++q)
        AppendRow(sheet, q, drawRow(rng, used), settings);
    return sheet;
}

} // namespace

std::string_view KindPrefix(Kind kind) {
    return InfoOf(kind).prefix;
}

std::string_view KindName(Kind kind) {
    return InfoOf(kind).name;
}

std::optional<Kind> KindFromName(std::string_view name) {
    for (const KindInfo& info : kKinds) {
        if (info.name == name)
            return info.kind;
    }
    return std::nullopt;
}

std::string DrawReference(Kind kind, const SheetSettings& settings, Rng& session) {
    if (kind == Kind::Table)
        return TableReference(settings.bound);
    std::string ref(KindPrefix(kind));
    for (int i = 0; i < 3; ++i) {
        const int pair = session.Between(0, 99);
        ref += static_cast<char>('0' + pair / 10);
        ref += static_cast<char>('0' + pair % 10);
    }
    return ref;
}

bool IsReferenceOf(Kind kind, const SheetSettings& settings, std::string_view ref) {
    if (kind == Kind::Table)
        return ref == TableReference(settings.bound);
    const std::string_view prefix = KindPrefix(kind);
    if (ref.size() != prefix.size() + 6 || ref.substr(0, prefix.size()) != prefix)
        return false;
    for (const char c : ref.substr(prefix.size())) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

Sheet GenerateSheet(Kind kind, const SheetSettings& settings, std::string_view ref) {
    CheckRange("spacing", settings.spacing, 0, kMaxSpacing);
    if (kind == Kind::Table) {
        CheckRange("bound", settings.bound, kMinBound, kMaxBound);
    } else {
        CheckRange("separator", settings.separator, 0, kMaxSeparator);
        if (settings.questions > kMaxQuestions) {
            throw std::invalid_argument("questions " + std::to_string(settings.questions) +
                                        " is more than " + std::to_string(kMaxQuestions));
        }
    }
    if (!IsReferenceOf(kind, settings, ref)) {
        throw std::invalid_argument("reference code '" + std::string(ref) +
                                    "' is not one of kind " + std::string(KindName(kind)));
    }
    if (kind == Kind::Table)
        return Sheet{std::string(ref), PrimeTableText(settings.bound, settings.spacing), {}};
    return GenerateExercise(kind, settings, ref);
}

Sheet NewSheet(Kind kind, const SheetSettings& settings, Rng& session) {
    return GenerateSheet(kind, settings, DrawReference(kind, settings, session));
}

} // namespace vx
