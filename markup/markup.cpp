#include "markup/markup.h"

#include "markup/rtfvocabulary.h"
#include "toolkit/text.h"

#include <array>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <utility>

namespace vx {

namespace {

// The header every sheet starts with (643 characters): code page 1252, tab
// stops every 2880 twips, French, the four fonts and a fifth Arial that no tag
// selects, the colour table, then a plain paragraph in font 0.
std::string BuildHeader() {
    std::string h = "{\\rtf1\\ansi\\ansicpg1252\\deftab2880\\deff0\\deflang1036{\\fonttbl";
    for (std::size_t i = 0; i < rtf::kFonts.size(); ++i) {
        const rtf::FontEntry& f = rtf::kFonts[i];
        h += "{\\f" + std::to_string(i);
        h += f.family;
        h += "\\fprq" + std::to_string(f.pitch) + "\\fcharset" + std::to_string(f.charset) + " ";
        h += f.name;
        h += ";}";
    }
    h += "{\\f4\\fswiss\\fcharset0 Arial;}}{\\colortbl ;";
    for (const rtf::ColourEntry& c : rtf::kColours) {
        h += "\\red" + std::to_string(c.red) + "\\green" + std::to_string(c.green) + "\\blue" +
             std::to_string(c.blue) + ";";
    }
    h += "}\\viewkind4\\uc1\\pard\\f0 ";
    return h;
}

const std::string kHeaderText = BuildHeader();

} // namespace

const std::string_view kRtfHeader = kHeaderText;

namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 12> kFixedTags = {{
    {"b", "\\b "},
    {"/b", "\\b0 "},
    {"i", "\\i "},
    {"/i", "\\i0 "},
    {"u", "\\ul "},
    {"/u", "\\ul0 "},
    {"s", "\\strike "},
    {"/s", "\\strike0 "},
    {"sup", "\\super "},
    {"/sup", "\\nosupersub "},
    {"sub", "\\sub "},
    {"/sub", "\\nosupersub "},
}};

// The font tags, in the order of rtf::kFonts.
constexpr std::array<std::string_view, 4> kFontTags = {"arial", "times", "courier", "symbol"};

// Appends one character of text: Windows-1252 characters as their byte, the
// RTF specials escaped, others as \uN? with N the signed UTF-16 code unit.
void AppendTextChar(std::string& out, char32_t cp) {
    if (cp < 32)
        return;
    if (cp == '{' || cp == '}' || cp == '\\') {
        out += '\\';
        out += static_cast<char>(cp);
        return;
    }
    const int byte = UnicodeToCp1252(cp);
    if (byte >= 0) {
        out += static_cast<char>(byte);
        return;
    }
    if (cp >= 0x10000) {
        const std::uint32_t v = cp - 0x10000;
        rtf::AppendUnicodeEscape(out, static_cast<char16_t>(0xD800 + (v >> 10)));
        rtf::AppendUnicodeEscape(out, static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
    } else {
        rtf::AppendUnicodeEscape(out, static_cast<char16_t>(cp));
    }
}

// Printable ASCII other than the RTF specials goes to the output as it is.
bool IsPlain(char c) {
    return c >= 32 && c < 127 && c != '{' && c != '}' && c != '\\';
}

void AppendText(std::string& out, std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();) {
        if (IsPlain(text[pos])) {
            std::size_t end = pos + 1;
            while (end < text.size() && IsPlain(text[end]))
                ++end;
            out.append(text.substr(pos, end - pos));
            pos = end;
            continue;
        }
        const Utf8Char c = DecodeUtf8(text, pos);
        AppendTextChar(out, c.valid ? c.cp : Cp1252ToUnicode(static_cast<std::uint8_t>(c.cp)));
        pos += c.len;
    }
}

struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const {
        return std::hash<std::string_view>{}(name);
    }
};
using TagTable = std::unordered_map<std::string, std::string, NameHash, std::equal_to<>>;

