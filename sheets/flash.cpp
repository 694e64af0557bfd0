/*
 * Turns the plan of a question series into a short code, and a typed code back into its plan and
 * questions. FlashPlanFault states the rules of a plan, and both the writing and the reading of
 * codes go through the same checks. ParseFlashCode rewrites what was typed into one standard form,
 * and GenerateFlash rebuilds the series from that form alone, through the generators of sheets and
 * tests. DrawFlashCodes makes codes for several panels and generates each series in order to
 * compare their questions. Messages meant for the user are in French, and an empty message means
 * no fault.
 */
#include "sheets/flash.h"

#include "toolkit/text.h"

#include <algorithm>
#include <stdexcept>
#include <unordered_set>
#include <utility>

namespace vx {

namespace {

constexpr std::string_view kFlashPrefix = "QF";
// The letter before a mix's digits: its questions in the order of the
// sections, or shuffled.
constexpr char kOrderedLetter = 'O';
constexpr char kMixedLetter = 'M';
// A mix's sections are a test's, one point a calculation: the points are
// not shown, but they are part of the test's code and so of its draw.
constexpr int kOnePoint = 4;
// A typed part is quoted up to this many characters in a message.
constexpr std::size_t kQuotedCharacters = 12;
// Candidates drawn for a panel before one whose items repeat another
// panel's is taken: a short series of a narrow level may have no other.
constexpr int kPanelPatience = 200;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Changes ASCII letters only, so the bytes of an accented character pass through intact and can
// still be quoted in a message.
char Upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The underscore is not among them: it separates the parts of a code, and SkipUnderscore accepts
// it once.
bool IsSeparator(char c) {
    return c == ' ' || c == '\t' || c == '-';
}

bool IsLevelLetter(char c) {
    return std::any_of(kLevels.begin(), kLevels.end(),
                       [c](const LevelInfo& level) { return level.letter == c; });
}

// The kind's row, or nothing for a value no row has.
const KindInfo* FindKind(Kind kind) {
    for (const KindInfo& info : Kinds()) {
        if (info.kind == kind)
            return &info;
    }
    return nullptr;
}

// text[from, to) as a message quotes it: whole characters, at most
// kQuotedCharacters of them then "…", a byte that starts no character as
// U+FFFD.
std::string Excerpt(std::string_view text, std::size_t from, std::size_t to = std::string::npos) {
    to = std::min(to, text.size());
    std::string excerpt;
    std::size_t at = std::min(from, to);
    // The end is tested before each character, not inside it. A range of one byte on the first
    // byte of "É" thus quotes the whole letter.
    for (std::size_t n = 0; at < to && n < kQuotedCharacters; ++n) {
        const Utf8Char c = DecodeUtf8(text, at);
        AppendUtf8(excerpt, c.valid ? c.cp : U'\uFFFD');
        at += c.len;
    }
    if (at < to)
        excerpt += "…";
    return excerpt;
}

// The same in French quotes, or "rien".
std::string Quoted(std::string_view text, std::size_t from) {
    const std::string excerpt = Excerpt(text, from);
    return excerpt.empty() ? "rien" : "« " + excerpt + " »";
}

// FairTestReference and GenerateTest both work from these sections, so a change to the fixed
// points would change the questions behind existing codes.
std::vector<TestSection> TestSectionsOf(const std::vector<FlashSection>& sections) {
    std::vector<TestSection> test;
    for (const FlashSection& s : sections)
        test.push_back({s.kind, s.level, s.count, kOnePoint, {}});
    return test;
}

// "P1F5PNF5": each section's kind letters, level letter and count.
std::string SectionsText(const std::vector<FlashSection>& sections) {
    std::string text;
    for (const FlashSection& s : sections) {
        text += InfoOf(s.kind).testLetters;
        text += LevelInfoOf(s.level).letter;
        text += std::to_string(s.count);
    }
    return text;
}

// The reader takes this text apart again, so the order of the parts here and in ReadMix must stay
// the same.
std::string MixCode(const FlashPlan& plan, std::string_view digits) {
    return std::string(kFlashPrefix) + SectionsText(plan.sections) + "_" +
           (plan.shuffle ? kMixedLetter : kOrderedLetter) + std::string(digits);
}

// "L" and a sheet's rows, left out at the most a sheet has.
constexpr char kRowsLetter = 'L';

// Leaving out the default number of rows gives a sheet one spelling: a typed "L" with the maximum
// is written back without it. Tests pass the default, so their codes have no "L".
std::string CountCode(int questions, std::string_view ref, int rows = kQuestionsRange.max) {
    std::string code = std::string(kFlashPrefix) + std::to_string(questions);
    if (rows != kQuestionsRange.max)
        code += kRowsLetter + std::to_string(rows);
    return code + "_" + std::string(ref);
}

// Six digits, three draws of 0 to 99 from the session's engine, as a
// sheet's or a test's: the end of a fresh test code of no sections.
std::string DrawDigits(Rng& session) {
    const std::string ref = DrawTestReference({}, session);
    return ref.substr(ref.size() - 6);
}

// `k` counts from 1, as the message shows it. The kind is checked first, because a kind without
// questions makes the other two checks pointless.
std::string SectionFault(const FlashSection& s, int k) {
    const std::string which = "Exercice " + std::to_string(k) + " : ";
    const KindInfo* kind = FindKind(s.kind);
    if (!kind || !IsExercise(*kind))
        return which + "la table des nombres premiers n'a pas de questions.";
    if (s.level < kLevelRange.min || s.level > kLevelRange.max)
        return which + "le niveau est Facile, Standard ou Approfondi.";
    if (s.count < kQuestionsRange.min || s.count > kQuestionsRange.max)
        return which + "de " + std::to_string(kQuestionsRange.min) + " à " +
               std::to_string(kQuestionsRange.max) + " questions.";
    return {};
}

std::string TooManyQuestions(int questions) {
    return "Une série a au plus " + std::to_string(kFlashQuestionsRange.max) + " questions (" +
           std::to_string(questions) + " demandées).";
}

// Reports the first fault only. The number of sections and each count are checked before the total
// is judged, so the sum stays small whatever the plan holds.
std::string MixFault(const FlashPlan& plan) {
    if (plan.sections.empty())
        return "Une série a au moins un exercice.";
    if (static_cast<int>(plan.sections.size()) > kMaxFlashSections)
        return "Une série a au plus " + std::to_string(kMaxFlashSections) + " exercices.";
    int questions = 0;
    for (std::size_t k = 0; k < plan.sections.size(); ++k) {
        if (std::string fault = SectionFault(plan.sections[k], static_cast<int>(k) + 1);
            !fault.empty())
            return fault;
        questions += plan.sections[k].count;
    }
    return questions > kFlashQuestionsRange.max ? TooManyQuestions(questions) : std::string();
}

std::string RowsFault(int rows) {
    if (rows >= kQuestionsRange.min && rows <= kQuestionsRange.max)
        return {};
    return "Une feuille a de " + std::to_string(kQuestionsRange.min) + " à " +
           std::to_string(kQuestionsRange.max) + " lignes de questions.";
}

std::string QuestionsFault(int questions) {
    if (questions >= kFlashQuestionsRange.min && questions <= kFlashQuestionsRange.max)
        return {};
    return "Une série a de " + std::to_string(kFlashQuestionsRange.min) + " à " +
           std::to_string(kFlashQuestionsRange.max) + " questions.";
}

// A sheet's code as the program writes it, or why it is none that has
// questions.
std::string SheetFault(std::string_view ref, ParsedReference* parsed = nullptr) {
    const std::optional<ParsedReference> sheet = ParseReference(ref);
    if (!sheet)
        return Quoted(ref, 0) + " n'est pas le code d'une feuille.";
    if (!IsExercise(sheet->kind))
        return "La table des nombres premiers n'a pas de questions.";
    if (parsed)
        *parsed = *sheet;
    return {};
}

// `what`: "d'une évaluation", or "ni d'une feuille ni d'une évaluation"
// where either would do.
std::string TestFault(std::string_view ref, ParsedTestReference* parsed = nullptr,
                      std::string_view what = "pas le code d'une évaluation") {
    TestReferenceFault fault;
    const std::optional<ParsedTestReference> test = ParseTestReference(ref, &fault);
    if (!test) {
        const std::string why = FrenchTestReferenceFault(fault);
        return why.empty() ? Quoted(ref, 0) + " n'est " + std::string(what) + "." : why + ".";
    }
    if (parsed)
        *parsed = *test;
    return {};
}

} // namespace

// An empty string means the plan can be drawn. For a sheet or a test the numbers are checked
// before the code, so with several faults the number is reported first.
std::string FlashPlanFault(const FlashPlan& plan) {
    switch (plan.source) {
    case FlashSource::Mix:
        return MixFault(plan);
    case FlashSource::Sheet:
        if (std::string fault = QuestionsFault(plan.questions); !fault.empty())
            return fault;
        if (std::string fault = RowsFault(plan.rows); !fault.empty())
            return fault;
        return SheetFault(plan.ref);
    case FlashSource::Test:
        if (std::string fault = QuestionsFault(plan.questions); !fault.empty())
            return fault;
        return TestFault(plan.ref);
    }
    return "Une série se tire d'un mélange, d'une feuille ou d'une évaluation.";
}

namespace {

void CheckPlan(const FlashPlan& plan) {
    if (std::string fault = FlashPlanFault(plan); !fault.empty())
        throw std::invalid_argument(fault);
}

// The sheet's or the test's code as the program writes it (the plan's may
// be typed).
std::string WrittenRef(const FlashPlan& plan) {
    if (plan.source == FlashSource::Sheet)
        return ParseReference(plan.ref)->ref;
    return ParseTestReference(plan.ref)->ref;
}

} // namespace

// Only a mix draws from `session`. A sheet or a test keeps the code it was given, in its written
// form, and leaves the engine untouched.
std::string DrawFlashCode(const FlashPlan& plan, Rng& session) {
    CheckPlan(plan);
    if (plan.source == FlashSource::Mix)
        return MixCode(plan, DrawDigits(session));
    return CountCode(plan.questions, WrittenRef(plan),
                     plan.source == FlashSource::Sheet ? plan.rows : kQuestionsRange.max);
}

namespace {

// Another panel's code of the same kinds and levels: other digits for a
// mix, another sheet of the kind, level and form, another version of the
// test.
std::string DrawOtherCode(const FlashPlan& plan, Rng& session) {
    switch (plan.source) {
    case FlashSource::Mix:
        return MixCode(plan, DrawDigits(session));
    case FlashSource::Sheet: {
        // Of the first's form: a code printed before the classes gets others
        // drawn row by row as it is.
        const ParsedReference sheet = *ParseReference(plan.ref);
        return CountCode(plan.questions,
                         sheet.fair
                             ? DrawReferences(sheet.kind, 1, session, sheet.level).front()
                             : ReferencePrefix(sheet.kind, sheet.level) + DrawDigits(session),
                         plan.rows);
    }
    case FlashSource::Test: {
        const TestPlan test = PlanOfReference(*ParseTestReference(plan.ref));
        return CountCode(plan.questions, DrawTestReferences(test, 1, session).front());
    }
    }
    throw std::invalid_argument("no such source of a series");
}

// A series' questions whatever their order: panels are told apart by it.
std::vector<std::string> ItemsKey(const std::string& code) {
    std::vector<std::string> key;
    for (const FlashQuestion& q : GenerateFlash(code, Notation::Point).questions)
        key.push_back(q.item.q);
    std::sort(key.begin(), key.end());
    return key;
}

} // namespace

// The first code is the plan's own and the others are variants of it. `codes` and `keys` grow
// together, entry for entry.
std::vector<std::string> DrawFlashCodes(const FlashPlan& plan, int count, Rng& session) {
    if (count < 1 || count > kFlashPanelsRange.max)
        throw std::invalid_argument("panels: 1 to " + std::to_string(kFlashPanelsRange.max));
    std::vector<std::string> codes = {DrawFlashCode(plan, session)};
    std::vector<std::vector<std::string>> keys = {ItemsKey(codes.front())};
    // `tries` counts every candidate of the call, not those of one panel. After 200 of them, a
    // series with the same questions is accepted, but a code already in the list is still refused.
    for (int tries = 0; static_cast<int>(codes.size()) < count; ++tries) {
        std::string code = DrawOtherCode(plan, session);
        if (std::find(codes.begin(), codes.end(), code) != codes.end())
            continue;
        std::vector<std::string> key = ItemsKey(code);
        if (std::find(keys.begin(), keys.end(), key) != keys.end() && tries < kPanelPatience)
            continue;
        codes.push_back(std::move(code));
        keys.push_back(std::move(key));
    }
    return codes;
}

namespace {

// Reads a code in capitals, without the blanks around it, part after part;
// on the first part that is wrong, says which in `why`.
class FlashCodeReader {
public:
    // Keeps a view only, so the text must outlive the reader.
    explicit FlashCodeReader(std::string_view text) : text_(text) {}

