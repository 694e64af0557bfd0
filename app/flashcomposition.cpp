/*
 * Turns the dialog's choices into a plan for a flash series, draws the codes of the series from
 * it, and keeps the choices as text for the settings file. PlanOf hands the composition to the
 * helper for its source and yields either a plan or a fault in French. FlashCodesOf then draws one
 * code per panel from that result, advancing the session's generator, and FlashDraw::Fits tells
 * whether codes drawn earlier still answer the same choice. StoreFlashComposition ties each choice
 * to a key, with readers that refuse bad text.
 */
#include "app/flashcomposition.h"

#include "app/codedialog.h"
#include "app/formstorage.h"
#include "output/utf8.h"

#include <algorithm>
#include <stdexcept>

namespace vx {

namespace {

// The words the settings file keeps the source under.
struct SourceName {
    FlashChoice source;
    const char* word;
};
constexpr SourceName kSourceNames[] = {
    {FlashChoice::Shown, "feuille"},
    {FlashChoice::Code, "code"},
    {FlashChoice::Mix, "melange"},
};

// A source with no row in the table gives an empty word, so a new FlashChoice needs its row here
// to be kept.
QString SourceWord(FlashChoice source) {
    for (const SourceName& name : kSourceNames) {
        if (name.source == source)
            return QString::fromLatin1(name.word);
    }
    return {};
}

// The case of the word does not matter. An unknown word gives nothing, and the caller then keeps
// the source it had.
std::optional<FlashChoice> SourceOfWord(const QString& word) {
    for (const SourceName& name : kSourceNames) {
        if (word.compare(QLatin1String(name.word), Qt::CaseInsensitive) == 0)
            return name.source;
    }
    return std::nullopt;
}

// A series' code typed whole: it begins with the letters of every series'
// code, blanks before them forgiven.
bool LooksLikeSeriesCode(const QString& typed) {
    // Only the two first letters are tested: "qf" followed by anything goes to the series parser
    // and is refused there, never tried as a sheet's code.
    return typed.trimmed().startsWith(QLatin1String("QF"), Qt::CaseInsensitive);
}

QString UnreadCode(const QString& typed, const std::string& why) {
    // Both texts go in one arg call, so a "%2" typed by the user stays as typed instead of being
    // replaced by the reason.
    return QStringLiteral("« %1 » n'est pas le code d'une série, d'une feuille ou d'une "
                          "évaluation : %2")
        .arg(QuotedTyped(typed), FromUtf8(why));
}

// The code source: a series' own code shows that series again; a sheet's or
// a test's code gives its first questions, as many as asked.
FlashChoicePlan PlanOfCode(const FlashComposition& composition) {
    FlashChoicePlan out;
    const QString typed = composition.code.trimmed();
    if (typed.isEmpty()) {
        out.fault = QStringLiteral("Tapez le code d'une évaluation, d'une feuille ou d'une série, "
                                   "tel qu'il est imprimé (par exemple P1F16x1_S070319).");
        return out;
    }
    std::string why;
    if (LooksLikeSeriesCode(typed)) {
        std::optional<ParsedFlashCode> parsed = ParseFlashCode(Utf8(typed), &why);
        if (!parsed) {
            out.fault = UnreadCode(typed, why);
            return out;
        }
        // The plan comes whole from the typed code, so the number of questions asked in the dialog
        // does not count here. Keeping the code as well lets FlashCodesOf put this very series
        // first.
        out.plan = std::move(parsed->plan);
        out.code = std::move(parsed->code);
        return out;
    }
    // The core reads a sheet's or a test's code within a series' code as
    // forgivingly as on its own, and says what to mend in the same words.
    const std::string series = "QF" + std::to_string(composition.questions) + "_" + Utf8(typed);
    std::optional<ParsedFlashCode> parsed = ParseFlashCode(series, &why);
    if (!parsed) {
        out.fault = UnreadCode(typed, why);
        return out;
    }
    // The code stays empty on purpose: the user named a sheet or a test, not one series, so
    // FlashCodesOf is free to draw them all.
    out.plan = std::move(parsed->plan);
    return out;
}

FlashChoicePlan PlanOfShown(const FlashComposition& composition,
                            const std::optional<ShownCode>& shown) {
    FlashChoicePlan out;
    if (!shown) {
        out.fault = QStringLiteral("Aucune feuille d'exercices n'est affichée : faites-en une, ou "
                                   "choisissez un code ou un mélange.");
        return out;
    }
    FlashPlan plan;
    plan.source = shown->test ? FlashSource::Test : FlashSource::Sheet;
    plan.ref = shown->ref;
    plan.questions = composition.questions;
    // The rows matter for a sheet only; a test's plan keeps its default.
    if (!shown->test)
        plan.rows = shown->rows;
    out.plan = std::move(plan);
    return out;
}

// The number of questions asked for the other sources is not read: each row of the mix brings its
// own count.
FlashChoicePlan PlanOfMix(const FlashComposition& composition) {
    FlashPlan plan;
    plan.source = FlashSource::Mix;
    plan.sections = composition.sections;
    plan.shuffle = composition.shuffle;
    FlashChoicePlan out;
    out.plan = std::move(plan);
    return out;
}

} // namespace

bool IsPanelCount(int panels) {
    return panels == 1 || panels == 2 || panels == 4;
}

FlashChoicePlan PlanOf(const FlashComposition& composition, const std::optional<ShownCode>& shown) {
    FlashChoicePlan out;
    switch (composition.source) {
    case FlashChoice::Shown:
        out = PlanOfShown(composition, shown);
        break;
    case FlashChoice::Code:
        out = PlanOfCode(composition);
        break;
    case FlashChoice::Mix:
        out = PlanOfMix(composition);
        break;
    }
    // The one check all three sources go through. Plan and code are dropped together, so a choice
    // with a fault never carries a code that looks usable.
    if (out.plan) {
        if (const std::string fault = FlashPlanFault(*out.plan); !fault.empty()) {
            out.plan.reset();
            out.code.clear();
            out.fault = FromUtf8(fault);
        }
    }
    return out;
}

std::vector<std::string> FlashCodesOf(const FlashChoicePlan& choice, int panels, bool fresh,
                                      Rng& session) {
    if (!choice.plan)
        throw std::invalid_argument(Utf8(choice.fault));
    FlashPlan plan = *choice.plan;
    // A sheet's or a test's series names its code: another series of the
    // same kind and level is that of another sheet or version, the second
    // code of a split board.
    if (fresh && plan.source != FlashSource::Mix) {
        const std::vector<std::string> others = DrawFlashCodes(plan, 2, session);
        // Only the plan is taken from the second code. The codes returned are drawn below from
        // that plan, so every panel follows the new sheet or version.
        plan = ParseFlashCode(others.back()).value().plan;
    }
    std::vector<std::string> codes = DrawFlashCodes(plan, panels, session);
    // A fresh draw leaves out the typed series, which the class has already seen.
    if (fresh || choice.code.empty())
        return codes;
    // The series typed on the first panel, the others of their own.
    codes.erase(std::remove(codes.begin(), codes.end(), choice.code), codes.end());
    // The typed code was first removed from the draw so that no two panels show it. For two
    // panels, a draw of A and B with T typed gives T, A, B, cut to T, A; a draw of T and B gives
    // T, B.
    codes.insert(codes.begin(), choice.code);
    codes.resize(static_cast<std::size_t>(panels));
    return codes;
}

bool FlashDraw::Fits(const FlashChoicePlan& choice, int count) const {
    // The plan is tested before it is read. The typed code counts too, since two series may share
    // a plan and differ in code.
    return choice.plan && *choice.plan == plan && choice.code == code && count == panels &&
           static_cast<int>(codes.size()) == count;
}

QString FlashSectionText(const FlashSection& section) {
    return QStringLiteral("%1;%2;%3")
        .arg(FromUtf8(KindName(section.kind)))
        .arg(section.level)
        .arg(section.count);
}

// Exactly three fields are needed: "puiss1;2;5" reads as level 2 and 5 questions. One bad field
// refuses the whole row, as does a kind that is no exercise.
std::optional<FlashSection> FlashSectionOfText(const QString& text) {
    const QStringList fields = text.split(QLatin1Char(';'));
    if (fields.size() != 3)
        return std::nullopt;
    const std::optional<Kind> kind = KindFromName(Utf8(fields[0].trimmed()));
    if (!kind || !IsExercise(*kind))
        return std::nullopt;
    const std::optional<int> level = WholeIn(fields[1], kLevelRange.min, kLevelRange.max);
    const std::optional<int> count = WholeIn(fields[2], kQuestionsRange.min, kQuestionsRange.max);
    if (!level || !count)
        return std::nullopt;
    return FlashSection{*kind, *level, *count};
}

void StoreFlashComposition(FormStorage& storage, FlashComposition& composition) {
    // The readers and writers below keep pointers into the composition, which must therefore
    // outlive the storage's use of them.
    FlashComposition* c = &composition;
    const auto number = [&storage](const QString& key, int* value, SettingRange range) {
        storage.addProperty(
            key, [value] { return QString::number(*value); },
            [value, range](const QString& v) {
                *value = WholeIn(v, range.min, range.max).value_or(*value);
            });
    };
    storage.addProperty(
        QStringLiteral("rbFlashSource_Value"), [c] { return SourceWord(c->source); },
        [c](const QString& v) { c->source = SourceOfWord(v).value_or(c->source); });
    storage.addProperty(
        QStringLiteral("edtFlashCode_Text"), [c] { return c->code; },
        [c](const QString& v) { c->code = v; });
    number(QStringLiteral("spFlashQuestions_Value"), &c->questions, kFlashQuestionsRange);
    AddFlag(storage, QStringLiteral("ckbFlashMelanger_Checked"), &c->shuffle);
    number(QStringLiteral("spFlashSecondes_Value"), &c->seconds, kFlashSecondsRange);
    AddFlag(storage, QStringLiteral("rbFlashApresChaque_Checked"), &c->answersAfterEach);
    AddFlag(storage, QStringLiteral("rbFlashTableau_Checked"), &c->endAsTable);
    storage.addProperty(
        QStringLiteral("cbFlashPanneaux_Value"), [c] { return QString::number(c->panels); },
        [c](const QString& v) {
            // A range alone would not do: 3 lies between allowed counts, and IsPanelCount refuses
            // it. The former count then stays.
            const std::optional<int> panels =
                WholeIn(v, kFlashPanelsRange.min, kFlashPanelsRange.max);
            if (panels && IsPanelCount(*panels))
                c->panels = *panels;
        });
    storage.addProperty(
        QStringLiteral("cbFlashEcran_Value"), [c] { return c->screen; },
        [c](const QString& v) { c->screen = v; });
    AddRows(storage, QStringLiteral("tblFlash_Sections"), &c->sections, kMaxFlashSections,
            &FlashSectionText, &FlashSectionOfText);
}

} // namespace vx
