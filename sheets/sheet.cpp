/*
 * Makes reference codes, builds sheets from them and reads back codes that were typed by hand.
 * Control runs from DrawReference, which takes digits from the session's engine, to GenerateSheet,
 * which checks the settings and the code before it lays out the prime table or draws the rows of
 * an exercise. ReferencePrefix and FairReferencePrefix spell the two forms of exercise codes, and
 * drawing, checking and parsing all rely on them, so a change there changes which codes are
 * accepted. Overloads that take a Kind look up its row and pass it on.
 */
#include "sheets/sheet.h"

#include "sheets/fair.h"
#include "sheets/frame.h"
#include "sheets/rows.h"

#include <algorithm>
#include <stdexcept>
#include <unordered_set>

namespace vx {

namespace {

// Both ends are allowed. The name serves the message alone: spacing 7 gives "spacing 7 is outside
// 0 to 5".
void CheckRange(std::string_view name, int value, SettingRange range) {
    if (value < range.min || value > range.max) {
        throw std::invalid_argument(std::string(name) + " " + std::to_string(value) +
                                    " is outside " + std::to_string(range.min) + " to " +
                                    std::to_string(range.max));
    }
}

std::string TableReference(const KindInfo& kind, int bound) {
    return std::string(kind.prefix) + std::to_string(bound);
}

// Relies on GenerateSheet having checked the settings and the code. The level comes from the code,
// so settings.level has no effect here. The engine's draws must keep their order: one more draw
// before the rows would change the items of codes already printed.
Sheet GenerateExercise(const KindInfo& kind, const SheetSettings& settings, std::string_view ref) {
    Rng rng = Rng::ForReference(ref);
    Sheet sheet;
    sheet.ref = std::string(ref);
    sheet.level = LevelOfReference(kind, ref);
    sheet.question = QuestionHeader(kind, ref, settings.title, settings.instruction);
    sheet.correction = CorrectionHeader(kind, ref, settings.title, settings.instruction);
    if (IsFairReference(kind, ref)) {
        // A sheet has no calculator setting: its level's whole range.
        const int items = std::max(0, settings.questions) * kind.rowItems;
        // One row takes kind.rowItems items, so 20 questions at 2 items a row ask for 40. A
        // question count of 0 or less makes items 0, which skips the draw and leaves the two
        // headers alone.
        const std::vector<RowBodies> rows =
            items > 0 ? kind.drawFair(rng, sheet.level, true, items) : std::vector<RowBodies>{};
        // The rows returned by drawFair decide how many questions are printed; they are numbered
        // from 1.
        for (std::size_t q = 0; q < rows.size(); ++q)
            AppendRow(sheet, static_cast<int>(q) + 1, rows[q], settings);
        return sheet;
    }
    const RowDrawer drawRow = kind.drawRow;
    // Shared by all the rows of the sheet, as is the engine, so both are declared outside the loop
    // and each row is drawn after what the earlier ones took.
    UsedItems used;
    for (int q = 1; q <= settings.questions; ++q)
        AppendRow(sheet, q, drawRow(rng, used, sheet.level), settings);
    return sheet;
}

// The letter of a level in its codes; none for the standard level.
std::string_view LevelLetter(int level) {
    return LevelInfoOf(level).firstFormLetter;
}

// The length is compared first, so the later substr cannot start past the end. "P1_070319" has 9
// characters, 3 for "P1_" and 6 digits. Letter case counts here, unlike in AfterPrefix.
bool AllDigitsAfter(std::string_view ref, std::string_view prefix) {
    if (ref.size() != prefix.size() + 6 || ref.substr(0, prefix.size()) != prefix)
        return false;
    for (const char c : ref.substr(prefix.size())) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

} // namespace

std::string_view LevelName(int level) {
    return LevelInfoOf(level).name;
}

// Exercise kinds describe their classes of items at every level but the standard one. Otherwise
// the row's own function answers, and a row without one gives an empty text.
std::string LevelDescription(const KindInfo& kind, int level) {
    if (IsExercise(kind) && level != kLevelStandard)
        return FairLevelDescription(kind, level);
    return kind.levelDescription ? std::string(kind.levelDescription(level)) : std::string();
}

std::string LevelDescription(Kind kind, int level) {
    return LevelDescription(InfoOf(kind), level);
}

std::string_view DefaultInstruction(const KindInfo& kind) {
    return kind.instruction.empty() ? kDefaultInstruction : kind.instruction;
}

std::string_view DefaultInstruction(Kind kind) {
    return DefaultInstruction(InfoOf(kind));
}

// Falls back in two steps: the test's own instruction, then the kind's sheet instruction, then
// kDefaultInstruction.
std::string_view TestInstruction(const KindInfo& kind) {
    return kind.testInstruction.empty() ? DefaultInstruction(kind) : kind.testInstruction;
}

std::string_view TestInstruction(Kind kind) {
    return TestInstruction(InfoOf(kind));
}

// Inserts before the last character, which is taken to be the "_", so "P10_NB_" becomes "P10_NBA_"
// at level 3. An exercise kind's prefix must not be empty, since size() - 1 would then wrap
// around.
std::string ReferencePrefix(const KindInfo& kind, int level) {
    std::string prefix(kind.prefix);
    if (IsExercise(kind))
        prefix.insert(prefix.size() - 1, LevelLetter(level));
    return prefix;
}

std::string ReferencePrefix(Kind kind, int level) {
    return ReferencePrefix(InfoOf(kind), level);
}

std::string FairReferencePrefix(const KindInfo& kind, int level) {
    std::string prefix(kind.prefix);
    if (IsExercise(kind)) {
        // Levels outside the range are pulled to the nearest end, so 0 is spelled as the lowest
        // level and 9 as the highest.
        const char letter = LevelInfoOf(std::clamp(level, kLevelRange.min, kLevelRange.max)).letter;
        prefix.insert(prefix.size() - 1, std::string(1, letter) + "2");
    }
    return prefix;
}

std::string FairReferencePrefix(Kind kind, int level) {
    return FairReferencePrefix(InfoOf(kind), level);
}

bool IsFairReference(Kind kind, std::string_view ref) {
    return IsFairReference(InfoOf(kind), ref);
}

bool IsFairReference(const KindInfo& kind, std::string_view ref) {
    // A kind without draws by classes has codes of the first form alone.
    if (!IsExercise(kind) || !kind.drawFair)
        return false;
    for (int level = kLevelRange.min; level <= kLevelRange.max; ++level) {
        if (AllDigitsAfter(ref, FairReferencePrefix(kind, level)))
            return true;
    }
    return false;
}

int LevelOfReference(Kind kind, std::string_view ref) {
    return LevelOfReference(InfoOf(kind), ref);
}

int LevelOfReference(const KindInfo& kind, std::string_view ref) {
    for (int level = kLevelRange.min; level <= kLevelRange.max; ++level) {
        if (AllDigitsAfter(ref, ReferencePrefix(kind, level)) ||
            AllDigitsAfter(ref, FairReferencePrefix(kind, level)))
            return level;
    }
    // A code that fits no level gives the standard one instead of an error, so check it with
    // IsReferenceOf first, as GenerateSheet does.
    return kLevelStandard;
}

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
    // The table returns before touching the session, so making one does not shift the codes drawn
    // later.
    if (!IsExercise(kind))
        return TableReference(InfoOf(kind), settings.bound);
    std::string ref = settings.level == kLevelStandard ? ReferencePrefix(kind, settings.level)
                                                       : FairReferencePrefix(kind, settings.level);
    // Each draw gives two digits with its zero kept: 7, 3 and 19 make "070319". Drawing all six
    // digits at once would change the codes a given session yields.
    for (int i = 0; i < 3; ++i) {
        const int pair = session.Between(0, 99);
        ref += static_cast<char>('0' + pair / 10);
        ref += static_cast<char>('0' + pair % 10);
    }
    return ref;
}

bool IsReferenceOf(Kind kind, const SheetSettings& settings, std::string_view ref) {
    return IsReferenceOf(InfoOf(kind), settings, ref);
}

// The settings matter for the table's bound alone. An exercise code of any level passes, even when
// settings.level differs.
bool IsReferenceOf(const KindInfo& kind, const SheetSettings& settings, std::string_view ref) {
    if (!IsExercise(kind))
        return ref == TableReference(kind, settings.bound);
    for (int level = kLevelRange.min; level <= kLevelRange.max; ++level) {
        if (AllDigitsAfter(ref, ReferencePrefix(kind, level)))
            return true;
    }
    return IsFairReference(kind, ref);
}

Sheet GenerateSheet(Kind kind, const SheetSettings& settings, std::string_view ref) {
    return GenerateSheet(InfoOf(kind), settings, ref);
}

Sheet GenerateSheet(const KindInfo& kind, const SheetSettings& settings, std::string_view ref) {
    // Spacing concerns every kind; the other checks cover just the settings the kind uses, so a
    // bad separator does not stop a prime table.
    CheckRange("spacing", settings.spacing, kSpacingRange);
    if (!IsExercise(kind)) {
        CheckRange("bound", settings.bound, kBoundRange);
    } else {
        CheckRange("separator", settings.separator, kSeparatorRange);
        // Tests the upper end alone, because CheckRange would refuse the counts below 1 that are
        // allowed here.
        if (settings.questions > kQuestionsRange.max) {
            throw std::invalid_argument("questions " + std::to_string(settings.questions) +
                                        " is more than " + std::to_string(kQuestionsRange.max));
        }
    }
    // Comes after the range checks, since a bound of 10000 with the code "TNP_10000" would match
    // each other and pass this test.
    if (!IsReferenceOf(kind, settings, ref)) {
        throw std::invalid_argument("reference code '" + std::string(ref) +
                                    "' is not one of kind " + std::string(kind.name));
    }
    // The braces fill Sheet by position: ref, question, correction, level, items. The table's text
    // depends on bound and spacing alone, so no engine is needed.
    if (!IsExercise(kind))
        return Sheet{std::string(ref),
                     PrimeTableText(settings.bound, settings.spacing),
                     {},
                     kLevelStandard,
                     {}};
    return GenerateExercise(kind, settings, ref);
}

// The code is drawn before GenerateSheet checks the settings, so a call for an exercise kind that
// throws has still used up three draws of the session.
Sheet NewSheet(Kind kind, const SheetSettings& settings, Rng& session) {
    return GenerateSheet(kind, settings, DrawReference(kind, settings, session));
}

std::string BundleName(const std::vector<Sheet>& sheets) {
    return sheets.empty() ? std::string() : BundleName(sheets.front().ref, sheets.back().ref);
}

std::string BundleName(std::string_view first, std::string_view last) {
    std::string name(first);
    if (last != first) {
        name += '-';
        name += last;
    }
    return name;
}

std::vector<std::string> DrawReferences(Kind kind, int count, Rng& session, int level) {
    // Six digits give 1000000 codes; with a larger count the loop below would never find enough
    // different ones.
    if (!IsExercise(kind) || count < 1 || count > 1000000)
        throw std::invalid_argument("versions: 1 to 1000000 codes of an exercise kind");
    std::vector<std::string> refs;
    std::unordered_set<std::string> seen;
    refs.reserve(static_cast<std::size_t>(count));
    const std::string prefix = FairReferencePrefix(kind, level);
    // Counts the codes kept, not the draws made, so repeats cost extra turns, and more of them as
    // the count nears the limit.
    while (static_cast<int>(refs.size()) < count) {
        std::string ref = prefix;
        for (int i = 0; i < 3; ++i) {
            const int pair = session.Between(0, 99);
            ref += static_cast<char>('0' + pair / 10);
            ref += static_cast<char>('0' + pair % 10);
        }
        // The set finds repeats while the vector keeps the order of drawing. The insert copies
        // ref, so it can still be moved into the vector afterwards.
        if (seen.insert(ref).second)
            refs.push_back(std::move(ref));
    }
    return refs;
}

namespace {

// The test for empty text is needed because all_of holds for an empty range: a bare "TNP_" would
// pass, and ParseReference would then read the first digit of nothing.
bool AllDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Changes ASCII letters alone and leaves other bytes as they are, whatever the locale.
char Upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// What follows `prefix` at the start of `text`, or nothing when `text` does
// not start with it. Letters match in either case; each "_" of the prefix
// matches what a teacher may type for it: blanks, one "_" or "-" with blanks
// around it, or nothing at all.
std::optional<std::string_view> AfterPrefix(std::string_view text, std::string_view prefix) {
    for (const char p : prefix) {
        // For "P1 - 070319" the three steps take the blank, the hyphen and the next blank, leaving
        // "070319". Just one mark is taken, so "P1--070319" leaves "-070319", which the caller's
        // digit test refuses.
        if (p == '_') {
            while (!text.empty() && IsBlank(text.front()))
                text.remove_prefix(1);
            if (!text.empty() && (text.front() == '_' || text.front() == '-'))
                text.remove_prefix(1);
            while (!text.empty() && IsBlank(text.front()))
                text.remove_prefix(1);
            continue;
        }
        if (text.empty() || Upper(text.front()) != Upper(p))
            return std::nullopt;
        text.remove_prefix(1);
    }
    return text;
}

// The whole number the digits write, held at `cap` for anything larger.
int CappedValue(std::string_view digits, int cap) {
    int value = 0;
    for (const char c : digits) {
        value = value * 10 + (c - '0');
        // Testing after each digit keeps value from overflowing however long the text is. With a
        // cap of 10000, "123456" stops at 12345 and gives 10000.
        if (value > cap)
            return cap;
    }
    return value;
}

} // namespace

std::optional<ParsedReference> ParseReference(std::string_view code, ReferenceFault* fault) {
    while (!code.empty() && IsBlank(code.front()))
        code.remove_prefix(1);
    while (!code.empty() && IsBlank(code.back()))
        code.remove_suffix(1);
    // The search goes on after a table bound out of range, in case a later kind fits; this keeps
    // the reason until the end.
    ReferenceFault why = ReferenceFault::NotACode;
    for (const KindInfo& info : Kinds()) {
        if (IsExercise(info)) {
            for (int level = kLevelRange.min; level <= kLevelRange.max; ++level) {
                for (const bool fair : {false, true}) {
                    const std::string prefix =
                        fair ? FairReferencePrefix(info, level) : ReferencePrefix(info, level);
                    const std::optional<std::string_view> rest = AfterPrefix(code, prefix);
                    // Exactly six digits are needed to tell the prefixes apart once "_" may be
                    // left out: "P1F2070319" leaves seven digits after "P1F_" but six after
                    // "P1F2_". The code returned is built from the prefix, not the typed text,
                    // which restores its case and "_".
                    if (rest && AllDigits(*rest) && rest->size() == 6)
                        return ParsedReference{info.kind, prefix + std::string(*rest), 0, level,
                                               fair};
                }
            }
            continue;
        }
        const std::optional<std::string_view> rest = AfterPrefix(code, info.prefix);
        if (!rest || !AllDigits(*rest))
            continue;
        ParsedReference parsed{info.kind, std::string(info.prefix) + std::string(*rest)};
        // The table: its bound, in range and written as the program writes it.
        const int bound = CappedValue(*rest, kBoundRange.max + 1);
        // The cap is one above the largest bound, so 9999 is kept as it is, while 10000 and
        // anything longer both become 10000 and fail here.
        if (bound < kBoundRange.min || bound > kBoundRange.max) {
            why = ReferenceFault::BoundOutOfRange;
            continue;
        }
        // "TNP_0500" has a bound in range but is refused for its zero, and the reason stays
        // NotACode. "TNP_05" already failed above, as 5 is below 10.
        if (rest->front() == '0')
            continue;
        parsed.bound = bound;
        return parsed;
    }
    // Written on failure alone; after a success the caller's variable keeps its old value.
    if (fault)
        *fault = why;
    return std::nullopt;
}

// Built from the table of kinds, so a kind added there appears in the messages too. Exercise kinds
// are shown in the first form at the standard level.
std::vector<std::string> ReferenceForms() {
    std::vector<std::string> forms;
    for (const KindInfo& info : Kinds()) {
        forms.push_back(std::string(info.prefix) +
                        (IsExercise(info) ? "123456" : std::to_string(kBoundRange.value)));
    }
    return forms;
}

} // namespace vx