    // The character after the prefix settles the form: a digit starts a number of questions, as in
    // QF10_P1F2_070319, and anything else starts the exercises of a mix.
    std::optional<ParsedFlashCode> Read() {
        if (!text_.starts_with(kFlashPrefix))
            return Fail("Le code d'une série commence par QF (QFP1F5PNF5_M070319, "
                        "QF10_P1F2_070319).");
        at_ = kFlashPrefix.size();
        SkipSeparators();
        return at_ < text_.size() && IsDigit(text_[at_]) ? ReadCounted() : ReadMix();
    }

    const std::string& why() const { return why_; }

private:
    // Returns the empty result itself, so a reading step can record its reason and stop in one
    // statement.
    std::optional<ParsedFlashCode> Fail(std::string why) {
        why_ = std::move(why);
        return std::nullopt;
    }

    void SkipSeparators() {
        while (at_ < text_.size() && IsSeparator(text_[at_]))
            ++at_;
    }

    // The number at text_[at_], at most `most` + 1 (a longer one is out of
    // range all the same); at_ moves past its digits.
    int ReadNumber(int most) {
        long value = 0;
        // With `most` at 40, "4000" goes 4, 40, 41, 41: the value sticks just out of range and
        // cannot overflow however many digits follow. Without any digit the result is 0 and at_
        // does not move, which ReadSection relies on.
        for (; at_ < text_.size() && IsDigit(text_[at_]); ++at_)
            value = std::min<long>(value * 10 + (text_[at_] - '0'), most + 1L);
        return static_cast<int>(value);
    }

