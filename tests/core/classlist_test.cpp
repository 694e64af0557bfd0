// Class lists: the names that the bytes of a list give, whatever reads
// them (the window's box, a file, the command line), and its faults.
#include "sheets/classlist.h"
#include "tests/support/class_list_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace vx {
namespace {

// What the bytes of a list give, whatever program reads them: its names, or
// the fault and the line at fault. Each list that is text reads again from
// the text a box shows of it line for line, to the same names, fault and line.
TEST(ClassLists, NamesAndFaults) {
    struct Case {
        std::string bytes;
        ClassListFault fault;
        std::vector<std::string> names;
        int line;
    };
    std::string sixtyOne;
    for (int i = 0; i < 61; ++i)
        sixtyOne += "Élève " + std::to_string(i) + "\n";
    const std::string longName(101, 'a');
    const std::vector<Case> cases = {
        {"\xEF\xBB\xBF  Zoé Martin \r\n\r\n\tO'Brien\rŁukasz\n  \n",
         ClassListFault::None,
         {"Zoé Martin", "O'Brien", "Łukasz"},
         0},
        {"Ana\xC2\xA0\n\xC2\xA0 Bo", ClassListFault::None, {"Ana", "Bo"}, 0},
        // Two columns pasted from a spreadsheet, a no-break space: blanks.
        {"BENALI\tAdam\nJean\xC2\xA0Paul", ClassListFault::None, {"BENALI Adam", "Jean Paul"}, 0},
        // Windows-1252, as school software on Windows exports it.
        {"Zo\xE9\r\nBENALI Adam\r\n", ClassListFault::None, {"Zoé", "BENALI Adam"}, 0},
        {"No\xEBl D\x92"
         "Arcy\n\xC9mile\xA0\x80",
         ClassListFault::None,
         {"Noël D’Arcy", "Émile €"},
         0},
        // The Unicode line ends end a line.
        {"Ana\xC2\x85"
         "Bob\xE2\x80\xA8"
         "Cleo\xE2\x80\xA9"
         "Dan\xE2\x80\xA9",
         ClassListFault::None,
         {"Ana", "Bob", "Cleo", "Dan"},
         0},
        {"Ana\xE2\x80\xA8"
         "Bob\n\x01",
         ClassListFault::NotText,
         {},
         3},
        {"", ClassListFault::Empty, {}, 0},
        {" \n\t\r\n", ClassListFault::Empty, {}, 0},
        // Two codes in one file.
        {"Zoé\nJos\xE9\n", ClassListFault::NotText, {}, 2},
        {"Jos\xE9\nZoé\n", ClassListFault::NotText, {}, 1},
        // A surrogate encoded, an overlong form, a cut sequence.
        {"Ana\nZo\xED\xA0\x80\n", ClassListFault::NotText, {}, 2},
        {"Ana\n\xC0\xAF"
         "Bob",
         ClassListFault::NotText,
         {},
         2},
        {"Zoé\nAna\xE2\x82", ClassListFault::NotText, {}, 2},
        // A byte that Windows-1252 leaves undefined, a C1 control, a
        // noncharacter.
        {"Zo\xE9\nA\x81", ClassListFault::NotText, {}, 2},
        {"Ana\n\xC2\x80", ClassListFault::NotText, {}, 2},
        {"Ana\xEF\xB7\x90"
         "Bo",
         ClassListFault::NotText,
         {},
         1},
        {"%PDF-1.4\n\x01\x02", ClassListFault::NotText, {}, 2},
        {std::string("Ana\0Bo", 6), ClassListFault::NotText, {}, 1},
        {"Ana\x7F", ClassListFault::NotText, {}, 1},
        {"Ana\n" + longName, ClassListFault::TooLong, {}, 2},
        {"\n\nAna\xE2\x80\xA9" + longName, ClassListFault::TooLong, {}, 4},
        {sixtyOne, ClassListFault::TooMany, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        const ClassList list = ParseClassList(c.bytes);
        EXPECT_EQ(list.fault, c.fault);
        if (c.fault == ClassListFault::None) {
            EXPECT_EQ(list.names, c.names);
        } else {
            EXPECT_NE(ClassListMessage(list), "");
        }
        if (c.line != 0) {
            EXPECT_EQ(list.line, c.line);
        }
        if (c.fault == ClassListFault::NotText) {
            EXPECT_TRUE(list.names.empty());
            EXPECT_EQ(list.text, "");
            continue;
        }
        const ClassList again = ParseClassList(list.text);
        EXPECT_EQ(again.names, list.names);
        EXPECT_EQ(again.fault, list.fault);
        EXPECT_EQ(again.line, list.line);
    }
    EXPECT_EQ(ParseClassList("\xEF\xBB\xBFZo\xC3\xA9\r\n\rBo\xE2\x80\xA9").text, "Zoé\n\nBo\n");
    EXPECT_EQ(ParseClassList("Zo\xE9\r\n").text, "Zoé\n");
    EXPECT_EQ(ClassListMessage(ParseClassList(sixtyOne)),
              "La liste de la classe contient 61 noms : 60 au plus.");
    EXPECT_EQ(ClassListMessage(ParseClassList("Ana\n\x01"), "/home/prof/4B.txt"),
              "La liste de la classe du fichier /home/prof/4B.txt n'est pas un texte (ligne 2) : "
              "enregistrez-la en texte Unicode (UTF-8), un élève par ligne.");
    EXPECT_EQ(ParseClassList(std::string(100, 'b')).fault, ClassListFault::None);
}

ClassListOptions OptionsOf(const testing::ClassListFileCase& c) {
    ClassListOptions options;
    for (const ListEncodingName& e : ListEncodingNames()) {
        if (e.option == c.encoding)
            options.encoding = e.encoding;
    }
    for (const NameOrderName& o : NameOrderNames()) {
        if (o.option == c.order)
            options.order = o.order;
    }
    return options;
}

// Lists as schools export them (tables, headers, codes, namesakes): the
// names as printed, the namesakes told apart; what a box shows of it reads
// back to the same names.
TEST(ClassLists, TablesHeadersAndNamesakes) {
    for (const testing::ClassListFileCase& c : testing::ClassListFileCases()) {
        SCOPED_TRACE(c.what);
        const ClassList list = ParseClassList(c.bytes, OptionsOf(c));
        EXPECT_EQ(list.fault, ClassListFault::None);
        EXPECT_EQ(list.names, c.names);
        EXPECT_EQ(list.duplicates, c.duplicates);
        // The box holds Unicode text: only the order goes with it.
        EXPECT_EQ(ParseClassList(list.text, {ListEncoding::Automatic, OptionsOf(c).order}).names,
                  c.names);
    }
}

// What is asked of the code wins over what the bytes look like; a table's
// faults are those of its names, on the file's line.
TEST(ClassLists, AskedCodeAndFaultsOfTables) {
    struct Case {
        std::string bytes;
        ListEncoding encoding;
        ClassListFault fault;
        std::vector<std::string> names;
        int line;
    };
    const std::string longName(kMaxNameLength, 'a');
    const std::vector<Case> cases = {
        {"Zo\xC3\xA9\n", ListEncoding::Windows1252, ClassListFault::None, {"ZoÃ©"}, 0},
        {"\xEF\xBB\xBFZo\xC3\xA9\n", ListEncoding::Utf8, ClassListFault::None, {"Zoé"}, 0},
        {"Ana\nZo\xE9\n", ListEncoding::Utf8, ClassListFault::NotText, {}, 2},
        // The Windows-1252 bytes that are nothing stay refused when asked.
        {"Ana\n\x81\n", ListEncoding::Windows1252, ClassListFault::NotText, {}, 2},
        {"Nom;Prénom\nANA;Bo\n\n" + longName + ";B\n",
         ListEncoding::Automatic,
         ClassListFault::TooLong,
         {},
         4},
        {"Nom;Prénom\n;\n", ListEncoding::Automatic, ClassListFault::Empty, {}, 0},
        {"Élève\n", ListEncoding::Automatic, ClassListFault::Empty, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        const ClassList list = ParseClassList(c.bytes, {c.encoding, NameOrder::LastFirst});
        EXPECT_EQ(list.fault, c.fault);
        EXPECT_EQ(list.line, c.line);
        if (c.fault == ClassListFault::None) {
            EXPECT_EQ(list.names, c.names);
        }
    }
}

} // namespace
} // namespace vx
