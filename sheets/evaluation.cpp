#include "sheets/evaluation.h"

#include "markup/markup.h"
#include "sheets/fair.h"
#include "sheets/frame.h"
#include "toolkit/text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <unordered_set>

namespace vx {

namespace {

// The letters of an exercise kind in a test's code, from its row.
std::string_view LettersOf(Kind kind) {
    const std::string_view letters = InfoOf(kind).testLetters;
    if (letters.empty())
        throw std::invalid_argument(std::string(KindName(kind)) + " has no place in a test");
    return letters;
}

// The letter of a level in a test's code (kLevels).
char LevelLetterOf(int level) {
    return LevelInfoOf(std::clamp(level, kLevelRange.min, kLevelRange.max)).letter;
}

// The level whose letter `c` is, or nothing.
std::optional<int> LevelOfLetter(char c) {
    for (const LevelInfo& info : kLevels) {
        if (info.letter == c)
            return info.level;
    }
    return std::nullopt;
}

constexpr std::string_view kNoBreakSpace = "\xC2\xA0"; // Facile, Standard, Approfondi

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

char Upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Takes quarters, so the limit of two points is 8: 7 quarters print as "1,75 point" and 8 as "2
// points".
std::string Plural(int quarters) {
    // French keeps "point" singular below two.
    return quarters < 8 ? " point" : " points";
}

// Returns the first fault found, or an empty string. `k` is the number shown to the user, from 1.
// The messages spell their bounds out in words, so they must be changed along with the range
// constants.
std::string SectionFault(const TestSection& s, int k) {
    const std::string which = "Exercice " + std::to_string(k) + " : ";
    if (!IsExercise(s.kind))
        return which + "la table des nombres premiers n'a pas de questions à noter.";
    if (s.level < kLevelRange.min || s.level > kLevelRange.max)
        return which + "le niveau est Facile, Standard ou Approfondi.";
    if (s.questions < kQuestionsRange.min || s.questions > kQuestionsRange.max)
        return which + "de 1 à 40 questions.";
    if (s.quarters < kQuartersRange.min || s.quarters > kQuartersRange.max)
        return which + "de 0,25 à 10 points par question, par quarts de point.";
    return {};
}

// The part of the plan check that needs no header or layout. TestPlanFault, DrawTestReferences and
// ParseTestReference share it, so a code is accepted by the same limits as the sections of a plan.
std::string SectionsFault(std::span<const TestSection> sections) {
    if (sections.empty())
        return "Une évaluation a au moins un exercice.";
    if (static_cast<int>(sections.size()) > kMaxSections)
        return "Une évaluation a au plus " + std::to_string(kMaxSections) + " exercices.";
    for (std::size_t k = 0; k < sections.size(); ++k) {
        std::string fault = SectionFault(sections[k], static_cast<int>(k) + 1);
        if (!fault.empty())
            return fault;
    }
    return {};
}

// Three draws of two digits each, leading zeros kept: draws of 7, 3 and 19 give "070319". The
// number and order of the draws decide what every later draw from the same generator gives, so
// changing them changes the rows behind existing codes.
std::string SixDigits(Rng& rng) {
    std::string digits;
    for (int i = 0; i < 3; ++i) {
        const auto pair = rng.Below(100);
        digits += static_cast<char>('0' + pair / 10);
        digits += static_cast<char>('0' + pair % 10);
    }
    return digits;
}

// The rows of one section, drawn as the first rows of the sheet its code
// names, appended to both texts in the settings' notation.
Sheet SectionRows(const TestSection& section, std::string_view digits, int index,
                  const SheetSettings& settings) {
    const std::string sheetRef = SectionSheetReference(section, digits, index);
    Rng rng = Rng::ForReference(sheetRef);
    // Shared by all the rows of the section and handed to each draw along with the generator, so
    // the rows must be drawn in order, from the first. Each section starts with a fresh one.
    UsedItems used;
    const RowDrawer drawRow = InfoOf(section.kind).drawRow;
    Sheet rows;
    // The drawing takes only the generator, the used items and the level; the settings reach
    // AppendRow alone. That is why ItemsKey can draw with a bare layout and still compare the
    // items GenerateTest will print.
    for (int q = 1; q <= settings.questions; ++q)
        AppendRow(rows, q, drawRow(rng, used, section.level), settings);
    return rows;
}

// The letter of the second form's codes before the digits.
char CalculatorLetter(bool calculator) {
    return calculator ? 'C' : 'S';
}

// The rows of a section of the second form: its calculations drawn by
// classes from an engine of its own, seeded from the test's letter and
// digits, the section's place, kind and level -- so that a section keeps its
// items when another section of the test changes.
std::vector<RowBodies> FairSectionRows(const TestSection& section, bool calculator,
                                       std::string_view digits, int index) {
    std::string seed = "T";
    seed += CalculatorLetter(calculator);
    seed += digits;
    seed += '/';
    seed += std::to_string(index);
    Rng placeRng = Rng::ForReference(seed);
    const std::string sectionRef = FairReferencePrefix(section.kind, section.level) +
                                   SixDigits(placeRng) + CalculatorLetter(calculator);
    Rng rng = Rng::ForReference(sectionRef);
    return DrawFairRows(section.kind, rng, section.level, calculator, section.questions);
}

// The rows of a section as made for a copy, in the settings' notation: the
// first `rows` of them (all of them for a copy that is not adapted).
Sheet AppendRows(const std::vector<RowBodies>& bodies, int rows, const SheetSettings& base) {
    SheetSettings settings = base;
    settings.questions = rows;
    Sheet sheet;
    for (int q = 1; q <= rows && q <= static_cast<int>(bodies.size()); ++q)
        AppendRow(sheet, q, bodies[static_cast<std::size_t>(q - 1)], settings);
    return sheet;
}

// Every item of a version in point notation, one text: versions of a set
// are told apart by it.
std::string ItemsKey(std::span<const TestSection> sections, TestForm form, bool calculator,
                     std::string_view digits) {
    std::string key;
    for (std::size_t k = 0; k < sections.size(); ++k) {
        SheetSettings settings;
        settings.questions = sections[k].questions;
        settings.spacing = 0;
        settings.separator = 0;
        const Sheet rows =
            form == TestForm::Fair
                ? AppendRows(FairSectionRows(sections[k], calculator, digits, static_cast<int>(k)),
                             RowsOf(sections[k], form), settings)
                : SectionRows(sections[k], digits, static_cast<int>(k), settings);
        for (const auto& row : rows.items) {
            for (const Item& item : row) {
                key += item.q;
                key += '\x1f';
            }
        }
        key += '\x1e';
    }
    return key;
}

// Continuation bytes have the form 10xxxxxx. ParseClassList also uses this to count characters, by
// leaving such bytes out.
bool IsUtf8Continuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

} // namespace

namespace {

// The first section without a quarter of a point (from 1), or 0.
int StarvedSection(const TestPlan& plan) {
    const std::vector<int> quarters = SectionQuarters(plan);
    const auto none = std::find(quarters.begin(), quarters.end(), 0);
    return none == quarters.end() ? 0 : static_cast<int>(none - quarters.begin()) + 1;
}

std::string ShortfallFault(int scale, const ScaleShortfall& shortfall) {
    const std::string head = "Ramenée sur " + std::to_string(scale) +
                             ", la note ne donne aucun point à l'exercice " +
                             std::to_string(shortfall.section);
    if (shortfall.leastScale > 0)
        return head + " : il faudrait la ramener sur " + std::to_string(shortfall.leastScale) +
               " au moins, ou donner plus de points à cet exercice.";
    return head + " : donnez plus de points à cet exercice, ou gardez la somme des points.";
}

} // namespace

std::optional<ScaleShortfall> SectionWithoutPoints(const TestPlan& plan) {
    // The second form gives every calculation a quarter at least, or says
    // why it cannot (ItemQuartersFault).
    if (plan.header.scale <= 0 || plan.form == TestForm::Fair)
        return std::nullopt;
    const int section = StarvedSection(plan);
    if (section == 0)
        return std::nullopt;
    // Largest remainders may give a section its quarter at one total and
    // not at the next: the least total is the one from which all do.
    ScaleShortfall shortfall{section, 0};
    TestPlan scaled = plan;
    for (int total = kScaleRange.max; total >= kScaleRange.min; --total) {
        scaled.header.scale = total;
        if (StarvedSection(scaled) != 0)
            break;
        shortfall.leastScale = total;
    }
    return shortfall;
}

std::string TestPlanFault(const TestPlan& plan) {
    std::string fault = SectionsFault(plan.sections);
    if (!fault.empty())
        return fault;
    if (plan.header.scale != 0 &&
        (plan.header.scale < kScaleRange.min || plan.header.scale > kScaleRange.max))
        return "La note se ramène sur 1 à 100 points.";
    if (const std::optional<ScaleShortfall> shortfall = SectionWithoutPoints(plan))
        return ShortfallFault(plan.header.scale, *shortfall);
    if (std::string quarters = ItemQuartersFault(plan); !quarters.empty())
        return quarters;
    if (plan.spacing < kSpacingRange.min || plan.spacing > kSpacingRange.max)
        return "De 0 à 5 lignes vides après chaque question.";
    if (plan.separator < kSeparatorRange.min || plan.separator > kSeparatorRange.max)
        return "De 0 à 200 tirets dans la ligne entre les questions.";
    return {};
}

std::vector<int> SectionQuarters(const TestPlan& plan) {
    if (plan.form == TestForm::Fair) {
        const std::vector<int> each = ItemQuarters(plan);
        if (each.size() == plan.sections.size()) {
            std::vector<int> quarters;
            for (std::size_t k = 0; k < each.size(); ++k)
                quarters.push_back(each[k] * plan.sections[k].questions);
            return quarters;
        }
    }
    std::vector<int> raw;
    std::int64_t sum = 0;
    for (const TestSection& s : plan.sections) {
        raw.push_back(s.quarters * s.questions);
        sum += raw.back();
    }
    if (plan.header.scale <= 0 || sum <= 0)
        return raw;
    const std::int64_t target = static_cast<std::int64_t>(plan.header.scale) * 4;
    std::vector<int> scaled(raw.size());
    std::vector<std::int64_t> remainders(raw.size());
    std::int64_t given = 0;
    for (std::size_t k = 0; k < raw.size(); ++k) {
        const std::int64_t share = raw[k] * target;
        scaled[k] = static_cast<int>(share / sum);
        remainders[k] = share % sum;
        given += scaled[k];
    }
    // The quarters left go to the largest remainders, the earlier section
    // first among equals.
    std::vector<std::size_t> order(raw.size());
    for (std::size_t k = 0; k < order.size(); ++k)
        order[k] = k;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return remainders[a] > remainders[b]; });
    for (std::size_t i = 0; given < target && i < order.size(); ++i, ++given)
        ++scaled[order[i]];
    return scaled;
}