    // "_" between two parts, typed or not, with blanks or hyphens around it.
    void SkipUnderscore() {
        SkipSeparators();
        if (at_ < text_.size() && text_[at_] == '_')
            ++at_;
        SkipSeparators();
    }

    // Reads the number of questions, the optional "L" with the rows, then takes the rest of the
    // text as the code of a sheet or a test. Each number is checked as soon as it is read, so the
    // message concerns the first wrong part.
    std::optional<ParsedFlashCode> ReadCounted() {
        ParsedFlashCode parsed;
        parsed.plan.questions = ReadNumber(kFlashQuestionsRange.max);
        if (std::string fault = QuestionsFault(parsed.plan.questions); !fault.empty())
            return Fail(fault);
        SkipSeparators();
        const bool rowsTyped = at_ < text_.size() && text_[at_] == kRowsLetter;
        if (rowsTyped) {
            ++at_;
            SkipSeparators();
            parsed.plan.rows = ReadNumber(kQuestionsRange.max);
            if (std::string fault = RowsFault(parsed.plan.rows); !fault.empty())
                return Fail(fault);
        }
        SkipUnderscore();
        const std::string_view ref = text_.substr(at_);
        ParsedReference sheet;
        ParsedTestReference test;
        // A sheet's code is tried first. One that parses but names the table of primes fails here
        // with its own message, and is not tried as a test.
        if (ParseReference(ref)) {
            if (std::string fault = SheetFault(ref, &sheet); !fault.empty())
                return Fail(fault);
            parsed.plan.source = FlashSource::Sheet;
            parsed.plan.ref = sheet.ref;
        } else {
            // When nothing follows the number, the message says what is expected there instead of
            // quoting an empty text.
            if (std::string fault = TestFault(
                    ref, &test,
                    "le code ni d'une feuille ni d'une évaluation (P1F2_070319, P1F4x1_S070319)");
                !fault.empty())
                return Fail(ref.empty() ? "Le code d'une feuille ou d'une évaluation suit le "
                                          "nombre de questions (QF10_P1F2_070319)."
                                        : fault);
            // This can be refused only now, since it takes the reference to tell a sheet from a
            // test.
            if (rowsTyped)
                return Fail("Le nombre de lignes (L) ne se donne que pour une feuille : une "
                            "évaluation a les siennes.");
            parsed.plan.source = FlashSource::Test;
            parsed.plan.ref = test.ref;
        }
        // Built from the parsed values and not from the typed text, so every accepted spelling
        // ends in the same code.
        parsed.code = CountCode(parsed.plan.questions, parsed.plan.ref, parsed.plan.rows);
        return parsed;
    }

