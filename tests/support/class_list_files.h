// Class lists as schools and teachers have them, and the names each must
// give: read by the core, by the command line and by the window, from the
// same bytes, they give the same names.
#pragma once

#include <string>
#include <vector>

namespace vx::testing {

// One file and what reading it must give. The bytes stand as they are on disk, while the expected
// names are plain literals of this source file, so a Windows-1252 case compares decoded text with
// its accents written out.
struct ClassListFileCase {
    const char* what;
    std::string bytes;
    const char* order;    // as the command line spells it: last-first, first-last
    const char* encoding; // auto, utf-8, windows-1252
    // In the order of the file, with the suffix that tells namesakes apart already added.
    std::vector<std::string> names;
    // Spelled as in names, suffix included, and empty when no two pupils share a name.
    std::vector<std::string> duplicates; // the names told apart from a namesake
};

// Builds the table anew on each call and returns it by value, so a caller may change its copy.
// Namesakes of different classes are told apart by the class, as "MARTIN Léa (4B)" and "(4C)";
// those of one class, or of a list without classes, by a number in file order.
inline std::vector<ClassListFileCase> ClassListFileCases() {
    // "Élève;Classe", Windows-1252 with CR LF, as Pronote exports a class.
    const std::string pronote = "\xC9l\xE8ve;Classe\r\n"
                                "BENALI Adam;4B\r\n"
                                "BOUCHARD In\xE8s;4B\r\n"
                                "N'DIAYE Fatou-Kin\xE9;4B\r\n";
    // Shared by three cases, so a change here must suit them all. A hex escape takes in every hex
    // digit that follows it: a letter from a to f right after one needs the literal split in two,
    // as "\xE9" "e".
    const std::string columns = "NOM;Pr\xE9nom;Classe;N\xE9(e) le;Sexe\r\n"
                                "BENALI;Adam;4B;03/02/2012;M\r\n"
                                "\xC9LO\xCF;Zo\xE9;4B;11/12/2011;F\r\n";
    // The order matters where the two names have columns of their own: the same row gives "BENALI
    // Adam" for last-first and "Adam BENALI" for first-last. A name held in one field is kept as
    // written, as "DUPONT, Jean" under first-last shows.
    return {
        {"windows-1252 csv with a header and a class column",
         pronote,
         "last-first",
         "auto",
         {"BENALI Adam", "BOUCHARD Inès", "N'DIAYE Fatou-Kiné"},
         {}},
        {"family and first names in columns of their own",
         columns,
         "last-first",
         "auto",
         {"BENALI Adam", "ÉLOÏ Zoé"},
         {}},
        {"the first name first", columns, "first-last", "auto", {"Adam BENALI", "Zoé ÉLOÏ"}, {}},
        {"windows-1252 asked for",
         columns,
         "last-first",
         "windows-1252",
         {"BENALI Adam", "ÉLOÏ Zoé"},
         {}},
        {"utf-8 csv with a byte order mark, header in capitals without accents",
         "\xEF\xBB\xBFNOM ET PRENOM;DIVISION\nBENALI Adam;4B\nÉLOI Zoé;4C\n",
         "first-last",
         "utf-8",
         {"BENALI Adam", "ÉLOI Zoé"},
         {}},
        {"tab-separated columns pasted from a spreadsheet, no header",
         "BENALI\tAdam\t4B\nMARTIN\tLéa\t4B\n",
         "first-last",
         "auto",
         {"Adam BENALI", "Léa MARTIN"},
         {}},
        {"no header, the second column a class",
         "BENALI Adam;4B\r\nCHEN Li;4C\r\n",
         "last-first",
         "auto",
         {"BENALI Adam", "CHEN Li"},
         {}},
        {"a plain list whose names hold a comma",
         "DUPONT, Jean\nMARTIN, Léa\n",
         "first-last",
         "auto",
         {"DUPONT, Jean", "MARTIN, Léa"},
         {}},
        {"comma-separated with a header",
         "Nom,Prénom\nDUPONT,Jean\nMARTIN,Léa\n",
         "last-first",
         "auto",
         {"DUPONT Jean", "MARTIN Léa"},
         {}},
        {"quoted fields, a separator and a quote inside",
         "\"Nom\";\"Prénom\"\n\"DUPONT; fils\";\"Jean \"\"Jo\"\"\"\n\"MARTIN\";\"Léa\"\n",
         "last-first",
         "auto",
         {"DUPONT; fils Jean \"Jo\"", "MARTIN Léa"},
         {}},
        {"namesakes of one class, case and blanks forgiven",
         "Élève;Classe\nMARTIN Léa;4B\nBENALI Adam;4B\nmartin  LÉA ;4B\n",
         "last-first",
         "auto",
         {"MARTIN Léa (1)", "BENALI Adam", "martin  LÉA (2)"},
         {"MARTIN Léa (1)", "martin  LÉA (2)"}},
        {"namesakes of two classes",
         "Nom;Prénom;Classe\nMARTIN;Léa;4B\nMARTIN;Léa;4C\nBENALI;Adam;4B\n",
         "last-first",
         "auto",
         {"MARTIN Léa (4B)", "MARTIN Léa (4C)", "BENALI Adam"},
         {"MARTIN Léa (4B)", "MARTIN Léa (4C)"}},
        {"namesakes in a plain list",
         "Zoé\nAna\nZoé\n",
         "last-first",
         "auto",
         {"Zoé (1)", "Ana", "Zoé (2)"},
         {"Zoé (1)", "Zoé (2)"}},
        {"a plain list under its title",
         "Élève\n\nBENALI Adam\nCHEN Li\n",
         "last-first",
         "auto",
         {"BENALI Adam", "CHEN Li"},
         {}},
        {"the empty rows of a spreadsheet",
         "Nom;Prénom\r\n;\r\nBENALI;Adam\r\n;\r\nCHEN;Li\r\n",
         "last-first",
         "auto",
         {"BENALI Adam", "CHEN Li"},
         {}},
        {"a long line with a short name",
         "BENALI;Adam;4B;" + std::string(120, 'x') + "\nCHEN;Li;4C;\n",
         "last-first",
         "auto",
         {"BENALI Adam", "CHEN Li"},
         {}},
    };
}

} // namespace vx::testing