int TotalQuarters(const TestPlan& plan) {
    int total = 0;
    for (const int q : SectionQuarters(plan))
        total += q;
    return total;
}

// The remainder picks the decimals, so nothing is rounded: 10 quarters are 2 with remainder 2,
// written "2.5" or "2,5". Whole points get no decimals. TestReference relies on this exact form
// with the point.
std::string PointsText(int quarters, Notation notation) {
    std::string text = std::to_string(quarters / 4);
    static constexpr std::array<std::string_view, 4> kFractions = {"", "25", "5", "75"};
    if (quarters % 4 != 0) {
        text += notation == Notation::French ? ',' : '.';
        text += kFractions[static_cast<std::size_t>(quarters % 4)];
    }
    return text;
}

// Rounds to hundredths first and then works on integers: 1/3 gives 33 and "0.33", 0.5 gives 50 and
// "0.5" with its last zero dropped, 0.05 gives 5 and "0.05".
std::string PointsText(double points, Notation notation) {
    const long long hundredths = std::llround(points * 100);
    std::string text = std::to_string(hundredths / 100);
    int rest = static_cast<int>(hundredths % 100);
    if (rest != 0) {
        text += notation == Notation::French ? ',' : '.';
        text += static_cast<char>('0' + rest / 10);
        if (rest % 10 != 0)
            text += static_cast<char>('0' + rest % 10);
    }
    return text;
}

