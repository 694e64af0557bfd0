#include "app/testcomposition.h"
#include "output/utf8.h"

#include "app/formstorage.h"

namespace vx {

namespace {

using vx::FromUtf8;

using vx::Utf8;

// A whole number within the range, or nothing.
std::optional<int> WholeIn(const QString& text, int min, int max) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok || value < min || value > max)
        return std::nullopt;
    return value;
}

} // namespace

TestPlan TestComposition::DefaultTest() {
    TestPlan test;
    test.sections.push_back(TestSection{});
    return test;
}

TestPlan TestOf(const TestComposition& composition, Notation notation, int spacing, int separator) {
    TestPlan test = composition.test;
    test.notation = notation;
    test.spacing = spacing;
    test.separator = separator;
    return test;
}

ClassList ClassListOf(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    return ParseClassList(
        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

VersionNames VersionNamesOf(const TestComposition& composition) {
    VersionNames out;
    if (!composition.byList) {
        out.names.resize(static_cast<std::size_t>(composition.versions));
        return out;
    }
    ClassList list = ClassListOf(composition.classList);
    if (list.fault != ClassListFault::None) {
        out.fault = FromUtf8(ClassListMessage(list));
        return out;
    }
    out.names = std::move(list.names);
    return out;
}

QString SectionText(const TestSection& section) {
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
    const std::optional<int> level = WholeIn(fields[1], kLevelRange.min, kLevelRange.max);
    const std::optional<int> questions =
        WholeIn(fields[2], kQuestionsRange.min, kQuestionsRange.max);
    const std::optional<int> quarters = WholeIn(fields[3], kQuartersRange.min, kQuartersRange.max);
    if (!kind || !IsExercise(*kind) || !level || !questions || !quarters)
        return std::nullopt;
    TestSection section;
    section.kind = *kind;
    section.level = *level;
    section.questions = *questions;
    section.quarters = *quarters;
    section.instruction = Utf8(fields.mid(4).join(QLatin1Char(';')));
    return section;
}

bool SameSections(const std::vector<TestSection>& a, const std::vector<TestSection>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const TestSection& x, const TestSection& y) { return x.SameItemsAs(y); });
}

bool TestDraw::Fits(const std::vector<TestSection>& of, int count) const {
    return static_cast<int>(codes.size()) == count && SameSections(sections, of);
}

void StoreComposition(FormStorage& storage, TestComposition& composition,
                      std::function<bool(const TestComposition&)> moveList) {
    TestComposition* c = &composition;
    const auto text = [&storage](const QString& key, std::string* value) {
        storage.addProperty(
            key, [value] { return FromUtf8(*value); },
            [value](const QString& v) { *value = Utf8(v); });
    };
    // "True" or "False"; anything else leaves the default.
    const auto flag = [&storage](const QString& key, bool* value) {
        storage.addProperty(
            key, [value] { return *value ? QStringLiteral("True") : QStringLiteral("False"); },
            [value](const QString& v) {
                if (v.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
                    *value = true;
                else if (v.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
                    *value = false;
            });
    };
    TestHeader* header = &c->test.header;
    text(QStringLiteral("edtEvalTitre_Text"), &header->title);
    text(QStringLiteral("edtEvalClasse_Text"), &header->className);
    text(QStringLiteral("edtEvalDate_Text"), &header->date);
    text(QStringLiteral("edtEvalDuree_Text"), &header->duration);
    flag(QStringLiteral("ckbCalculatrice_Checked"), &header->calculator);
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
    flag(QStringLiteral("rbListe_Checked"), &c->byList);
    storage.addProperty(
        QStringLiteral("spEvalVersions_Value"), [c] { return QString::number(c->versions); },
        [c](const QString& v) {
            c->versions =
                WholeIn(v, kVersionsRange.min, kVersionsRange.max).value_or(kVersionsRange.value);
        });
    flag(QStringLiteral("ckbEvalGrosCaracteres_Checked"), &c->large);
    storage.addProperty(
        QStringLiteral("edtDossier_Text"), [c] { return c->folder; },
        [c](const QString& v) { c->folder = v; });
    // The sections: all of them or, when one is not readable or there are
    // too many, the default test; a half-restored test would look like the
    // teacher's without being it.
    storage.addList(
        QStringLiteral("tblExercices_Items"),
        [c] {
            QStringList items;
            for (const TestSection& section : c->test.sections)
                items << SectionText(section);
            return items;
        },
        [c](const QStringList& items) {
            if (items.size() > kMaxSections)
                return;
            std::vector<TestSection> sections;
            for (const QString& item : items) {
                const std::optional<TestSection> section = SectionOfText(item);
                if (!section)
                    return;
                sections.push_back(*section);
            }
            c->test.sections = std::move(sections);
        });
    storage.addRetiredList(QStringLiteral("memListe_Lines"),
                           [c, moveList = std::move(moveList)](const QStringList& lines) {
                               c->classList = lines.join(QLatin1Char('\n'));
                               return moveList(*c);
                           });
}

} // namespace vx
