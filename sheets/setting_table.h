// The settings of a sheet, each described once: the window's control that
// gives it, the key the settings file keeps it under, its range and design
// value, and its command-line option and help. The window's lists (design
// values, change events, stored settings, the settings it reads, the values
// that show the change indicator) and the command line's parsing and help
// all read this table.
//
// The rows are in the order the settings file has always held their keys;
// the window keeps its own values (copies, pane heights, the edit switch...)
// between them where the file has them.
#pragma once

#include "sheets/sheet.h"

#include <array>
#include <span>
#include <string>
#include <string_view>

namespace vx {

enum class SettingId {
    Title,
    Questions,
    Separator,
    Spacing,
    Instruction,
    Bound,
    Notation,
    Large,
    Level,
};

// How a setting is given: a whole number (a number field; --name N), a text
// (a text field; --name TEXT) or a switch (a check box; on the command line
// one of two names, or the option alone to turn it on).
enum class SettingType { Whole, Text, Switch };

struct SheetSettingInfo {
    SettingId id{};
    SettingType type{};
    // The window's control, found by this name.
    std::string_view control{};
    // The key in the settings file. Written out rather than made from the
    // control's name, so that a control renamed in the window's layout keeps
    // the teachers' stored settings.
    std::string_view storedKey{};
    // On the command line, without "--": "questions".
    std::string_view option{};
    // What the help calls its value ("N", "TEXT"); empty for a switch given
    // alone (--large).
    std::string_view valueName{};
    // The command line's help, lines split by "\n"; "{range}" stands for the
    // range and design value ("1 to 40 (default 20)"), "{default}" for the
    // design text, "{own}" for the kinds' own instructions that replace it,
    // "{pages}" for the formats that lay out pages, which the output's table
    // of formats names.
    std::string_view help{};
    // Whole: the range and design value; Switch: 0 (off) to 1 (on) and the
    // design value.
    SettingRange range{};
    // Text: the design value.
    std::string_view designText{};
    // A switch given by name on the command line: the names of off and on.
    std::array<std::string_view, 2> choices{};
    // The value in SheetSettings: whole numbers and switches (0 or 1), or a
    // text. None for large print, a matter of layout (SheetStyle) that the
    // window and the command line apply themselves.
    int (*number)(const SheetSettings&) = nullptr;
    void (*setNumber)(SheetSettings&, int) = nullptr;
    std::string SheetSettings::*text = nullptr;
};

// Every sheet setting, in the order of the settings file.
std::span<const SheetSettingInfo> SheetSettingTable();

const SheetSettingInfo& SettingOf(SettingId id);

} // namespace vx
