#include "app/testcomposition.h"
#include "output/utf8.h"

#include "app/formstorage.h"
#include "sheets/calculations.h"

namespace vx {

namespace {

using vx::FromUtf8;

using vx::Utf8;

// A choice of a class list (NameOrderNames, ListEncodingNames) as the
// settings file keeps it, and back; an unknown text leaves the value.
template <typename Names, typename Value> QString ChoiceText(const Names& names, Value value) {
    for (const auto& name : names) {
        if (name.value() == value)
            return FromUtf8(name.option);
    }
    return {};
}
template <typename Names, typename Value>
void ChoiceOfText(const Names& names, const QString& text, Value* value) {
    for (const auto& name : names) {
        if (text == FromUtf8(name.option))
            *value = name.value();
    }
}

} // namespace

TestPlan TestComposition::DefaultTest() {
    TestPlan test;
    test.sections.push_back(TestSection{});
    return test;
}

TestPlan TestOf(const TestComposition& composition, Notation notation, int spacing, int separator) {
    // A copy: the composition keeps its own notation and spacings.
    TestPlan test = composition.test;
    test.notation = notation;
    test.spacing = spacing;
    test.separator = separator;
    return test;
}

ClassList ClassListOf(const QString& text, NameOrder order) {
    const QByteArray bytes = text.toUtf8();
    return ParseClassList(
        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
        {ListEncoding::Automatic, order});
}

VersionNames VersionNamesOf(const TestComposition& composition) {
    VersionNames out;
    if (!composition.byList) {
        out.names.resize(static_cast<std::size_t>(composition.versions));
        return out;
    }
    ClassList list = ClassListOf(composition.classList, composition.nameOrder);
    if (list.fault != ClassListFault::None) {
        out.fault = FromUtf8(ClassListMessage(list));
        return out;
    }
    out.names = std::move(list.names);
    return out;
}

TestAdaptation AdaptationOf(const TestComposition& composition, const std::string& name) {
    if (!composition.byList)
        return {};
    const auto it = composition.adaptations.find(name);
    return it == composition.adaptations.end() ? TestAdaptation{} : it->second;
}

QString SectionText(const TestSection& section) {
    // The instruction goes in with the last arg(), so a "%1" typed in it is not taken for a place
    // to fill.
    return QStringLiteral("%1;%2;%3;%4;%5")
        .arg(FromUtf8(KindName(section.kind)))
        .arg(section.level)
        .arg(section.questions)
        .arg(section.quarters)
        .arg(FromUtf8(section.instruction));
}

std::optional<TestSection> SectionOfText(const QString& text) {
    const QStringList fields = text.split(QLatin1Char(';'));
    if (fields.size() < 5)
        return std::nullopt;
    const std::optional<Kind> kind = KindFromName(Utf8(fields[0].trimmed()));
    if (!kind || !IsExercise(*kind))
        return std::nullopt;
    const std::optional<int> level = WholeIn(fields[1], kLevelRange.min, kLevelRange.max);
    // Calculations, as many as the composer offers for the kind.
    const std::optional<int> questions =
        WholeIn(fields[2], kQuestionsRange.min, MaxCalculations(*kind));
    const std::optional<int> quarters = WholeIn(fields[3], kQuartersRange.min, kQuartersRange.max);
    if (!level || !questions || !quarters)
        return std::nullopt;
    TestSection section;
    section.kind = *kind;
    section.level = *level;
    section.questions = *questions;
    section.quarters = *quarters;
    section.instruction = Utf8(fields.mid(4).join(QLatin1Char(';')));
    // The sheets' default ("Calculer") kept for a kind that has its own in
    // tests is the kind's own, as the composer now shows it.
    if (section.instruction == DefaultInstruction(section.kind))
        section.instruction.clear();
    return section;
}

bool SameSections(const std::vector<TestSection>& a, const std::vector<TestSection>& b) {
    // With both ends given, lists of different lengths compare unequal instead of one being read
    // past its end.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const TestSection& x, const TestSection& y) { return x.SameItemsAs(y); });
}

bool TestDraw::Fits(const TestPlan& plan, int count) const {
    return static_cast<int>(codes.size()) == count && SameSections(sections, plan.sections) &&
           calculator == plan.header.calculator;
}

void StoreComposition(FormStorage& storage, TestComposition& composition,
                      std::function<bool(const TestComposition&)> moveList) {
    TestComposition* c = &composition;
    const auto text = [&storage](const QString& key, std::string* value) {
        storage.addProperty(
            key, [value] { return FromUtf8(*value); },
            [value](const QString& v) { *value = Utf8(v); });
    };
    TestHeader* header = &c->test.header;
    text(QStringLiteral("edtEvalTitre_Text"), &header->title);
    text(QStringLiteral("edtEvalClasse_Text"), &header->className);
    text(QStringLiteral("edtEvalDate_Text"), &header->date);
    text(QStringLiteral("edtEvalDuree_Text"), &header->duration);
    AddFlag(storage, QStringLiteral("ckbCalculatrice_Checked"), &header->calculator);
    // "Noter sur 20": the only scale the dialog offers.
    storage.addProperty(
        QStringLiteral("ckbSur20_Checked"),
        [header] { return header->scale == 20 ? QStringLiteral("True") : QStringLiteral("False"); },
        [header](const QString& v) {
            if (v.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
                header->scale = 20;
            else if (v.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
                header->scale = 0;
        });
    AddFlag(storage, QStringLiteral("rbListe_Checked"), &c->byList);
    storage.addProperty(
        QStringLiteral("spEvalVersions_Value"), [c] { return QString::number(c->versions); },
        [c](const QString& v) {
            c->versions =
                WholeIn(v, kVersionsRange.min, kVersionsRange.max).value_or(kVersionsRange.value);
        });
    AddFlag(storage, QStringLiteral("ckbEvalGrosCaracteres_Checked"), &c->large);
    storage.addProperty(
        QStringLiteral("edtDossier_Text"), [c] { return c->folder; },
        [c](const QString& v) { c->folder = v; });
    // The sections: all of them or, when one is not readable or there are
    // too many, the default test; a half-restored test would look like the
    // teacher's without being it.
    // Sections kept before a section counted its calculations, whose
    // numbers were rows: read once, each row as the calculations it held (up
    // to the most a section takes), then left out of the file. Registered
    // first, so that sections kept since, below, win.
    storage.addRetiredList(QStringLiteral("tblExercices_Items"), [c](const QStringList& items) {
        if (items.size() > kMaxSections)
            return true;
        std::vector<TestSection> sections;
        for (const QString& item : items) {
            std::optional<TestSection> section = SectionOfText(item);
            if (!section)
                return true;
            section->questions = std::min(MaxCalculations(section->kind),
                                          section->questions * InfoOf(section->kind).rowItems);
            // Its row's points shared among the row's calculations, in
            // whole quarters of at least one.
            section->quarters =
                std::max(kQuartersRange.min, section->quarters / InfoOf(section->kind).rowItems);
            sections.push_back(*section);
        }
        c->test.sections = std::move(sections);
        return true;
    });
    AddRows(storage, QStringLiteral("tblExercices_Calculs"), &c->test.sections, kMaxSections,
            &SectionText, &SectionOfText);
    // The choices of the class list, as the command line spells them.
    storage.addProperty(
        QStringLiteral("cbOrdreNoms_Value"),
        [c] { return ChoiceText(NameOrderNames(), c->nameOrder); },
        [c](const QString& v) { ChoiceOfText(NameOrderNames(), v, &c->nameOrder); });
    storage.addProperty(
        QStringLiteral("cbCodageListe_Value"),
        [c] { return ChoiceText(ListEncodingNames(), c->listEncoding); },
        [c](const QString& v) { ChoiceOfText(ListEncodingNames(), v, &c->listEncoding); });
    storage.addRetiredList(QStringLiteral("memListe_Lines"),
                           [c, moveList = std::move(moveList)](const QStringList& lines) {
                               c->classList = lines.join(QLatin1Char('\n'));
                               return moveList(*c);
                           });
}

} // namespace vx