std::string TestReference(std::span<const TestSection> sections, std::string_view digits) {
    std::string ref;
    for (const TestSection& s : sections) {
        ref += LettersOf(s.kind);
        ref += LevelLetterOf(s.level);
        ref += std::to_string(s.questions);
        ref += 'x';
        ref += PointsText(s.quarters, Notation::Point);
    }
    ref += '_';
    ref += digits;
    return ref;
}

// Checks no ranges and does not compare with codes drawn before; for a set of distinct versions
// use DrawTestReferences.
std::string DrawTestReference(std::span<const TestSection> sections, Rng& session) {
    return TestReference(sections, SixDigits(session));
}

namespace {

std::vector<std::string> DrawVersions(std::span<const TestSection> sections, TestForm form,
                                      bool calculator, int count, Rng& session) {
    if (const std::string fault = SectionsFault(sections); !fault.empty())
        throw std::invalid_argument(fault);
    if (count < kVersionsRange.min || count > kVersionsRange.max)
        throw std::invalid_argument("versions: 1 to 500");
    std::vector<std::string> refs;
    std::unordered_set<std::string> codes;
    std::unordered_set<std::string> items;
    // A test of one short section may have fewer different versions than
    // pupils; past this many draws, versions whose items repeat an earlier
    // one's are taken rather than searching for ever.
    const int patience = 100 * count + 1000;
    for (int tries = 0; static_cast<int>(refs.size()) < count; ++tries) {
        const std::string digits = SixDigits(session);
        if (!codes.insert(digits).second)
            continue;
        if (!items.insert(ItemsKey(sections, form, calculator, digits)).second && tries < patience)
            continue;
        refs.push_back(form == TestForm::Fair ? FairTestReference(sections, calculator, digits)
                                              : TestReference(sections, digits));
    }
    return refs;
}

} // namespace

std::vector<std::string> DrawTestReferences(std::span<const TestSection> sections, int count,
                                            Rng& session) {
    return DrawVersions(sections, TestForm::Rows, false, count, session);
}

