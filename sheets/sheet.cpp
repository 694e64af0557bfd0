#include "sheets/sheet.h"

#include "sheets/frame.h"
#include "sheets/rows.h"

#include <stdexcept>

namespace vx {

namespace {

void CheckRange(std::string_view name, int value, SettingRange range) {
    if (value < range.min || value > range.max) {
        throw std::invalid_argument(std::string(name) + " " + std::to_string(value) +
                                    " is outside " + std::to_string(range.min) + " to " +
                                    std::to_string(range.max));
    }
}

std::string TableReference(int bound) {
    return std::string(KindPrefix(Kind::Table)) + std::to_string(bound);
}

Sheet GenerateExercise(Kind kind, const SheetSettings& settings, std::string_view ref) {
    const RowDrawer drawRow = InfoOf(kind).drawRow;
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
    for (const KindInfo& info : Kinds()) {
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
    CheckRange("spacing", settings.spacing, kSpacingRange);
    if (kind == Kind::Table) {
        CheckRange("bound", settings.bound, kBoundRange);
    } else {
        CheckRange("separator", settings.separator, kSeparatorRange);
        if (settings.questions > kQuestionsRange.max) {
            throw std::invalid_argument("questions " + std::to_string(settings.questions) +
                                        " is more than " + std::to_string(kQuestionsRange.max));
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
