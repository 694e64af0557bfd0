#include "sheets/classlist.h"

#include "toolkit/text.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>

namespace vx {

namespace {

constexpr std::array<ListEncodingName, 3> kEncodingNames = {{
    {ListEncoding::Automatic, "auto", "Automatique"},
    {ListEncoding::Utf8, "utf-8", "UTF-8"},
    {ListEncoding::Windows1252, "windows-1252", "Windows-1252"},
}};

constexpr std::array<NameOrderName, 2> kOrderNames = {{
    {NameOrder::LastFirst, "last-first", "NOM Prénom"},
    {NameOrder::FirstLast, "first-last", "Prénom NOM"},
}};

// ---- The code and the characters -------------------------------------

bool IsUtf8Continuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

// How many continuation bytes a UTF-8 lead byte announces, overlong and
// out-of-range leads included; 0 for any other byte.
std::size_t AnnouncedContinuations(unsigned char c) {
    if (c >= 0xC0 && c <= 0xDF)
        return 1;
    if (c >= 0xE0 && c <= 0xEF)
        return 2;
    if (c >= 0xF0 && c <= 0xF7)
        return 3;
    return 0;
}

// Whether the bytes hold a sequence shaped as UTF-8 of several bytes: a
// lead byte followed by the continuation bytes it announces.
bool HoldsUtf8Sequence(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const std::size_t n = AnnouncedContinuations(static_cast<unsigned char>(bytes[i]));
        if (n == 0 || i + n >= bytes.size())
            continue;
        std::size_t k = 1;
        while (k <= n && IsUtf8Continuation(static_cast<unsigned char>(bytes[i + k])))
            ++k;
        if (k > n)
            return true;
    }
    return false;
}

enum class ListCode { Utf8, Windows1252 };

ListCode CodeOf(std::string_view bytes, ListEncoding asked) {
    switch (asked) {
    case ListEncoding::Utf8:
        return ListCode::Utf8;
    case ListEncoding::Windows1252:
        return ListCode::Windows1252;
    case ListEncoding::Automatic:
        break;
    }
    return HoldsUtf8Sequence(bytes) ? ListCode::Utf8 : ListCode::Windows1252;
}

// One character of a class list and the bytes it takes; `valid` false for
// bytes that are no character in the list's code.
Utf8Char CharacterAt(std::string_view bytes, std::size_t at, ListCode code) {
    if (code == ListCode::Utf8)
        return DecodeUtf8(bytes, at);
    // The five bytes the code page leaves undefined come back as C1
    // controls, which are not text.
    return {Cp1252ToUnicode(static_cast<std::uint8_t>(bytes[at])), 1, true};
}

bool IsLineEnd(char32_t c) {
    return c == '\n' || c == '\r' || c == 0x85 || c == 0x2028 || c == 0x2029;
}

bool IsNoncharacter(char32_t c) {
    return (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE;
}

// Whether a character (not a line end) may stand in a name.
bool IsNameCharacter(char32_t c) {
    if (c == '\t')
        return true;
    return c >= 0x20 && !(c >= 0x7F && c <= 0x9F) && !IsNoncharacter(c);
}

bool IsBlankInName(char32_t c) {
    return c == ' ' || c == '\t' || c == 0xA0;
}

using Chars = std::u32string;

// The text's lines as characters, and the text a box shows of it; or the
// line (from 1) of the first character that is no text.
struct DecodedList {
    std::vector<Chars> lines;
    std::string text;
    int badLine = 0;
};

DecodedList Decode(std::string_view bytes, ListCode code) {
    DecodedList out;
    if (code == ListCode::Utf8 && bytes.substr(0, 3) == "\xEF\xBB\xBF")
        bytes.remove_prefix(3);
    out.lines.emplace_back();
    for (std::size_t i = 0; i < bytes.size();) {
        const Utf8Char c = CharacterAt(bytes, i, code);
        if (!c.valid || (!IsLineEnd(c.cp) && !IsNameCharacter(c.cp))) {
            out.badLine = static_cast<int>(out.lines.size());
            return out;
        }
        i += c.len;
        if (!IsLineEnd(c.cp)) {
            out.lines.back() += c.cp;
            AppendUtf8(out.text, c.cp);
            continue;
        }
        if (c.cp == '\r' && i < bytes.size() && bytes[i] == '\n')
            ++i;
        out.text += '\n';
        out.lines.emplace_back();
    }
    return out;
}

bool IsBlankLine(const Chars& line) {
    for (const char32_t c : line) {
        if (!IsBlankInName(c))
            return false;
    }
    return true;
}

// Characters as a name: its blanks plain spaces, none at either end.
struct Name {
    std::string text;
    std::size_t characters = 0;
};

Name NameOf(const Chars& chars) {
    std::size_t begin = 0;
    std::size_t end = chars.size();
    while (begin < end && IsBlankInName(chars[begin]))
        ++begin;
    while (end > begin && IsBlankInName(chars[end - 1]))
        --end;
    Name name;
    for (std::size_t i = begin; i < end; ++i)
        AppendUtf8(name.text, IsBlankInName(chars[i]) ? U' ' : chars[i]);
    name.characters = end - begin;
    return name;
}

// ---- Columns -----------------------------------------------------------

// The fields of a line, quoted as CSV writes them: `"a;b"` is one field,
// `""` inside quotes a quote. Blanks before an opening quote are dropped.
std::vector<Chars> SplitFields(const Chars& line, char32_t separator) {
    std::vector<Chars> fields;
    std::size_t i = 0;
    const std::size_t n = line.size();
    while (true) {
        Chars field;
        std::size_t start = i;
        while (start < n && IsBlankInName(line[start]))
            ++start;
        if (start < n && line[start] == '"') {
            for (i = start + 1; i < n; ++i) {
                if (line[i] != '"') {
                    field += line[i];
                } else if (i + 1 < n && line[i + 1] == '"') {
                    field += '"';
                    ++i;
                } else {
                    ++i;
                    break;
                }
            }
        }
        while (i < n && line[i] != separator)
            field += line[i++];
        fields.push_back(std::move(field));
        if (i >= n)
            break;
        ++i;
    }
    return fields;
}

// The separators a table is tried with, in order; a comma only in a table
// of several columns or with a header, since names hold commas too.
struct Separator {
    char32_t c;
    bool alsoInNames;
};
constexpr std::array<Separator, 3> kSeparators = {{{';', false}, {'\t', false}, {',', true}}};

// The number of columns the separator splits every line that is not blank
// into, or 0 when the lines do not agree (or hold one column).
std::size_t ColumnsWith(const std::vector<Chars>& lines, char32_t separator) {
    std::size_t columns = 0;
    for (const Chars& line : lines) {
        if (IsBlankLine(line))
            continue;
        const std::size_t n = SplitFields(line, separator).size();
        if (columns != 0 && n != columns)
            return 0;
        columns = n;
    }
    return columns >= 2 ? columns : 0;
}

// ---- The header --------------------------------------------------------

enum class Column { Last, First, Whole, Class, Other };

// A column's title as compared: its letters and digits alone, in small
// letters and without accents ("Né(e) le" is "neele", "Élève 2" "eleve2").
std::string TitleKey(const Chars& field) {
    std::string key;
    for (char32_t c : field) {
        if (c >= 'A' && c <= 'Z')
            c += 'a' - 'A';
        if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
            c += 0x20;
        static constexpr std::string_view kLatin1 = // U+00E0..U+00FF without accents
            "aaaaaaaceeeeiiiidnooooo/ouuuuyty";
        if (c >= 0xE0 && c <= 0xFF)
            c = static_cast<unsigned char>(kLatin1[c - 0xE0]);
        if (c == 0x152 || c == 0x153) {
            key += "oe";
            continue;
        }
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
            key += static_cast<char>(c);
    }
    return key;
}

// The titles of columns that class lists are exported with.
struct HeaderWord {
    std::string_view key; // as TitleKey gives it
    Column column;
};
constexpr std::array<HeaderWord, 43> kHeaderWords = {{
    {"nom", Column::Last},
    {"noms", Column::Last},
    {"nomdefamille", Column::Last},
    {"nomdusage", Column::Last},
    {"nomusuel", Column::Last},
    {"lastname", Column::Last},
    {"surname", Column::Last},
    {"prenom", Column::First},
    {"prenoms", Column::First},
    {"prenomusuel", Column::First},
    {"firstname", Column::First},
    {"eleve", Column::Whole},
    {"eleves", Column::Whole},
    {"nomprenom", Column::Whole},
    {"nomsprenoms", Column::Whole},
    {"nometprenom", Column::Whole},
    {"nomsetprenoms", Column::Whole},
    {"prenomnom", Column::Whole},
    {"prenometnom", Column::Whole},
    {"nomdeleleve", Column::Whole},
    {"nomcomplet", Column::Whole},
    {"identite", Column::Whole},
    {"name", Column::Whole},
    {"student", Column::Whole},
    {"classe", Column::Class},
    {"classes", Column::Class},
    {"division", Column::Class},
    {"div", Column::Class},
    {"groupe", Column::Class},
    {"groupes", Column::Class},
    {"class", Column::Class},
    {"sexe", Column::Other},
    {"genre", Column::Other},
    {"neele", Column::Other},
    {"nele", Column::Other},
    {"datedenaissance", Column::Other},
    {"naissance", Column::Other},
    {"regime", Column::Other},
    {"options", Column::Other},
    {"email", Column::Other},
    {"mail", Column::Other},
    {"ine", Column::Other},
    {"identifiant", Column::Other},
}};

std::optional<Column> TitleOf(const Chars& field) {
    const std::string key = TitleKey(field);
    for (const HeaderWord& word : kHeaderWords) {
        if (word.key == key)
            return word.column;
    }
    return std::nullopt;
}

// Where a table's names come from; npos for a column it lacks.
constexpr std::size_t kNone = static_cast<std::size_t>(-1);
struct Layout {
    std::size_t name = 0;
    std::size_t first = kNone;
    std::size_t group = kNone; // the class, to tell namesakes apart
};

Layout LayoutOfHeader(const std::vector<std::optional<Column>>& titles) {
    std::size_t last = kNone, first = kNone, whole = kNone, group = kNone, untitled = kNone;
    for (std::size_t k = titles.size(); k-- > 0;) {
        if (!titles[k])
            untitled = k;
        else if (*titles[k] == Column::Last)
            last = k;
        else if (*titles[k] == Column::First)
            first = k;
        else if (*titles[k] == Column::Whole)
            whole = k;
        else if (*titles[k] == Column::Class)
            group = k;
    }
    Layout layout;
    layout.group = group;
    if (last != kNone) {
        layout.name = last;
        layout.first = first;
    } else if (whole != kNone) {
        layout.name = whole;
    } else if (first != kNone) {
        layout.name = first;
    } else if (untitled != kNone) {
        layout.name = untitled;
    }
    return layout;
}

// A class as lists write it: a digit in a few characters ("4B", "3e2",
// "4ème B"), never a date.
bool LooksLikeClass(const Chars& field) {
    bool digit = false;
    std::size_t characters = 0;
    for (const char32_t c : field) {
        if (IsBlankInName(c))
            continue;
        if (c == '/')
            return false;
        digit = digit || (c >= '0' && c <= '9');
        ++characters;
    }
    return digit && characters <= 6;
}

// Whether every value of column k that is not empty looks like a class, and
// some does; `anyIsClass` whether one does.
struct ColumnLook {
    bool allClasses = false;
    bool anyIsClass = false;
};
ColumnLook LookOf(std::span<const std::vector<Chars>> rows, std::size_t k) {
    ColumnLook look;
    bool allClasses = true, any = false;
    for (const std::vector<Chars>& row : rows) {
        if (k >= row.size() || IsBlankLine(row[k]))
            continue;
        any = true;
        const bool isClass = LooksLikeClass(row[k]);
        allClasses = allClasses && isClass;
        look.anyIsClass = look.anyIsClass || isClass;
    }
    look.allClasses = any && allClasses;
    return look;
}

Layout LayoutWithoutHeader(std::span<const std::vector<Chars>> rows, std::size_t columns) {
    Layout layout;
    std::size_t next = 1;
    if (!LookOf(rows, 1).anyIsClass) {
        layout.first = 1;
        next = 2;
    }
    for (std::size_t k = next; k < columns; ++k) {
        if (LookOf(rows, k).allClasses) {
            layout.group = k;
            break;
        }
    }
    return layout;
}

// ---- Names -------------------------------------------------------------

struct Row {
    Name name;
    std::string group;
    int line = 0;
};

Name Joined(const Name& a, const Name& b) {
    if (b.characters == 0)
        return a;
    if (a.characters == 0)
        return b;
    return {a.text + ' ' + b.text, a.characters + 1 + b.characters};
}

Name RowName(const std::vector<Chars>& fields, const Layout& layout, NameOrder order) {
    const auto field = [&](std::size_t k) {
        return k < fields.size() ? NameOf(fields[k]) : Name{};
    };
    const Name name = field(layout.name);
    const Name first = layout.first == kNone ? Name{} : field(layout.first);
    return order == NameOrder::LastFirst ? Joined(name, first) : Joined(first, name);
}

// A character in small letters, for the scripts names are written in
// (Latin, Greek, Cyrillic); others as they are.
char32_t Folded(char32_t c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7) ||
        (c >= 0x391 && c <= 0x3A9) || (c >= 0x410 && c <= 0x42F))
        return c + 0x20;
    if (c >= 0x400 && c <= 0x40F)
        return c + 0x50;
    if (c == 0x178)
        return 0xFF;
    const bool evenUpper = (c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177);
    const bool oddUpper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    if ((evenUpper && c % 2 == 0) || (oddUpper && c % 2 == 1))
        return c + 1;
    return c;
}