namespace {

// The largest total, in quarters, a test may be scaled to.
constexpr int kMostScaledQuarters = kScaleRange.max * 4;

// The calculations of a test by their points before scaling: those worth
// the same are worth the same after it, whatever their section.
struct PointGroup {
    int quarters = 0;     // each, unscaled
    int calculations = 0; // of every section of those points
};

std::vector<PointGroup> PointGroups(std::span<const TestSection> sections) {
    std::vector<PointGroup> groups;
    for (const TestSection& s : sections) {
        auto group = std::find_if(groups.begin(), groups.end(),
                                  [&](const PointGroup& g) { return g.quarters == s.quarters; });
        if (group == groups.end())
            groups.push_back({s.quarters, std::max(1, s.questions)});
        else
            group->calculations += std::max(1, s.questions);
    }
    return groups;
}

// Which totals up to kMostScaledQuarters the groups can share, each
// calculation worth a whole number of quarters (one at least):
// reachable[t] for t quarters.
std::vector<bool> ReachableTotals(std::span<const PointGroup> groups) {
    std::vector<bool> reachable(kMostScaledQuarters + 1, false);
    reachable[0] = true;
    for (const PointGroup& g : groups) {
        std::vector<bool> next(reachable.size(), false);
        for (int t = 0; t <= kMostScaledQuarters; ++t) {
            if (!reachable[static_cast<std::size_t>(t)])
                continue;
            for (int u = t + g.calculations; u <= kMostScaledQuarters; u += g.calculations)
                next[static_cast<std::size_t>(u)] = true;
        }
        reachable = std::move(next);
    }
    return reachable;
}

int CalculationCount(std::span<const TestSection> sections) {
    int n = 0;
    for (const TestSection& s : sections)
        n += s.questions;
    return n;
}

} // namespace

std::vector<int> ItemQuarters(const TestPlan& plan) {
    std::vector<int> own;
    for (const TestSection& s : plan.sections)
        own.push_back(s.quarters);
    if (plan.header.scale <= 0 || plan.sections.empty())
        return own;
    const std::vector<PointGroup> groups = PointGroups(plan.sections);
    const std::int64_t target = static_cast<std::int64_t>(plan.header.scale) * 4;
    if (target > kMostScaledQuarters || !ReachableTotals(groups)[static_cast<std::size_t>(target)])
        return {};
    // Whole quarters p_g for each calculation of group g, adding up to the
    // target, as near as can be to the group's share: the least sum of
    // n_g (p_g W - q_g T)^2 (W the unscaled total, T the target), found over
    // the totals reached group by group. Integers only, so that every
    // machine makes the same choice; ties go to the smaller points first.
    std::int64_t unscaled = 0;
    for (const PointGroup& g : groups)
        unscaled += static_cast<std::int64_t>(g.calculations) * g.quarters;
    constexpr std::int64_t kNone = std::numeric_limits<std::int64_t>::max();
    const std::size_t width = static_cast<std::size_t>(target) + 1;
    std::vector<std::int64_t> cost(width, kNone);
    cost[0] = 0;
    std::vector<std::vector<int>> chosen(groups.size(), std::vector<int>(width, 0));
    for (std::size_t g = 0; g < groups.size(); ++g) {
        const std::int64_t n = groups[g].calculations;
        const std::int64_t q = groups[g].quarters;
        std::vector<std::int64_t> next(width, kNone);
        for (std::int64_t t = 0; t < static_cast<std::int64_t>(width); ++t) {
            if (cost[static_cast<std::size_t>(t)] == kNone)
                continue;
            for (std::int64_t p = 1; t + n * p <= target; ++p) {
                const std::int64_t gap = p * unscaled - q * target;
                const std::int64_t c = cost[static_cast<std::size_t>(t)] + n * gap * gap;
                const auto u = static_cast<std::size_t>(t + n * p);
                if (c < next[u]) {
                    next[u] = c;
                    chosen[g][u] = static_cast<int>(p);
                }
            }
        }
        cost = std::move(next);
    }
    std::vector<int> points(groups.size(), 0);
    std::int64_t t = target;
    for (std::size_t g = groups.size(); g-- > 0;) {
        points[g] = chosen[g][static_cast<std::size_t>(t)];
        t -= static_cast<std::int64_t>(groups[g].calculations) * points[g];
    }
    std::vector<int> each;
    for (const TestSection& s : plan.sections) {
        for (std::size_t g = 0; g < groups.size(); ++g) {
            if (groups[g].quarters == s.quarters)
                each.push_back(points[g]);
        }
    }
    return each;
}

std::string ItemQuartersFault(const TestPlan& plan) {
    if (plan.form != TestForm::Fair || plan.header.scale <= 0 || plan.sections.empty() ||
        !ItemQuarters(plan).empty())
        return {};
    const std::vector<PointGroup> groups = PointGroups(plan.sections);
    const std::vector<bool> reachable = ReachableTotals(groups);
    const int scale = plan.header.scale;
    int below = 0;
    int above = 0;
    for (int s = scale - 1; s >= kScaleRange.min && below == 0; --s) {
        if (reachable[static_cast<std::size_t>(s) * 4])
            below = s;
    }
    for (int s = scale + 1; s <= kScaleRange.max && above == 0; ++s) {
        if (reachable[static_cast<std::size_t>(s) * 4])
            above = s;
    }
    const int n = CalculationCount(plan.sections);
    std::string text = "Sur " + std::to_string(scale) + ", les " + std::to_string(n) +
                       " calculs ne se notent pas en quarts de point (chacun au moins 0,25, "
                       "les mêmes points pour les calculs qui valaient autant)";
    if (below == 0 && above == 0)
        return text + " : gardez la somme des points, ou changez le nombre de calculs.";
    text += " : notez sur ";
    if (below != 0 && above != 0)
        text += std::to_string(below) + " ou " + std::to_string(above);
    else
        text += std::to_string(below != 0 ? below : above);
    return text + ", ou changez le nombre de calculs.";
}