// Every tag with a fixed name and the RTF it produces: the format switches,
// the colours under "ce=" (text) and "cf=" (highlight), "br" and "tab".
const TagTable& FixedTags() {
    static const TagTable table = [] {
        TagTable t;
        for (const auto& [tag, rtf] : kFixedTags)
            t.emplace(tag, rtf);
        auto colour = [&t](std::string_view name, std::size_t index) {
            t.emplace("ce=" + std::string(name), "\\cf" + std::to_string(index) + " ");
            t.emplace("cf=" + std::string(name), "\\highlight" + std::to_string(index) + " ");
        };
        for (std::size_t i = 0; i < kFontTags.size(); ++i)
            t.emplace(kFontTags[i], "\\f" + std::to_string(i) + " ");
        for (std::string_view name : rtf::kAutoColourNames)
            colour(name, 0);
        for (std::size_t i = 0; i < rtf::kColours.size(); ++i)
            colour(rtf::kColours[i].name, i + 1);
        t.emplace("br", "\\par ");
        t.emplace("tab", "\\tab ");
        // The angle brackets themselves, for text that must print as typed.
        t.emplace("lt", "<");
        t.emplace("gt", ">");
        return t;
    }();
    return table;
}

void AppendTag(std::string& out, std::string_view name) {
    const auto& fixed = FixedTags();
    if (const auto it = fixed.find(name); it != fixed.end()) {
        out += it->second;
        return;
    }
    if (name.substr(0, 3) == "te=") {
        // The size is the name with every "te=" removed, taken unchecked. It
        // goes through the text escaping so that a stray brace or backslash
        // in it cannot end the document or start a group.
        std::string size;
        for (std::size_t pos = 0; pos < name.size();) {
            if (name.substr(pos, 3) == "te=") {
                pos += 3;
            } else {
                size += name[pos++];
            }
        }
        out += "\\fs";
        AppendText(out, size);
        out += ' ';
    }
}

} // namespace

std::string MarkupToRtf(std::string_view markup) {
    std::string out;
    // Tags grow into longer control words: a quarter more saves most copies.
    out.reserve(kRtfHeader.size() + markup.size() + markup.size() / 4 + 64);
    out += kRtfHeader;
    ForEachMarkupPiece(
        markup, [&out](std::string_view text) { AppendText(out, text); },
        [&out](std::string_view name) { AppendTag(out, name); });
    out += '}';
    return out;
}

namespace {

// The superscript form of a character that has one, else 0.
char32_t Superscript(char32_t c) {
    static constexpr char32_t kDigits[] = {0x2070, 0x00B9, 0x00B2, 0x00B3, 0x2074,
                                           0x2075, 0x2076, 0x2077, 0x2078, 0x2079};
    if (c >= '0' && c <= '9')
        return kDigits[c - '0'];
    switch (c) {
    case '-':
    case 0x2212:
        return 0x207B;
    case '+':
        return 0x207A;
    case '(':
        return 0x207D;
    case ')':
        return 0x207E;
    default:
        return 0;
    }
}

} // namespace

namespace {

// Each character the document read from the markup holds, in order.
template <typename Char> void ForEachDocumentChar(std::string_view markup, Char&& put) {
    ForEachMarkupPiece(
        markup,
        [&put](std::string_view text) {
            for (std::size_t pos = 0; pos < text.size();) {
                const Utf8Char c = DecodeUtf8(text, pos);
                pos += c.len;
                if (!c.valid)
                    put(Cp1252ToUnicode(static_cast<std::uint8_t>(c.cp)));
                else if (c.cp >= 0x20)
                    put(c.cp);
            }
        },
        [&put](std::string_view tag) {
            if (tag == "tab")
                put(U'\t');
            else if (tag == "lt")
                put(U'<');
            else if (tag == "gt")
                put(U'>');
        });
}

} // namespace

int DocumentLength(std::string_view markup) {
    int units = 0;
    ForEachDocumentChar(markup, [&units](char32_t c) { units += c > 0xFFFF ? 2 : 1; });
    return units;
}