// A name as namesakes are found: small letters, runs of blanks one.
std::u32string NameKey(const std::string& name) {
    std::u32string key;
    for (std::size_t i = 0; i < name.size();) {
        const Utf8Char c = DecodeUtf8(name, i);
        i += c.len;
        if (c.cp == ' ' && !key.empty() && key.back() == ' ')
            continue;
        key += Folded(c.cp);
    }
    return key;
}

// Tells namesakes apart: by class when each has a class of his own, else
// by number in the order of the list.
void TellApart(std::vector<Row>& rows, std::vector<std::string>* duplicates) {
    std::map<std::u32string, std::vector<std::size_t>> byName;
    for (std::size_t i = 0; i < rows.size(); ++i)
        byName[NameKey(rows[i].name.text)].push_back(i);
    std::vector<bool> told(rows.size(), false);
    for (const auto& [key, members] : byName) {
        if (members.size() < 2)
            continue;
        std::map<std::u32string, int> groups;
        for (const std::size_t i : members)
            ++groups[NameKey(rows[i].group)];
        const bool byGroup = groups.size() == members.size() && !groups.contains(U"");
        for (std::size_t n = 0; n < members.size(); ++n) {
            Row& row = rows[members[n]];
            row.name.text += " (" + (byGroup ? row.group : std::to_string(n + 1)) + ")";
            told[members[n]] = true;
        }
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (told[i])
            duplicates->push_back(rows[i].name.text);
    }
}

