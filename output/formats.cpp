/*
 * Holds the constant table of output formats and answers questions about it by walking its rows.
 * What a command asks goes through Offered, which takes the rows that give the command a place and
 * sorts them by it, so that lookup, default, name list and help share one order. What the window
 * asks by action goes through WindowFormats, which takes rows by their action and keeps the
 * table's order. The rows found are handed out as pointers, references or a span into the table,
 * which lives as long as the program: a caller frees nothing, and no call has to come before
 * another. The writers and renderers in the rows are stored here, not called.
 */
#include "output/formats.h"

#include "output/formatwriters.h"

#include <QFileInfo>

#include <algorithm>

namespace vx {

namespace {

// The formats in the order of the sheet command's lists; each command's own
// order is its `place`.
constexpr FormatInfo kFormats[] = {
    {.name = "json",
     .sheet = {.place = 1,
               .help = "one JSON object per sheet and line on standard output\n"
                       "(kind, ref, question, correction, in sheet markup; for\n"
                       "an exercise kind its level, and items: a list of rows,\n"
                       "each a list of {q, a}, each item's question and answer\n"
                       "in plain text as printed, and \"class\", the class of\n"
                       "items it was drawn from, for a sheet drawn by classes)"},
     .test = {.place = 4,
              .help = "one JSON object per version and line on standard\n"
                      "output: ref, name (null without --names), total,\n"
                      "adaptation (large and percent, for an adapted copy)\n"
                      "and sections, each with its kind, level, points per\n"
                      "calculation, instruction and items (rows of\n"
                      "{q, a, class}, class the id of the class of items\n"
                      "the item was drawn from, for the codes drawn now)"},
     .writesFiles = false,
     .writeSheets = WriteJsonSheets,
     .writeTests = WriteJsonTests},
    // The formats made from a document as a pane holds it, so that a file
    // of the command line and the window's save of it are the same bytes.
    {.name = "rtf",
     .extension = ".rtf",
     .windowLabel = "rtf",
     .windowAction = "Enregistrer",
     .sheet = {.place = 2,
               .byDefault = true,
               .help = "REF.rtf and REF_Cor.rtf in the folder (default)"},
     .test = {.place = 2, .help = "REF.rtf and REF_Cor.rtf for each version"},
     .laysOutPages = true,
     .render = RenderRtf,
     .writeSheets = WriteSheetDocuments,
     .writeTests = WriteTestDocuments},
    {.name = "pdf",
     .extension = ".pdf",
     .windowLabel = "PDF",
     .windowAction = "Exporter en PDF…",
     .sheet = {.place = 3,
               .help = "REF.pdf and REF_Cor.pdf, A4 pages with margins of\n"
                       "10 mm, laid out as the program prints them"},
     .test = {.place = 1,
              .byDefault = true,
              .help = "NAME.pdf with every version, each from a new page,\n"
                      "NAME_Cor.pdf with their corrections in the same order,\n"
                      "NAME_Grille.pdf, the marking grid: a row per version,\n"
                      "a column per item with its answer and points;\n"
                      "NAME_Notes.pdf, the marks sheet: a row per pupil, a\n"
                      "column per section with its maximum, the total (and\n"
                      "the mark on --scale), one page for a class;\n"
                      "NAME_Notes.ods, the same as a spreadsheet whose totals\n"
                      "are formulas; NAME_Reponses.pdf, the answer key: each\n"
                      "pupil's answers in the order of the copy, several\n"
                      "pupils a page (the default; NAME is the first and last\n"
                      "codes, FIRST-LAST, or the one code)"},
     .laysOutPages = true,
     .bundles = true,
     .render = RenderPdfFile,
     .writeSheets = WritePdfSheets,
     .writeTests = WritePdfTests},
    {.name = "txt",
     .extension = ".txt",
     .windowLabel = "Texte",
     .windowAction = "Enregistrer",
     .sheet = {.place = 4,
               .help = "REF.txt and REF_Cor.txt, the text alone as the program\n"
                       "saves a .txt file (Windows-1252, lines ended by CR LF)"},
     .laysOutPages = true,
     .render = RenderPlainText,
     .writeSheets = WriteSheetDocuments},
    {.name = "odt",
     .extension = ".odt",
     .windowLabel = "OpenDocument",
     .windowAction = "Exporter en ODT…",
     .sheet = {.place = 5,
               .help = "REF.odt and REF_Cor.odt, OpenDocument text for\n"
                       "LibreOffice, on the pages of the pdf format"},
     .test = {.place = 3,
              .help = "REF.odt and REF_Cor.odt for each version,\n"
                      "OpenDocument text for LibreOffice"},
     .laysOutPages = true,
     .render = RenderOdtFile,
     .writeSheets = WriteSheetDocuments,
     .writeTests = WriteTestDocuments},
    // Quizzes are made from the items, which need no fonts.
    {.name = "moodle",
     .extension = ".xml",
     .windowLabel = "Moodle XML",
     .windowAction = "Exporter pour Moodle…",
     .sheet = {.place = 6,
               .help = "REF.xml, a quiz in Moodle XML, one question per\n"
                       "item (a whole number asked as a value as a numerical\n"
                       "question, another answer as a short answer taking the\n"
                       "forms pupils type: 2^8, * or x for the sign ×, a point\n"
                       "or a comma), each sheet a category of its own\n"
                       "(Vexalor/REF), all the sheets of --count in one file,\n"
                       "FIRST-LAST.xml"},
     .test = {.place = 5,
              .help = "NAME.xml, a quiz in Moodle XML, one question\n"
                      "per item marked with its share of the points, each\n"
                      "version a category of its own (Vexalor/REF)"},
     .asksQuestions = true,
     .quiz = MoodleXmlFormat,
     .writeSheets = WriteQuizSheets,
     .writeTests = WriteQuizTests},
    {.name = "gift",
     .extension = ".gift",
     .windowLabel = "GIFT",
     .windowAction = "Exporter pour Moodle…",
     .sheet = {.place = 7, .help = "the same in GIFT, REF.gift or FIRST-LAST.gift"},
     .test = {.place = 6,
              .help = "the same in GIFT, NAME.gift; GIFT has no syntax for a\n"
                      "question's mark, so every question imports as 1 point:\n"
                      "GIFT loses the points; use Moodle XML for graded tests"},
     // GIFT has no place for a question's mark.
     .holdsMarks = false,
     .asksQuestions = true,
     .quiz = GiftFormat,
     .writeSheets = WriteQuizSheets,
     .writeTests = WriteQuizTests},
    // A page made from the items too, and read by the rule in its script.
    {.name = "html",
     .extension = ".html",
     .sheet = {.place = 8,
               .help = "REF.html, a page of exercises that corrects itself,\n"
                       "for a pupil to open offline in a browser (nothing to\n"
                       "fetch): a field per item, Vérifier marks each answer\n"
                       "by the rule of the quizzes, a second try, then the\n"
                       "correction and the score; one page per sheet of\n"
                       "--count"},
     .test = {.place = 7,
              .help = "REF.html for each version, the same page with the\n"
                      "pupil's name, a field per item named as the grid\n"
                      "numbers it (2.1a)"},
     .holdsMarks = false,
     .asksQuestions = true,
     .writeSheets = WriteHtmlSheets,
     .writeTests = WriteHtmlTests},
};

// The formats `command` offers, in its order.
std::vector<const FormatInfo*> Offered(Command command) {
    // Pointers rather than copies, so that a row found through this list is the table's own and
    // outlives the list.
    std::vector<const FormatInfo*> formats;
    for (const FormatInfo& info : kFormats) {
        // A row that leaves out `.sheet` or `.test` keeps place 0 there and is dropped: txt has no
        // `.test`, so the test command's list goes without it.
        if (info.offer(command).offered())
            formats.push_back(&info);
    }
    // Sorts by place, smallest first. For the test command, json 4, rtf 2, pdf 1, odt 3, moodle 5,
    // gift 6, html 7 become pdf, rtf, odt, json, moodle, gift, html. The sort is not stable, so
    // the places of one command must differ: two equal ones would come out in no set order.
    std::ranges::sort(formats, {},
                      [command](const FormatInfo* f) { return f->offer(command).place; });
    return formats;
}

// Decodes as UTF-8, since the table's texts hold characters beyond ASCII ("…", "é", "×"). The size
// is passed along because a string_view need not end with a null character.
QString FromView(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

// Empty for json, whose row sets no extension.
QString ExtensionOf(const FormatInfo& format) {
    return FromView(format.extension);
}

std::span<const FormatInfo> Formats() {
    return kFormats;
}

// Searches the whole table whatever the command, so "txt" is found here while FormatNamed gives
// null for it with Command::Test. The name must match exactly, letter case included.
const FormatInfo* FindFormat(std::string_view name) {
    for (const FormatInfo& info : kFormats) {
        if (info.name == name)
            return &info;
    }
    return nullptr;
}

// Searches only the rows Offered keeps, so a name the table knows but this command does not offer
// gives null, as an unknown name does.
const FormatInfo* FormatNamed(Command command, std::string_view name) {
    for (const FormatInfo* info : Offered(command)) {
        if (info->name == name)
            return info;
    }
    return nullptr;
}

// The first row by place with `byDefault` set for this command: rtf for sheets, pdf for tests.
// Were two rows marked, the one with the smaller place would win.
const FormatInfo& DefaultFormat(Command command) {
    for (const FormatInfo* info : Offered(command)) {
        if (info->offer(command).byDefault)
            return *info;
    }
    // Reached only if no row the command offers is marked as its default; a reference must name
    // some row, so the table's first one, json, stands in. Each command needs one marked row to
    // keep this from deciding.
    return kFormats[0];
}

QStringList FormatNames(Command command, bool (*keep)(const FormatInfo&)) {
    QStringList names;
    for (const FormatInfo* info : Offered(command)) {
        // A null `keep` lets every offered row through. With HoldsMarks the test command's list is
        // pdf, rtf, odt, json, moodle: gift and html set `holdsMarks` to false.
        if (!keep || keep(*info))
            names << FromView(info->name);
    }
    return names;
}

// The order by place matters to the text as well: gift's paragraph says "the same in GIFT" of the
// moodle paragraph, so its place must follow moodle's in both commands.
QString FormatsHelp(Command command) {
    QStringList paragraphs;
    for (const FormatInfo* info : Offered(command))
        paragraphs << FromView(info->name) + QStringLiteral(": ") +
                          FromView(info->offer(command).help);
    // Joining puts ";" and a line break between paragraphs and nothing after the last. The line
    // breaks inside a paragraph stay as the table has them.
    return paragraphs.join(QStringLiteral(";\n"));
}

// Walks the table itself and not Offered, since the window has no places of its own: the rows'
// order in kFormats is the order its lists show.
std::vector<const FormatInfo*> WindowFormats(std::string_view action) {
    std::vector<const FormatInfo*> formats;
    for (const FormatInfo& info : kFormats) {
        // Rows without an action (json, html) are left out even when `action` is empty and asks
        // for all. Otherwise the text must be the same to the byte: "Enregistrer" gives rtf then
        // txt, "Exporter pour Moodle…" gives moodle then gift.
        if (!info.windowAction.empty() && (action.empty() || info.windowAction == action))
            formats.push_back(&info);
    }
    return formats;
}

QString WindowFilter(std::string_view action) {
    QStringList filters;
    // Both texts go in through one arg call, which replaces %1 and %2 in a single pass, so a "%"
    // in a label is not taken for a marker. The "*" comes from the pattern and the dot from the
    // extension: "Texte" and ".txt" make "Texte (*.txt)".
    for (const FormatInfo* info : WindowFormats(action))
        filters << QStringLiteral("%1 (*%2)")
                       .arg(FromView(info->windowLabel), FromView(info->extension));
    // Qt's file dialogs split their filters at ";;": "Enregistrer" gives "rtf (*.rtf);;Texte
    // (*.txt)". An action that no row has gives an empty string.
    return filters.join(QStringLiteral(";;"));
}

const FormatInfo* WindowFormatOfFile(std::string_view action, const QString& fileName) {
    for (const FormatInfo* info : WindowFormats(action)) {
        // The extension carries its dot, so "a.TXT" matches txt but "atxt" does not. A row with a
        // window action needs an extension: every name ends with an empty one, and such a row
        // would take them all.
        if (fileName.endsWith(FromView(info->extension), Qt::CaseInsensitive))
            return info;
    }
    // The name may have no extension, or that of another action: "a.pdf" under "Enregistrer" ends
    // here.
    return nullptr;
}

} // namespace vx
