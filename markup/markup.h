// The sheet markup: text with tags in angle brackets (bold, italic, fonts,
// sizes, colours, line breaks, tabs) in which every sheet is written, and its
// one-pass conversion into an RTF document for the panes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vx {

// The fixed RTF header (643 characters): code page 1252, tab stops every
// 2880 twips, the four fonts, the 17-entry colour table.
extern const std::string_view kRtfHeader;

// Walks the markup as every reader of it does: each run of text between
// tags goes to `text` (possibly empty), each tag to `tag` by its name in
// small letters ("b", "te=24", "cf=jaune"); an unclosed "<" opens a tag
// that runs to the end.
template <typename Text, typename Tag>
void ForEachMarkupPiece(std::string_view markup, Text&& text, Tag&& tag) {
    std::string name;
    std::size_t pos = 0;
    while (pos < markup.size()) {
        const std::size_t open = markup.find('<', pos);
        text(markup.substr(pos,
                           open == std::string_view::npos ? std::string_view::npos : open - pos));
        if (open == std::string_view::npos)
            break;
        const std::size_t close = markup.find('>', open + 1);
        const std::size_t end = close == std::string_view::npos ? markup.size() : close;
        name.assign(markup.substr(open + 1, end - open - 1));
        for (char& c : name) {
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        }
        tag(std::string_view(name));
        pos = end == markup.size() ? end : end + 1;
    }
}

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
// outside a tag is text. A run of line breaks (pasted into a one-line
// field) prints as one blank, so that the words on either side stay apart.
// A text that holds explicit direction controls (embeddings, overrides and
// isolates, U+202A-U+202E and U+2066-U+2069: a pupil's name pasted with a
// right-to-left override) is set between FSI and PDI (U+2068, U+2069), its
// unmatched PDIs left out, so that it turns nothing around but itself: the
// rest of its line ("Note : ... / 20") reads as the program wrote it. Text
// without a "<", a tab, a line break or such a control comes back unchanged.
std::string EscapeMarkupText(std::string_view text);

// An item of a sheet written in markup ("7<sup>4</sup>", "10<sup>-3</sup>",
// "2<sup>2</sup> x 3<sup></sup>") as plain text, as printed: the text of
// superscripts in superscript characters (digits, "⁻" for a minus, "⁽⁾"),
// other tags left out ("<lt>" and "<gt>" as their characters), a hyphen
// before a digit (a minus sign) as "−", blanks around the whole removed and
// runs of blanks inside as one blank: "7⁴", "10⁻³", "2² x 3".
std::string PlainItemText(std::string_view markup);

// How many characters (UTF-16 units) the document read from this markup
// holds, for markup as the sheets' writers write it: tags show nothing but
// "<tab>", "<lt>" and "<gt>", one character each; control characters are
// dropped; a character beyond U+FFFF takes two units, a byte that is not
// well-formed UTF-8 one. A "<br>" counts nothing: it ends a block.
int DocumentLength(std::string_view markup);
// Those characters, in UTF-8.
std::string DocumentText(std::string_view markup);

} // namespace vx