// The rows of names of the lines: every line that is not blank, after the
// header, as a name (one name a line) or through the table's layout.
std::vector<Row> RowsOf(const std::vector<Chars>& lines, char32_t separator, bool* header,
                        const ClassListOptions& options) {
    std::size_t firstLine = 0;
    while (firstLine < lines.size() && IsBlankLine(lines[firstLine]))
        ++firstLine;
    std::vector<Row> rows;
    if (separator == 0) {
        if (firstLine < lines.size()) {
            const std::optional<Column> title = TitleOf(lines[firstLine]);
            *header = title && (*title == Column::Last || *title == Column::Whole);
        }
        for (std::size_t i = firstLine + (*header ? 1 : 0); i < lines.size(); ++i)
            rows.push_back({NameOf(lines[i]), {}, static_cast<int>(i) + 1});
        return rows;
    }
    std::vector<std::vector<Chars>> table(lines.size());
    for (std::size_t i = firstLine; i < lines.size(); ++i) {
        if (!IsBlankLine(lines[i]))
            table[i] = SplitFields(lines[i], separator);
    }
    std::vector<std::optional<Column>> titles;
    if (firstLine < lines.size()) {
        for (const Chars& field : table[firstLine]) {
            titles.push_back(TitleOf(field));
            *header = *header || titles.back().has_value();
        }
    }
    const std::size_t dataLine = firstLine + (*header ? 1 : 0);
    const std::span<const std::vector<Chars>> data(table.begin() + static_cast<long>(dataLine),
                                                   table.end());
    const Layout layout =
        *header ? LayoutOfHeader(titles) : LayoutWithoutHeader(data, table[firstLine].size());
    for (std::size_t i = dataLine; i < lines.size(); ++i) {
        const std::vector<Chars>& fields = table[i];
        Row row{RowName(fields, layout, options.order), {}, static_cast<int>(i) + 1};
        if (layout.group < fields.size())
            row.group = NameOf(fields[layout.group]).text;
        rows.push_back(std::move(row));
    }
    return rows;
}