int RowsOf(const TestSection& section, TestForm form) {
    if (form == TestForm::Rows)
        return section.questions;
    const int width = InfoOf(section.kind).rowItems;
    return (section.questions + width - 1) / width;
}

std::vector<std::string> DrawTestReferences(const TestPlan& plan, int count, Rng& session) {
    return DrawVersions(plan.sections, plan.form, plan.header.calculator, count, session);
}

std::string FairTestReference(std::span<const TestSection> sections, bool calculator,
                              std::string_view digits) {
    return TestReference(sections,
                         std::string(1, CalculatorLetter(calculator)) + std::string(digits));
}

namespace {

using Part = TestReferenceFault::Part;

// At most this many characters of a part are quoted: a pasted page stays a
// few words in a message.
constexpr std::size_t kQuotedCharacters = 12;

// text[from, to) as a message quotes it: whole characters, at most
// kQuotedCharacters of them and then "…".
std::string Excerpt(std::string_view text, std::size_t from, std::size_t to) {
    to = std::min(to, text.size());
    std::size_t end = from;
    std::size_t characters = 0;
    while (end < to && characters < kQuotedCharacters) {
        ++end;
        while (end < text.size() && IsUtf8Continuation(static_cast<unsigned char>(text[end])))
            ++end;
        ++characters;
    }
    std::string excerpt(text.substr(from, end - from));
    if (end < to)
        excerpt += "…";
    return excerpt;
}

std::size_t DigitsEnd(std::string_view text, std::size_t i) {
    while (i < text.size() && IsDigit(text[i]))
        ++i;
    return i;
}

bool IsAlphanumeric(char c) {
    return IsDigit(c) || (c >= 'A' && c <= 'Z');
}

// Whether the text holds a section's "QUESTIONSxPOINTS" ("4X1"), as no
// sheet's code does: only then is a fault in it told part by part, not as
// a text that is no code.
bool LooksLikeSections(std::string_view text) {
    for (std::size_t i = 1; i + 1 < text.size(); ++i) {
        if (text[i] == 'X' && IsDigit(text[i - 1]) && IsDigit(text[i + 1]))
            return true;
    }
    return false;
}

// Whether the second form's letter ("S" or "C", which no kind's letters
// start with) stands at text[i], digits after it.
bool StartsDigits(std::string_view text, std::size_t i) {
    return i + 1 < text.size() &&
           (text[i] == CalculatorLetter(false) || text[i] == CalculatorLetter(true)) &&
           (IsDigit(text[i + 1]) || text[i + 1] == ' ' || text[i + 1] == '-');
}

const KindInfo* LongestKindAt(std::string_view text, std::size_t i) {
    const KindInfo* kind = nullptr;
    for (const KindInfo& k : Kinds()) {
        if (!k.testLetters.empty() && text.compare(i, k.testLetters.size(), k.testLetters) == 0 &&
            (!kind || k.testLetters.size() > kind->testLetters.size()))
            kind = &k;
    }
    return kind;
}

// The letters typed for a kind that is none: up to its questions, without
// a level's letter ("Z" of "ZS4X1", "P3" of "P3A2X1").
std::string UnknownKind(std::string_view text, std::size_t i) {
    std::size_t end = i;
    while (end < text.size() && IsAlphanumeric(text[end])) {
        const std::size_t digits = DigitsEnd(text, end);
        if (digits > end && digits < text.size() && text[digits] == 'X')
            break;
        ++end;
    }
    if (end - i > 1 && LevelOfLetter(text[end - 1]))
        --end;
    return Excerpt(text, i, std::max(end, i + 1));
}

// Points per question from text[i] on, in quarters ("1", "2.5", "0,25",
// "1.50"), or 0 when they are not whole quarters; i moves past them.
int ReadQuarters(std::string_view text, std::size_t& i) {
    const std::size_t start = i;
    i = DigitsEnd(text, i);
    const bool whole = i - start <= 2;
    int quarters = whole ? std::stoi(std::string(text.substr(start, i - start))) * 4 : 0;
    if (i + 1 < text.size() && (text[i] == '.' || text[i] == ',') && IsDigit(text[i + 1])) {
        ++i;
        const std::size_t fractionStart = i;
        while (i < text.size() && IsDigit(text[i]) && i - fractionStart < 3)
            ++i;
        std::string fraction(text.substr(fractionStart, i - fractionStart));
        while (fraction.size() > 1 && fraction.back() == '0')
            fraction.pop_back();
        static constexpr std::array<std::string_view, 4> kQuarters = {"0", "25", "5", "75"};
        const auto* q = std::find(kQuarters.begin(), kQuarters.end(), fraction);
        if (q == kQuarters.end())
            return 0;
        quarters += static_cast<int>(q - kQuarters.begin());
    }
    return whole ? quarters : 0;
}

// Section k of a code from text[i] on: its kind's letters, its level's
// letter, "QUESTIONSxPOINTS"; i moves past it. On the first part that is
// wrong, nothing, and `fault` says which.
std::optional<TestSection> ReadSection(std::string_view text, std::size_t& i, int k,
                                       TestReferenceFault* fault) {
    const auto fail = [&](Part part, std::size_t from, std::size_t to) {
        *fault = {part, k, part == Part::Kind ? UnknownKind(text, from) : Excerpt(text, from, to)};
        return std::nullopt;
    };
    const KindInfo* kind = LongestKindAt(text, i);
    if (!kind)
        return fail(Part::Kind, i, i);
    i += kind->testLetters.size();
    TestSection section;
    section.kind = kind->kind;
    const std::optional<int> level = i < text.size() ? LevelOfLetter(text[i]) : std::nullopt;
    if (!level)
        return fail(Part::Level, i, i + 1);
    section.level = *level;
    const std::size_t numbers = ++i;
    i = DigitsEnd(text, i);
    if (i == numbers || i >= text.size() || text[i] != 'X')
        return fail(Part::Shape, numbers, i + 1);
    section.questions =
        i - numbers > 2 ? 0 : std::stoi(std::string(text.substr(numbers, i - numbers)));
    if (section.questions < kQuestionsRange.min || section.questions > kQuestionsRange.max)
        return fail(Part::Questions, numbers, i);
    const std::size_t points = ++i;
    if (DigitsEnd(text, i) == i)
        return fail(Part::Shape, numbers, i + 1);
    section.quarters = ReadQuarters(text, i);
    if (section.quarters < kQuartersRange.min || section.quarters > kQuartersRange.max)
        return fail(Part::Points, points, i);
    return section;
}

// Reads a code as ParseTestReference takes it, text in capitals: its
// sections one after the other, then "_" and six digits. On the first part
// that is wrong, in the order they are typed, nothing, and `fault` says
// which.
std::optional<ParsedTestReference> ReadTestReference(std::string_view text,
                                                     TestReferenceFault* fault) {
    std::size_t i = 0;
    const auto skipSeparators = [&] {
        while (i < text.size() && (text[i] == ' ' || text[i] == '-' || text[i] == '\t'))
            ++i;
    };
    ParsedTestReference parsed;
    for (;;) {
        skipSeparators();
        if (i >= text.size() || text[i] == '_' || IsDigit(text[i]) || StartsDigits(text, i))
            break;
        const std::optional<TestSection> section =
            ReadSection(text, i, static_cast<int>(parsed.sections.size()) + 1, fault);
        if (!section)
            return std::nullopt;
        parsed.sections.push_back(*section);
        if (static_cast<int>(parsed.sections.size()) > kMaxSections) {
            *fault = {Part::Sections, 0, {}};
            return std::nullopt;
        }
    }
    // Digits alone are a sheet's code without its prefix, or nothing.
    if (parsed.sections.empty()) {
        *fault = {};
        return std::nullopt;
    }
    if (i < text.size() && text[i] == '_')
        ++i;
    skipSeparators();
    // The second form's letter: the calculator forbidden or allowed.
    if (StartsDigits(text, i)) {
        parsed.form = TestForm::Fair;
        parsed.calculator = text[i] == CalculatorLetter(true);
        ++i;
        skipSeparators();
    }
    if (text.size() - i != 6 || DigitsEnd(text, i) != text.size()) {
        *fault = {Part::Digits, 0, Excerpt(text, i, text.size())};
        return std::nullopt;
    }
    parsed.digits = std::string(text.substr(i));
    parsed.ref = parsed.form == TestForm::Fair
                     ? FairTestReference(parsed.sections, parsed.calculator, parsed.digits)
                     : TestReference(parsed.sections, parsed.digits);
    return parsed;
}

} // namespace