    bool AtOrderLetter() const {
        return at_ < text_.size() && (text_[at_] == kOrderedLetter || text_[at_] == kMixedLetter);
    }

    // Takes the longest match, so letters that begin another kind's letters cannot hide it,
    // whatever the order of the table.
    const KindInfo* LongestKindHere() const {
        const KindInfo* kind = nullptr;
        for (const KindInfo& k : Kinds()) {
            if (!k.testLetters.empty() && text_.substr(at_).starts_with(k.testLetters) &&
                (!kind || k.testLetters.size() > kind->testLetters.size()))
                kind = &k;
        }
        return kind;
    }

    // Section k from text_[at_] on: kind letters, level letter, count.
    std::optional<FlashSection> ReadSection(int k) {
        const std::string which = "Exercice " + std::to_string(k) + " : ";
        const KindInfo* kind = LongestKindHere();
        if (!kind) {
            why_ =
                FrenchTestReferenceFault({TestReferenceFault::Part::Kind, k, KindLetters()}) + ".";
            return std::nullopt;
        }
        at_ += kind->testLetters.size();
        FlashSection section{kind->kind, 0, 0};
        // Level 0 stands for no match, which requires that no entry of kLevels uses 0 as its
        // level.
        for (const LevelInfo& level : kLevels) {
            if (at_ < text_.size() && text_[at_] == level.letter)
                section.level = level.level;
        }
        if (section.level == 0) {
            why_ = FrenchTestReferenceFault(
                       {TestReferenceFault::Part::Level, k, Excerpt(text_, at_, at_ + 1)}) +
                   ".";
            return std::nullopt;
        }
        // Remembers where the count starts: an unmoved at_ tells a missing count from a typed 0,
        // and the message can quote the digits as typed, not the capped value.
        const std::size_t numbers = ++at_;
        section.count = ReadNumber(kQuestionsRange.max);
        if (at_ == numbers) {
            why_ = which +
                   "après la lettre du niveau vient le nombre de questions (P1F5), et "
                   "non " +
                   Quoted(text_, at_) + ".";
            return std::nullopt;
        }
        if (section.count < kQuestionsRange.min || section.count > kQuestionsRange.max) {
            why_ = FrenchTestReferenceFault(
                       {TestReferenceFault::Part::Questions, k, Excerpt(text_, numbers, at_)}) +
                   ".";
            return std::nullopt;
        }
        return section;
    }