// The table's separator, or 0 for one name a line.
char32_t SeparatorOf(const std::vector<Chars>& lines) {
    std::size_t firstLine = 0;
    while (firstLine < lines.size() && IsBlankLine(lines[firstLine]))
        ++firstLine;
    for (const Separator& s : kSeparators) {
        const std::size_t columns = ColumnsWith(lines, s.c);
        if (columns == 0)
            continue;
        if (!s.alsoInNames || columns >= 3)
            return s.c;
        for (const Chars& field : SplitFields(lines[firstLine], s.c)) {
            if (TitleOf(field))
                return s.c;
        }
    }
    return 0;
}

} // namespace

std::span<const ListEncodingName> ListEncodingNames() {
    return kEncodingNames;
}

std::span<const NameOrderName> NameOrderNames() {
    return kOrderNames;
}

ClassList ParseClassList(std::string_view bytes, const ClassListOptions& options) {
    ClassList list;
    DecodedList decoded = Decode(bytes, CodeOf(bytes, options.encoding));
    if (decoded.badLine != 0) {
        list.fault = ClassListFault::NotText;
        list.line = decoded.badLine;
        return list;
    }
    const char32_t separator = SeparatorOf(decoded.lines);
    list.separator = static_cast<char>(separator);
    std::vector<Row> rows = RowsOf(decoded.lines, separator, &list.header, options);
    std::erase_if(rows, [](const Row& row) { return row.name.characters == 0; });
    for (const Row& row : rows) {
        if (row.name.characters > static_cast<std::size_t>(kMaxNameLength)) {
            list.fault = ClassListFault::TooLong;
            list.line = row.line;
            break;
        }
    }
    TellApart(rows, &list.duplicates);
    for (Row& row : rows)
        list.names.push_back(std::move(row.name.text));
    if (separator == 0 && !list.header) {
        list.text = std::move(decoded.text);
    } else {
        for (const std::string& name : list.names)
            list.text += name + '\n';
    }
    if (list.fault != ClassListFault::None)
        return list;
    if (list.names.empty())
        list.fault = ClassListFault::Empty;
    else if (static_cast<int>(list.names.size()) > kMaxNames)
        list.fault = ClassListFault::TooMany;
    return list;
}

std::string ClassListMessage(const ClassList& list, std::string_view file) {
    const std::string of = file.empty() ? std::string() : " du fichier " + std::string(file);
    switch (list.fault) {
    case ClassListFault::None:
        return {};
    case ClassListFault::NotText:
        return "La liste de la classe" + of + " n'est pas un texte (ligne " +
               std::to_string(list.line) +
               ") : enregistrez-la en texte Unicode (UTF-8), un élève par ligne.";
    case ClassListFault::Empty:
        return "La liste de la classe" + of +
               " ne contient aucun nom : écrivez un élève par ligne.";
    case ClassListFault::TooMany:
        return "La liste de la classe" + of + " contient " + std::to_string(list.names.size()) +
               " noms : " + std::to_string(kMaxNames) + " au plus.";
    case ClassListFault::TooLong:
        return "La ligne " + std::to_string(list.line) + " de la liste de la classe" + of +
               " est trop longue pour un nom (plus de " + std::to_string(kMaxNameLength) +
               " caractères) : un élève par ligne.";
    }
    return {};
}

} // namespace vx
