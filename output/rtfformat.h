// What the RTF writer, the sheet markup read into a document and the tests'
// RTF reader share: the character formatting they carry, in RTF's own terms,
// and the units they convert.
#pragma once

#include <cstdint>

namespace vx::rtf {

// RTF sizes are in half-points; 12 points when a document sets none.
inline constexpr int kDefaultHalfPoints = 24;
// 1 point to 1638 points, the range a word processor accepts.
inline constexpr int kMinHalfPoints = 2;
inline constexpr int kMaxHalfPoints = 3276;

// QTextOption tab distances are in 1/96 inch and scale with the paint
// device's resolution exactly as point sizes do, so one unit is 15 twips on
// screen and on paper alike.
inline constexpr double kTwipsPerTabUnit = 15.0;
// A word processor's tab stops when a document names none: half an inch.
inline constexpr int kDefaultTabTwips = 720;
inline constexpr int kMaxTabTwips = 31680; // 22 inches

enum class VAlign : std::uint8_t { Normal, Super, Sub };

// The character formatting of one run of text. Fonts and colours are indexes
// into the document's font and colour tables; colour 0 is automatic (the
// reader's default text colour, no highlight).
struct CharState {
    int font = -1; // -1: the document's default font
    int halfPoints = kDefaultHalfPoints;
    int foreground = 0;
    int highlight = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    VAlign valign = VAlign::Normal;

    bool operator==(const CharState&) const = default;
};

} // namespace vx::rtf