    // The letters typed for a kind that is none, up to the next digit.
    std::string KindLetters() const {
        std::size_t end = at_;
        while (end < text_.size() && !IsDigit(text_[end]) && !IsSeparator(text_[end]) &&
               text_[end] != '_')
            ++end;
        // Without a level's letter after them: "Z" of "ZS4".
        if (end - at_ > 1 && IsLevelLetter(text_[end - 1]))
            --end;
        // Quotes at least one character, so a stray digit where a kind should stand is still
        // shown.
        return Excerpt(text_, at_, std::max(end, at_ + 1));
    }

    std::optional<ParsedFlashCode> ReadMix() {
        ParsedFlashCode parsed;
        for (;;) {
            SkipSeparators();
            // The order letter ends the list only after a first section, which allows the
            // underscore to be left out. A kind whose letters began with O or M could therefore
            // not be read in second place or later.
            if (at_ >= text_.size() || text_[at_] == '_' ||
                (AtOrderLetter() && !parsed.plan.sections.empty()))
                break;
            const std::optional<FlashSection> section =
                ReadSection(static_cast<int>(parsed.plan.sections.size()) + 1);
            if (!section)
                return std::nullopt;
            parsed.plan.sections.push_back(*section);
            // Checked after each section, so an overlong text stops at the first one too many.
            if (static_cast<int>(parsed.plan.sections.size()) > kMaxFlashSections)
                return Fail(MixFault(parsed.plan));
        }
        if (parsed.plan.sections.empty())
            return Fail("Après QF viennent les exercices (P1F5) ou le nombre de questions (10).");
        SkipUnderscore();
        if (!AtOrderLetter())
            return Fail("Après les exercices viennent « _ », O (dans l'ordre) ou M (mélangées) "
                        "et six chiffres, et non " +
                        Quoted(text_, at_) + ".");
        parsed.plan.shuffle = text_[at_] == kMixedLetter;
        ++at_;
        SkipSeparators();
        const std::size_t digits = at_;
        while (at_ < text_.size() && IsDigit(text_[at_]))
            ++at_;
        // The digits must be exactly six and must end the text. Blanks and hyphens are accepted
        // between the other parts, but not among the digits or after them.
        if (at_ != text_.size() || at_ - digits != 6)
            return Fail("Six chiffres suivent la lettre O ou M, et non " + Quoted(text_, digits) +
                        ".");
        // The sections were checked one by one while reading; what can still fail here is the
        // total number of questions.
        if (std::string fault = MixFault(parsed.plan); !fault.empty())
            return Fail(fault);
        parsed.digits = text_.substr(digits);
        parsed.code = MixCode(parsed.plan, parsed.digits);
        return parsed;
    }