std::optional<ParsedTestReference> ParseTestReference(std::string_view code,
                                                      TestReferenceFault* fault) {
    while (!code.empty() && (code.back() == ' ' || code.back() == '\t'))
        code.remove_suffix(1);
    std::string text;
    for (const char c : code)
        text += Upper(c);
    TestReferenceFault found;
    std::optional<ParsedTestReference> parsed = ReadTestReference(text, &found);
    if (!parsed && fault)
        *fault = LooksLikeSections(text) ? found : TestReferenceFault{};
    return parsed;
}

namespace {

// What each part of a code that is wrong is said to be, in the command
// line's English and the window's French: "{k}" the section, "{t}" the part
// as typed, "{got}" it quoted or "nothing", "{kinds}" the kinds' letters,
// the others the ranges.
struct FaultWords {
    Part part;
    std::string_view english;
    std::string_view french;
};
constexpr std::array<FaultWords, 7> kFaultWords = {{
    {Part::Kind, "section {k}: no kind is written {got}; the kinds are {kinds}",
     "Exercice {k} : aucun type d'exercice ne s'écrit {got} ; les types sont {kinds}"},
    {Part::Level, "section {k}: the level is {levels}, got {got}",
     "Exercice {k} : le niveau s'écrit {levels}, et non {got}"},
    {Part::Shape,
     "section {k}: expected QUESTIONSxPOINTS after the level's letter (10x1), got {got}",
     "Exercice {k} : après la lettre du niveau viennent les questions, « x » et les points (10x1), "
     "et non {got}"},
    {Part::Questions, "section {k}: {t} questions, {qmin} to {qmax}",
     "Exercice {k} : {t} questions, de {qmin} à {qmax}"},
    {Part::Points, "section {k}: {t} points per question, {pmin} to {pmax} in quarters of a point",
     "Exercice {k} : {t} points par question, de {pmin} à {pmax} par quarts de point"},
    {Part::Sections, "at most {most} sections", "Une évaluation a au plus {most} exercices"},
    {Part::Digits, "expected six digits after the sections (S or C before them), got {got}",
     "Six chiffres suivent les exercices (précédés de S ou C), et non {got}"},
}};

void ReplaceAll(std::string& text, std::string_view key, std::string_view value) {
    for (std::size_t at = text.find(key); at != std::string::npos;
         at = text.find(key, at + value.size()))
        text.replace(at, key.size(), value);
}

// "A, B and C".
std::string Listed(const std::vector<std::string>& items, std::string_view conjunction) {
    std::string list;
    for (std::size_t k = 0; k < items.size(); ++k) {
        if (k > 0)
            list += k + 1 == items.size() ? " " + std::string(conjunction) + " " : ", ";
        list += items[k];
    }
    return list;
}

std::string KindLettersList(std::string_view conjunction) {
    std::vector<std::string> letters;
    for (const KindInfo& k : Kinds()) {
        if (!k.testLetters.empty())
            letters.emplace_back(k.testLetters);
    }
    return Listed(letters, conjunction);
}

// "F (Facile), S (Standard) or A (Approfondi)".
std::string LevelLettersList(std::string_view conjunction) {
    std::vector<std::string> levels;
    for (int level = kLevelRange.min; level <= kLevelRange.max; ++level) {
        levels.push_back(std::string(1, LevelLetterOf(level)) + " (" +
                         std::string(LevelName(level)) + ")");
    }
    return Listed(levels, conjunction);
}

std::string FaultText(const TestReferenceFault& fault, bool french) {
    for (const FaultWords& words : kFaultWords) {
        if (words.part != fault.part)
            continue;
        std::string text(french ? words.french : words.english);
        const std::string got = fault.typed.empty() ? (french ? "rien" : "nothing")
                                : french            ? "« " + fault.typed + " »"
                                                    : "'" + fault.typed + "'";
        ReplaceAll(text, "{k}", std::to_string(fault.section));
        ReplaceAll(text, "{t}", fault.typed);
        ReplaceAll(text, "{got}", got);
        ReplaceAll(text, "{kinds}", KindLettersList(french ? "et" : "and"));
        ReplaceAll(text, "{levels}", LevelLettersList(french ? "ou" : "or"));
        const Notation notation = french ? Notation::French : Notation::Point;
        ReplaceAll(text, "{qmin}", std::to_string(kQuestionsRange.min));
        ReplaceAll(text, "{qmax}", std::to_string(kQuestionsRange.max));
        ReplaceAll(text, "{pmin}", PointsText(kQuartersRange.min, notation));
        ReplaceAll(text, "{pmax}", PointsText(kQuartersRange.max, notation));
        ReplaceAll(text, "{most}", std::to_string(kMaxSections));
        return text;
    }
    return {};
}

} // namespace

