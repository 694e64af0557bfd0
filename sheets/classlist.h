// A class list: the names of the pupils, one version of a test each. The
// window's box, a file opened in the window and the command line's --names
// all read it here, so that the same bytes give the same names everywhere.
//
// Its code. Asked for (ListEncoding), or found: bytes that hold a UTF-8
// sequence of several bytes (a lead byte C0-F7 followed by the continuation
// bytes it announces, well-formed or not) are read as UTF-8; bytes that hold
// none are read as Windows-1252, the code of the lists that school software
// on Windows exports ("Zo\xE9" is "Zoé"). Plain ASCII reads the same either
// way. So a file that mixes the two codes, or holds a broken UTF-8 sequence
// (an encoded surrogate such as ED A0 80, an overlong form, a cut sequence),
// is refused rather than guessed at. A Windows-1252 text in which a letter
// happens to be followed by a byte that reads as its continuation ("Ã©") is
// taken for UTF-8: such pairs are not names. A byte order mark before UTF-8
// is left out.
//
// Its lines end at LF, CR LF, CR and at the Unicode line ends NEL (U+0085),
// LS (U+2028) and PS (U+2029), as the window's box breaks lines at LS and
// PS. Inside a name a tab or a no-break space is a blank, as the box gives
// it back. Blank lines are ignored, and so are blanks around a name.
//
// Not text, and refused with the line (from 1) where it stands: a NUL or
// another control character (U+0000-U+001F but the tab and the line ends,
// U+007F, U+0080-U+009F but NEL), one of the five bytes that Windows-1252
// leaves undefined (81, 8D, 8F, 90, 9D), a noncharacter (U+FDD0-U+FDEF and
// the last two of each plane, which the box takes for breaks) and whatever
// is not UTF-8 in a text read as UTF-8.
//
// One name a line, or a table. School software and spreadsheets write a
// class as a table ("Élève;Classe", "Nom;Prénom;Classe;Né(e) le"): its
// columns are separated by ";", a tab or ",", tried in that order, and a
// separator is the table's when it splits every line that is not blank into
// the same number of columns, two or more. A field may be quoted as CSV
// writes it ("DUPONT; Jean" with its quotes, a quote inside doubled), and a
// separator inside quotes separates nothing; a quote that is not closed runs
// to the end of its line. A comma is also written inside names ("DUPONT,
// Jean"), so it separates columns only in a table of three columns or more,
// or one whose first line is a header: a list of one "NAME, First name" a
// line, every line with its one comma, stays a list of those names.
//
// The header. The first line that is not blank is a table's header when
// one of its fields is a column's title (kHeaderWords: Nom, Prénom, Élève,
// Nom et prénom, Classe, Division, Groupe, Sexe, Né(e) le…), case, accents,
// blanks and punctuation forgiven; in a list of one name a line, when it is
// the title of a column of names (Élève, Nom…). The header is not a name.
// The name comes from the column titled as the family name, joined to the
// one titled as the first name in the order asked (NameOrder); without a
// family name, from the column of the whole name ("Élève", "Nom et
// prénom") as written; else from the first name's, or from the first
// column of no known title.
// Without a header, the first column is the name and the second the first
// name, unless one of its values looks like a class (at most six
// characters with a digit and no "/": "4B", "3e2", "4ème B", never a
// date). The class (titled so, or without a header the first other column
// whose values all look like classes) tells namesakes apart; it, the date
// of birth, the sex and any other column are left out of the names.
//
// Pupils of the same name (the same text once joined, case and runs of
// blanks forgiven) are told apart on their copies: by their class when each
// has a class of his own ("MARTIN Léa (4B)", "MARTIN Léa (4C)"), else by
// their place among them ("MARTIN Léa (1)", "MARTIN Léa (2)").
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vx {

// Names of a class list.
inline constexpr int kMaxNames = 60;
// Characters of one name: beyond this a line is not a pupil's name.
inline constexpr int kMaxNameLength = 100;

enum class ListEncoding { Automatic, Utf8, Windows1252 };
enum class NameOrder {
    LastFirst, // "BENALI Adam", as Pronote writes it
    FirstLast, // "Adam BENALI"
};

struct ClassListOptions {
    ListEncoding encoding = ListEncoding::Automatic;
    NameOrder order = NameOrder::LastFirst;
};

// Each choice as the command line spells it and the window shows it.
struct ListEncodingName {
    ListEncoding encoding;
    std::string_view option; // "auto", "utf-8", "windows-1252"
    std::string_view label;  // in French
    ListEncoding value() const { return encoding; }
};
struct NameOrderName {
    NameOrder order;
    std::string_view option; // "last-first", "first-last"
    std::string_view label;  // "NOM Prénom", "Prénom NOM"
    NameOrder value() const { return order; }
};
std::span<const ListEncodingName> ListEncodingNames();
std::span<const NameOrderName> NameOrderNames();

enum class ClassListFault {
    None,
    NotText, // bytes that are not text: a file of another kind, or in
             // another code
    Empty,   // no name
    TooMany, // more than kMaxNames
    TooLong, // a name longer than kMaxNameLength characters
};
struct ClassList {
    std::vector<std::string> names; // UTF-8, as printed; empty for NotText
    ClassListFault fault = ClassListFault::None;
    int line = 0; // the line at fault (from 1), for NotText and TooLong
    // What a box shows of the list, as UTF-8 with LF line ends and no byte
    // order mark; empty for NotText. A list of one name a line without a
    // header, line for line as it was; any other, its names one a line, so
    // that the box holds what will be printed and reads back to it.
    std::string text;
    char separator = 0; // the table's ';', '\t' or ','; 0 for one name a line
    bool header = false;
    // The names, as printed, of the pupils told apart from a namesake, in
    // the order of the list.
    std::vector<std::string> duplicates;
};
ClassList ParseClassList(std::string_view bytes, const ClassListOptions& options = {});

// What the window says of a fault, in French: "La liste de la classe …",
// or "La liste de la classe du fichier FILE …" when it was read from `file`.
std::string ClassListMessage(const ClassList& list, std::string_view file = {});

} // namespace vx