    std::string_view text_; // in capitals, without the blanks around it
    std::size_t at_ = 0;
    std::string why_;
};

std::string Trimmed(std::string_view typed) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!typed.empty() && blank(typed.front()))
        typed.remove_prefix(1);
    while (!typed.empty() && blank(typed.back()))
        typed.remove_suffix(1);
    std::string text;
    for (const char c : typed)
        text += Upper(c);
    return text;
}

} // namespace

// `why` may be null and is written only on failure. `text` must stay alive until the reader is
// done, since the reader only looks into it.
std::optional<ParsedFlashCode> ParseFlashCode(std::string_view typed, std::string* why) {
    const std::string text = Trimmed(typed);
    FlashCodeReader reader(text);
    std::optional<ParsedFlashCode> parsed = reader.Read();
    if (!parsed && why)
        *why = reader.why();
    return parsed;
}

namespace {

// The number 0 is provisional: GenerateFlash numbers the questions once the series has its final
// order and length.
FlashQuestion QuestionOf(const TestSection& section, const Item& item) {
    return {0, section.kind, section.level, std::string(TestInstruction(section.kind)), item};
}

// The questions of a test's version, section by section, row by row.
std::vector<FlashQuestion> QuestionsOf(const TestVersion& version) {
    std::vector<FlashQuestion> questions;
    for (const VersionSection& part : version.sections) {
        for (const std::vector<Item>& row : part.items) {
            for (const Item& item : row)
                questions.push_back(QuestionOf(part.section, item));
        }
    }
    return questions;
}

// Builds a test of the fair form without the calculator from the six digits. The order letter is
// not part of that test's reference, so the O and M codes with the same sections and digits have
// the same questions in a different order.
std::vector<FlashQuestion> MixQuestions(const ParsedFlashCode& parsed, Notation notation) {
    TestPlan plan;
    plan.sections = TestSectionsOf(parsed.plan.sections);
    plan.form = TestForm::Fair;
    plan.header.calculator = false;
    plan.notation = notation;
    std::vector<FlashQuestion> questions =
        QuestionsOf(GenerateTest(plan, FairTestReference(plan.sections, false, parsed.digits)));
    if (parsed.plan.shuffle) {
        // The shuffle has its own engine, seeded by the standard code, so the order comes back the
        // same however the code was typed.
        Rng rng = Rng::ForReference(parsed.code);
        for (std::size_t i = questions.size(); i > 1; --i)
            std::swap(questions[i - 1], questions[rng.Below(static_cast<std::uint32_t>(i))]);
    }
    return questions;
}

// Generates the sheet with the plan's number of rows, because that number is part of what defines
// it; GenerateFlash then keeps only the questions asked for. The section's count of 0 is harmless,
// as QuestionOf reads just the kind and the level.
std::vector<FlashQuestion> SheetQuestions(const FlashPlan& plan, Notation notation) {
    const ParsedReference ref = *ParseReference(plan.ref);
    SheetSettings settings;
    settings.questions = plan.rows;
    settings.notation = notation;
    const Sheet sheet = GenerateSheet(ref.kind, settings, ref.ref);
    const TestSection section{ref.kind, sheet.level, 0, kOnePoint, {}};
    std::vector<FlashQuestion> questions;
    for (const std::vector<Item>& row : sheet.items) {
        for (const Item& item : row)
            questions.push_back(QuestionOf(section, item));
    }
    return questions;
}

std::vector<FlashQuestion> TestQuestions(const FlashPlan& plan, Notation notation) {
    const ParsedTestReference ref = *ParseTestReference(plan.ref);
    // Only the notation is set here; the sections come from the reference.
    TestPlan texts;
    texts.notation = notation;
    return QuestionsOf(GenerateTest(PlanOfReference(ref, texts), ref.ref));
}

std::vector<FlashQuestion> QuestionsOf(const ParsedFlashCode& parsed, Notation notation) {
    switch (parsed.plan.source) {
    case FlashSource::Mix:
        return MixQuestions(parsed, notation);
    case FlashSource::Sheet:
        return SheetQuestions(parsed.plan, notation);
    case FlashSource::Test:
        return TestQuestions(parsed.plan, notation);
    }
    return {};
}

} // namespace

// Accepts any spelling ParseFlashCode does, and returns the standard code in the series. A code
// that cannot be read throws std::invalid_argument with the reader's reason.
FlashSeries GenerateFlash(std::string_view code, Notation notation) {
    std::string why;
    const std::optional<ParsedFlashCode> parsed = ParseFlashCode(code, &why);
    if (!parsed)
        throw std::invalid_argument("'" + Excerpt(code, 0) + "' is not a series' code: " + why);
    FlashSeries series;
    series.code = parsed->code;
    series.plan = parsed->plan;
    series.notation = notation;
    series.questions = QuestionsOf(*parsed, notation);
    // A mix already has exactly the sum of its sections. A sheet or a test is cut to its first
    // questions, and one with fewer than asked gives a shorter series: 6 items for a code asking
    // 10 stay 6.
    if (parsed->plan.source != FlashSource::Mix &&
        static_cast<int>(series.questions.size()) > parsed->plan.questions)
        series.questions.resize(static_cast<std::size_t>(parsed->plan.questions));
    // Numbered after the shuffle and the cut, so the numbers run from 1 without gaps.
    for (std::size_t k = 0; k < series.questions.size(); ++k)
        series.questions[k].number = static_cast<int>(k) + 1;
    return series;
}

} // namespace vx
