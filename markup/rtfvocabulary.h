// The words of RTF that the sheet markup and the panes' RTF writer share: the
// four fonts of the markup, its colour table, and the escape of a character
// outside the code page. Written once, so that a saved sheet keeps the font
// and colour indexes of the markup it was made from.
#pragma once

#include <array>
#include <charconv>
#include <cstdint>
#include <string_view>

namespace vx::rtf {

struct FontEntry {
    std::string_view name;
    std::string_view family; // the RTF family word
    int pitch;               // \fprqN
    int charset;             // \fcharsetN; 2 is the symbol character set
};

// The fonts the markup selects, in the order of their indexes: <arial> is
// \f0, <times> \f1, <courier> \f2, <symbol> \f3.
inline constexpr std::array<FontEntry, 4> kFonts = {{
    {"Arial", "\\fswiss", 2, 0},
    {"Times New Roman", "\\froman", 2, 0},
    {"Courier New", "\\fmodern", 1, 0},
    {"Symbol", "\\froman", 2, 2},
}};

inline constexpr int kSymbolCharset = 2;

struct ColourEntry {
    std::string_view name; // French, UTF-8, as the markup's "ce=" and "cf=" tags name it
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
};

// Entries 1 to 16 of the colour table; entry 0 is the automatic colour,
// named "auto" or "automatique".
inline constexpr std::array<ColourEntry, 16> kColours = {{
    {"noir", 0, 0, 0},
    {"marron", 128, 0, 0},
    {"vert", 0, 128, 0},
    {"olive", 128, 128, 0},
    {"bleu foncé", 0, 0, 128},
    {"violet", 128, 0, 128},
    {"cyan", 0, 128, 128},
    {"gris foncé", 128, 128, 128},
    {"gris clair", 192, 192, 192},
    {"rouge", 255, 0, 0},
    {"vert clair", 0, 255, 0},
    {"jaune", 255, 255, 0},
    {"bleu", 0, 0, 255},
    {"fuchsia", 255, 0, 255},
    {"bleu ciel", 0, 255, 255},
    {"blanc", 255, 255, 255},
}};

inline constexpr std::array<std::string_view, 2> kAutoColourNames = {"auto", "automatique"};

// Appends \uN? for one UTF-16 code unit: N the unit as a signed 16-bit
// number, then the one fallback character that \uc1 announces. `Out` is any
// byte string with append(const char*, size).
template <typename Out> void AppendUnicodeEscape(Out& out, char16_t unit) {
    char digits[8];
    const auto end = std::to_chars(digits, digits + sizeof digits,
                                   static_cast<int>(static_cast<std::int16_t>(unit)))
                         .ptr;
    out.append("\\u", 2);
    out.append(digits, end - digits);
    out.append("?", 1);
}

} // namespace vx::rtf
