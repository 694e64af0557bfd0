// The sheet markup: text with tags in angle brackets (bold, italic, fonts,
// sizes, colours, line breaks, tabs) in which every sheet is written, and its
// one-pass conversion into an RTF document for the panes.
#pragma once

#include <string>
#include <string_view>

namespace vx {

// The fixed RTF header (643 characters): code page 1252, tab stops every
// 2880 twips, the four fonts, the 17-entry colour table.
extern const std::string_view kRtfHeader;

// Converts UTF-8 sheet markup into the bytes of an RTF document: the header,
// the converted body, then "}". Never fails. Tags switch formats without
// nesting; "<lt>" and "<gt>" stand for "<" and ">"; unknown tags vanish;
// control characters are dropped; "{", "}" and "\" are escaped; characters
// outside Windows-1252 become \uN? escapes. A byte that is not well-formed
// UTF-8 is taken as the Windows-1252 character of that byte.
std::string MarkupToRtf(std::string_view markup);

// Text as it must print, every character, written as markup: each "<"
// becomes the tag "<lt>" (a "<" would open a tag) and each tab the tag
// "<tab>" (control characters in the text are dropped); ">" stays, as a ">"
// outside a tag is text. Text without a "<" or a tab comes back unchanged.
std::string EscapeMarkupText(std::string_view text);

// An item of a sheet written in markup ("7<sup>4</sup>", "10<sup>-3</sup>",
// "2<sup>2</sup> x 3<sup></sup>") as plain text, as printed: the text of
// superscripts in superscript characters (digits, "⁻" for a minus, "⁽⁾"),
// other tags left out ("<lt>" and "<gt>" as their characters), a hyphen
// before a digit (a minus sign) as "−", blanks around the whole removed and
// runs of blanks inside as one blank: "7⁴", "10⁻³", "2² x 3".
std::string PlainItemText(std::string_view markup);

} // namespace vx
