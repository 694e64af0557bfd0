/*
 * Holds one constant row for each sheet setting and hands the rows out, as a whole span or one at
 * a time by id. A row reaches its field of SheetSettings in one of two ways: a whole number or a
 * named switch through a pair of lambdas, number to read and setNumber to write, and a text
 * through a pointer to the string member. The large-print row sets none of the three, so code that
 * walks the table must test these pointers before using them.
 */
#include "sheets/setting_table.h"

#include <stdexcept>

namespace vx {

namespace {

// Both switches run from 0 to 1 and differ in the last number alone, the design value: this one
// starts off, the next one on.
constexpr SettingRange kSwitchOff{0, 1, 0};
constexpr SettingRange kSwitchOn{0, 1, 1};

// The designators must follow the order of the members in SheetSettingInfo, or the row does not
// compile. The count is written by hand: a tenth row without raising it is a compile error, while
// a count set too high compiles and leaves a blank row at the end, whose id reads as Title, the
// enum's first value.
constexpr std::array<SheetSettingInfo, 9> kSettings = {{
    {.id = SettingId::Title,
     .type = SettingType::Text,
     .control = "edtTitre",
     .storedKey = "edtTitre_Text",
     .option = "title",
     .valueName = "TEXT",
     .help = "title line of the sheets (default: Nom, Prénom, Classe)",
     .designText = kDefaultTitle,
     .text = &SheetSettings::title},
    {.id = SettingId::Questions,
     .type = SettingType::Whole,
     .control = "spMaxQuest",
     .storedKey = "spMaxQuest_Value",
     .option = "questions",
     .valueName = "N",
     .help = "questions on a sheet, {range}",
     .range = kQuestionsRange,
     .number = [](const SheetSettings& s) { return s.questions; },
     .setNumber = [](SheetSettings& s, int v) { s.questions = v; }},
    {.id = SettingId::Separator,
     .type = SettingType::Whole,
     .control = "spSepar",
     .storedKey = "spSepar_Value",
     .option = "separator",
     .valueName = "W",
     .help = "hyphens in the line between questions, {range}",
     .range = kSeparatorRange,
     .number = [](const SheetSettings& s) { return s.separator; },
     .setNumber = [](SheetSettings& s, int v) { s.separator = v; }},
    {.id = SettingId::Spacing,
     .type = SettingType::Whole,
     .control = "spInterligne",
     .storedKey = "spInterligne_Value",
     .option = "spacing",
     .valueName = "B",
     .help = "empty lines after each question, {range};\nfor the table, after each full row",
     .range = kSpacingRange,
     .number = [](const SheetSettings& s) { return s.spacing; },
     .setNumber = [](SheetSettings& s, int v) { s.spacing = v; }},
    {.id = SettingId::Instruction,
     .type = SettingType::Text,
     .control = "cb1",
     .storedKey = "cb1_Text",
     .option = "instruction",
     .valueName = "TEXT",
     .help = "instruction line (default \"{default}\"{own})",
     .designText = kDefaultInstruction,
     .text = &SheetSettings::instruction},
    {.id = SettingId::Bound,
     .type = SettingType::Whole,
     .control = "spMaxPremier",
     .storedKey = "spMaxPremier_Value",
     .option = "bound",
     .valueName = "N",
     .help = "last number tested by the table, {range}",
     .range = kBoundRange,
     .number = [](const SheetSettings& s) { return s.bound; },
     .setNumber = [](SheetSettings& s, int v) { s.bound = v; }},
    // French by design, in the window and on the command line alike, though
    // SheetSettings keeps the point.
    {.id = SettingId::Notation,
     .type = SettingType::Switch,
     .control = "ckbFrancais",
     .storedKey = "ckbFrancais_Checked",
     .option = "notation",
     .valueName = "NAME",
     .help = "how numbers are written: fr, a decimal comma and the\n"
             "sign × (6,06 × 10^6, the default, as in the window), or\n"
             "point, a decimal point and x (6.06 x 10^6); the code\n"
             "and the items are the same either way",
     .range = kSwitchOn,
     .choices = {"point", "fr"},
     .number = [](const SheetSettings& s) { return s.notation == Notation::French ? 1 : 0; },
     .setNumber = [](SheetSettings& s,
                     int v) { s.notation = v ? Notation::French : Notation::Point; }},
    {.id = SettingId::Large,
     .type = SettingType::Switch,
     .control = "ckbGrosCaracteres",
     .storedKey = "ckbGrosCaracteres_Checked",
     .option = "large",
     .help = "large print, for pupils with dyslexia or poor sight\n"
             "({pages}); the code and the items are the same",
     .range = kSwitchOff},
    {.id = SettingId::Level,
     .type = SettingType::Whole,
     .control = "btnNiveau",
     .storedKey = "btnNiveau_Value",
     .option = "level",
     .valueName = "L",
     .help = "how hard the items are: 1 (Facile, 4e), 2 (Standard,\n"
             "4e, the default) or 3 (Approfondi, 3e); the code of a\n"
             "sheet of level 1 or 3 says so (P1F2_070319, P1A2_070319),\n"
             "as does every sheet of --count (P1S2_070319), whose\n"
             "versions take as many items of each class",
     .range = kLevelRange,
     .number = [](const SheetSettings& s) { return s.level; },
     .setNumber = [](SheetSettings& s, int v) { s.level = v; }},
}};

} // namespace

// The span views the constant array itself, so nothing is copied and a caller may keep it for the
// whole run.
std::span<const SheetSettingInfo> SheetSettingTable() {
    return kSettings;
}

// Searches by id rather than indexing by the enum's value, so the rows can follow the settings
// file even where the enum does not. The reference points into the constant table and stays valid.
const SheetSettingInfo& SettingOf(SettingId id) {
    for (const SheetSettingInfo& info : kSettings) {
        if (info.id == id)
            return info;
    }
    // Reached when an id has no row, such as an enumerator added without one. With no row to refer
    // to, the function cannot return.
    throw std::invalid_argument("unknown sheet setting");
}

} // namespace vx