std::string EnglishTestReferenceFault(const TestReferenceFault& fault) {
    return FaultText(fault, false);
}

std::string FrenchTestReferenceFault(const TestReferenceFault& fault) {
    return FaultText(fault, true);
}

TestPlan PlanOfReference(const ParsedTestReference& parsed, const TestPlan& texts) {
    TestPlan plan = texts;
    plan.sections = parsed.sections;
    plan.form = parsed.form;
    if (parsed.form == TestForm::Fair)
        plan.header.calculator = parsed.calculator;
    for (std::size_t k = 0; k < plan.sections.size() && k < texts.sections.size(); ++k)
        plan.sections[k].instruction = texts.sections[k].instruction;
    return plan;
}

// For digits 070319 and the first section the seed is "T070319/0". The place is in the seed so
// that two sections of the same kind and level draw from different ones. The seed's form is part
// of what a code means: changing it changes the items of existing codes.
std::string SectionSheetReference(const TestSection& section, std::string_view digits, int index) {
    std::string seed = "T";
    seed += digits;
    seed += '/';
    seed += std::to_string(index);
    Rng rng = Rng::ForReference(seed);
    return ReferencePrefix(section.kind, section.level) + SixDigits(rng);
}

namespace {

// The rows a copy keeps of a section's `rows`: `percent` of them, rounded
// up, one at least.
int KeptRows(int rows, int percent) {
    return std::clamp((rows * percent + 99) / 100, 1, rows);
}

} // namespace

