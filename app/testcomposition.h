// What the teacher composes in "Composer une évaluation…": the sections and
// the header of the test, how many versions (a number, or one per name of a
// class list), the print and the folder. The window keeps the last one in
// its settings file and gives it to the dialog the next time; the dialog
// edits it. Mapping it to the core's TestPlan, to the settings file and to
// the versions' names lives here, away from the widgets.
#pragma once

#include "sheets/classlist.h"
#include "sheets/evaluation.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vx {

class FormStorage;

// The pupils whose copy is adapted, by name as the class list gives it.
using Adaptations = std::map<std::string, TestAdaptation>;

struct TestComposition {
    // The sections and the header; notation, spacing and separator are the
    // window's at the time the test is made (TestOf).
    TestPlan test = DefaultTest();
    // One version per name of the class list when `byList`, else `versions`.
    bool byList = false;
    int versions = kVersionsRange.value;
    QString classList; // as typed, one name a line
    // How the names of a table's columns are joined, and the code a class
    // list file is read in.
    NameOrder nameOrder = NameOrder::LastFirst;
    ListEncoding listEncoding = ListEncoding::Automatic;
    bool duplex = false;
    bool large = false; // every copy in large print
    // Pupils of the class list whose own copy is adapted, in the same set:
    // the same code and items as their version otherwise.
    Adaptations adaptations;
    // Where the PDF files go; empty for the folder the window proposes.
    QString folder;

    // One section of the kind a teacher starts with.
    static TestPlan DefaultTest();
};

// The test the composition asks for, with the window's notation and
// spacings (the rows of a section look as on the sheets).
TestPlan TestOf(const TestComposition& composition, Notation notation, int spacing, int separator);

// The class list of the text box, read as the core reads a file: the box
// gives its line breaks as LF and its no-break spaces as blanks, which the
// core takes alike, so the box counts what a file of the same text holds.
ClassList ClassListOf(const QString& text, NameOrder order = NameOrder::LastFirst);

// The names of the versions, one per version, or why there are none: the
// class list's message (ClassListMessage). Without a list, `versions`
// empty names.
struct VersionNames {
    std::vector<std::string> names;
    QString fault;
};
VersionNames VersionNamesOf(const TestComposition& composition);

// What the copy of the pupil `name` changes: its adaptation when the
// versions go by the class list, else none.
TestAdaptation AdaptationOf(const TestComposition& composition, const std::string& name);

// A section as the settings file keeps it: the kind's command-line name,
// level, calculations, points in quarters and the instruction (empty for the
// kind's own), separated by ";" ("puiss1;2;4;4;"); the instruction last, so
// that it may hold ";" itself. Nothing for a text that is no section within
// the ranges.
QString SectionText(const TestSection& section);
std::optional<TestSection> SectionOfText(const QString& text);

// Keeps the composition in the settings file, after every other key: the
// header, the versions and the print under keys of the main section named
// after the dialog's controls, the sections as a list of its own. A missing
// or unreadable value leaves the composition's own (the default). "Recto
// verso" is the window's, shared with the versions of the sheets.
//
// The class list is not kept there: pupils' names go to the user's data
// folder (ClassStore). A list that an earlier version left in the file
// (memListe_Lines) is put in the composition and handed to `moveList`,
// the header restored before it; once that returned true, the file loses it
// at its next save.
void StoreComposition(FormStorage& storage, TestComposition& composition,
                      std::function<bool(const TestComposition&)> moveList);

// Codes drawn for the versions of a test.
struct TestDraw {
    std::vector<TestSection> sections;
    std::vector<std::string> codes;
    // Whether these versions were written to files: "Afficher" still shows
    // them, the next files are drawn anew.
    bool written = false;
    // The calculator they were drawn for: the codes drawn by classes hold it.
    bool calculator = false;
    // Whether these codes serve for `count` versions of the plan.
    bool Fits(const TestPlan& plan, int count) const;
};

// Whether the sections are those of the code (kind, level, questions and
// points, in order): then a typed code takes the composition's texts.
bool SameSections(const std::vector<TestSection>& a, const std::vector<TestSection>& b);

} // namespace vx