std::string DocumentText(std::string_view markup) {
    std::string out;
    ForEachDocumentChar(markup, [&out](char32_t c) { AppendUtf8(out, c); });
    return out;
}

std::string PlainItemText(std::string_view markup) {
    std::u32string text;
    bool superscript = false;
    for (std::size_t pos = 0; pos < markup.size();) {
        if (markup[pos] == '<') {
            const std::size_t end = markup.find('>', pos);
            const std::string_view tag = markup.substr(
                pos + 1, (end == std::string_view::npos ? markup.size() : end) - pos - 1);
            pos = end == std::string_view::npos ? markup.size() : end + 1;
            if (tag == "sup")
                superscript = true;
            else if (tag == "/sup")
                superscript = false;
            else if (tag == "lt")
                text += U'<';
            else if (tag == "gt")
                text += U'>';
            continue;
        }
        const Utf8Char c = DecodeUtf8(markup, pos);
        pos += c.len;
        char32_t cp = c.valid ? c.cp : Cp1252ToUnicode(static_cast<std::uint8_t>(c.cp));
        if (superscript && Superscript(cp) != 0)
            cp = Superscript(cp);
        text += cp;
    }
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        if (cp == ' ' || cp == 0x00A0) {
            if (!out.empty() && i + 1 < text.size() && text[i + 1] != ' ' && text[i + 1] != 0x00A0)
                out += ' ';
            continue;
        }
        // A hyphen before a digit is a minus sign.
        if (cp == '-' && i + 1 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '9')
            cp = 0x2212;
        AppendUtf8(out, cp);
    }
    return out;
}

namespace {

// The explicit direction controls, all three bytes in UTF-8: E2 80 AA-AE
// (LRE, RLE, PDF, LRO, RLO) and E2 81 A6-A9 (LRI, RLI, FSI, PDI).
enum class Direction { None, Embedding, Opens, Closes };

Direction DirectionControlAt(std::string_view text, std::size_t i) {
    if (i + 2 >= text.size() || text[i] != '\xE2')
        return Direction::None;
    const auto second = static_cast<unsigned char>(text[i + 1]);
    const auto third = static_cast<unsigned char>(text[i + 2]);
    if (second == 0x80 && third >= 0xAA && third <= 0xAE)
        return Direction::Embedding;
    if (second == 0x81 && third >= 0xA6 && third <= 0xA8)
        return Direction::Opens;
    if (second == 0x81 && third == 0xA9)
        return Direction::Closes;
    return Direction::None;
}

constexpr std::string_view kFirstStrongIsolate = "\xE2\x81\xA8";
constexpr std::string_view kPopDirectionalIsolate = "\xE2\x81\xA9";

} // namespace

std::string EscapeMarkupText(std::string_view typed) {
    const std::string line = OnOneLine(typed);
    const std::string_view text = line;
    bool directed = false;
    for (std::size_t i = 0; i < text.size() && !directed; ++i)
        directed = DirectionControlAt(text, i) != Direction::None;
    std::string out;
    out.reserve(text.size());
    if (directed)
        out += kFirstStrongIsolate;
    int open = 0; // isolates opened within the text and not yet closed
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '<') {
            out += "<lt>";
        } else if (c == '\t') {
            out += "<tab>";
        } else if (const Direction d = directed ? DirectionControlAt(text, i) : Direction::None;
                   d == Direction::Opens || d == Direction::Closes) {
            // A PDI of the text's own closes one of its isolates, never ours.
            if (d == Direction::Opens || open > 0) {
                open += d == Direction::Opens ? 1 : -1;
                out.append(text.substr(i, 3));
            }
            i += 2;
        } else {
            out += c;
        }
    }
    if (directed) {
        for (; open > 0; --open)
            out += kPopDirectionalIsolate;
        out += kPopDirectionalIsolate;
    }
    return out;
}

} // namespace vx