TestVersion GenerateTest(const TestPlan& plan, std::string_view ref, std::string_view name,
                         const TestAdaptation& adaptation) {
    const std::optional<ParsedTestReference> parsed = ParseTestReference(ref);
    if (!parsed || parsed->ref != ref)
        throw std::invalid_argument("'" + std::string(ref) + "' is not a test's code");
    if (parsed->sections.size() != plan.sections.size() ||
        !std::equal(parsed->sections.begin(), parsed->sections.end(), plan.sections.begin(),
                    [](const TestSection& a, const TestSection& b) { return a.SameItemsAs(b); }))
        throw std::invalid_argument("the code '" + std::string(ref) +
                                    "' is of other sections than the test's");

    if (adaptation.percent < kAdaptedPercentRange.min || adaptation.percent > 100)
        throw std::invalid_argument("a copy keeps 25 to 100 percent of its items");

    // The code says how its items are drawn, and in the second form whether
    // the calculator is allowed: the copy says what its items allow.
    TestPlan drawn = plan;
    drawn.form = parsed->form;
    if (parsed->form == TestForm::Fair)
        drawn.header.calculator = parsed->calculator;
    if (const std::string fault = TestPlanFault(drawn); !fault.empty())
        throw std::invalid_argument(fault);

    TestVersion version;
    version.ref = std::string(ref);
    version.name = std::string(name);
    version.notation = plan.notation;
    version.adaptation = adaptation;
    const std::vector<int> fullQuarters = SectionQuarters(drawn);
    const std::vector<int> itemQuarters =
        drawn.form == TestForm::Fair ? ItemQuarters(drawn) : std::vector<int>{};
    // The rows each section keeps on this copy, and their points.
    std::vector<int> keptRows;
    std::vector<int> quarters;
    for (std::size_t k = 0; k < drawn.sections.size(); ++k) {
        const TestSection& section = drawn.sections[k];
        const int rows = RowsOf(section, drawn.form);
        const int kept = KeptRows(rows, adaptation.percent);
        keptRows.push_back(kept);
        if (kept == rows) {
            quarters.push_back(fullQuarters[k]);
        } else if (drawn.form == TestForm::Fair) {
            const int width = InfoOf(section.kind).rowItems;
            quarters.push_back(std::min(section.questions, kept * width) * itemQuarters[k]);
        } else {
            // The section's points in proportion, to the nearest quarter.
            quarters.push_back((2 * fullQuarters[k] * kept + rows) / (2 * rows));
        }
        version.totalQuarters += quarters.back();
    }

    const TestHeader& h = drawn.header;
    const std::string title = EscapeMarkupText(h.title);
    std::string info;
    const auto field = [&](std::string_view label, const std::string& value) {
        if (value.empty())
            return;
        info += label;
        info += EscapeMarkupText(value);
        info += "     ";
    };
    field("Classe : ", h.className);
    field("Date : ", h.date);
    field("Durée : ", h.duration);
    info += h.calculator ? "Calculatrice autorisée" : "Calculatrice interdite";
    info += "<br>";
    std::string nameLine = "Nom : ";
    if (name.empty())
        nameLine += "                            Prénom :                              ";
    else
        nameLine += EscapeMarkupText(name);
    // The mark, its room and the total hold together with no-break blanks:
    // at large print the line wraps before "Note", never between "/" and
    // the total.
    std::string room;
    for (int i = 0; i < 12; ++i)
        room += kNoBreakSpace;
    nameLine += "     Note" + std::string(kNoBreakSpace) + ":" + room + "/" +
                std::string(kNoBreakSpace) + PointsText(version.totalQuarters, plan.notation);
    nameLine += "<br>";

    version.question =
        "<te=24>" + version.ref + " - <b><u>" + title + "</u></b><br>" + info + nameLine;
    version.correction =
        "<te=24>" + version.ref + " - Corrigé - <b><u>" + title + "</u></b><br>" + info + nameLine;

    for (std::size_t k = 0; k < drawn.sections.size(); ++k) {
        const TestSection& section = drawn.sections[k];
        VersionSection part;
        part.section = section;
        part.instruction = section.instruction.empty() ? std::string(TestInstruction(section.kind))
                                                       : section.instruction;
        part.quarters = quarters[k];
        if (drawn.form == TestForm::Fair)
            part.itemQuarters = itemQuarters[k];
        SheetSettings settings;
        settings.questions = keptRows[k];
        settings.spacing = plan.spacing;
        settings.separator = plan.separator;
        settings.notation = plan.notation;
        Sheet rows = drawn.form == TestForm::Fair
                         ? AppendRows(FairSectionRows(section, drawn.header.calculator,
                                                      parsed->digits, static_cast<int>(k)),
                                      keptRows[k], settings)
                         : SectionRows(section, parsed->digits, static_cast<int>(k), settings);
        part.items = std::move(rows.items);

        const std::string opening =
            "<te=24><arial><ce=noir><br><b>Exercice " + std::to_string(k + 1) + " (" +
            PointsText(part.quarters, plan.notation) + Plural(part.quarters) + ")</b><br>" +
            EscapeMarkupText(part.instruction) + std::string(InfoOf(section.kind).header.bodyStart);
        version.question += opening + rows.question;
        version.correction += opening + rows.correction;
        version.sections.push_back(std::move(part));
    }
    return version;
}

std::string TestBundleName(const std::vector<TestVersion>& versions) {
    return versions.empty() ? std::string() : BundleName(versions.front().ref, versions.back().ref);
}

} // namespace vx
