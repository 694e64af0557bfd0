// Fonts that cannot be embedded as they are, as a font file on a machine
// can be: a real font (Liberation Sans, which the install list brings)
// damaged, or with a licence that forbids embedding it. Renamed, so that it
// stands beside the font it was made from.
#pragma once

#include <QByteArray>
#include <QFont>
#include <QRawFont>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace vx::test_support {

namespace damaged_font_detail {

inline std::uint32_t Get16(const QByteArray& s, qsizetype at) {
    return (static_cast<std::uint32_t>(static_cast<uchar>(s[at])) << 8) |
           static_cast<uchar>(s[at + 1]);
}

inline void Append16(QByteArray& s, std::uint32_t v) {
    s += static_cast<char>((v >> 8) & 0xFF);
    s += static_cast<char>(v & 0xFF);
}

inline void Append32(QByteArray& s, std::uint32_t v) {
    Append16(s, v >> 16);
    Append16(s, v & 0xFFFF);
}

// A 'name' table naming the font `family` (Regular), in UTF-16 for
// Windows, as fontconfig and FreeType read it.
inline QByteArray NameTable(const QString& family) {
    QString postscript = family;
    postscript.remove(QLatin1Char(' '));
    const std::vector<std::pair<int, QString>> names = {
        {1, family}, {2, QStringLiteral("Regular")}, {4, family}, {6, postscript}};
    QByteArray strings;
    QByteArray table;
    Append16(table, 0);
    Append16(table, static_cast<std::uint32_t>(names.size()));
    Append16(table, static_cast<std::uint32_t>(6 + 12 * names.size()));
    for (const auto& [id, text] : names) {
        QByteArray utf16;
        for (const QChar c : text)
            Append16(utf16, c.unicode());
        for (const std::uint32_t v :
             {3u, 1u, 0x409u, static_cast<std::uint32_t>(id),
              static_cast<std::uint32_t>(utf16.size()), static_cast<std::uint32_t>(strings.size())})
            Append16(table, v);
        strings += utf16;
    }
    return table + strings;
}

} // namespace damaged_font_detail

enum class Damage {
    Components, // every composite glyph (the accented letters) made of a glyph past the last
    Licence,    // restricted licence embedding (OS/2 fsType 2)
};

// The font file, or nothing when Liberation Sans is not installed.
inline QByteArray DamagedFont(const QString& family, Damage damage = Damage::Components) {
    using namespace damaged_font_detail;
    QFont source(QStringLiteral("Liberation Sans"));
    source.setPixelSize(100);
    const QRawFont raw = QRawFont::fromFont(source);
    if (!raw.isValid() || raw.familyName() != QStringLiteral("Liberation Sans"))
        return {};
    std::vector<std::pair<QByteArray, QByteArray>> tables;
    for (const char* tag : {"OS/2", "cmap", "cvt ", "fpgm", "gasp", "glyf", "head", "hhea", "hmtx",
                            "kern", "loca", "maxp", "post", "prep", "GDEF", "GPOS", "GSUB"}) {
        const QByteArray table = raw.fontTable(tag);
        if (!table.isEmpty())
            tables.emplace_back(tag, table);
    }
    tables.emplace_back("name", NameTable(family));
    std::sort(tables.begin(), tables.end());
    const auto find = [&tables](const char* tag) -> QByteArray& {
        return std::find_if(tables.begin(), tables.end(),
                            [tag](const auto& t) { return t.first == tag; })
            ->second;
    };
    if (damage == Damage::Licence) {
        QByteArray& os2 = find("OS/2");
        os2[8] = 0;
        os2[9] = 2;
    }
    const QByteArray& head = find("head");
    const QByteArray& loca = find("loca");
    QByteArray& glyf = find("glyf");
    const std::uint32_t glyphs = Get16(find("maxp"), 4);
    const bool longOffsets = Get16(head, 50) == 1;
    for (std::uint32_t g = 0; g < glyphs; ++g) {
        const qsizetype start = longOffsets
                                    ? (qsizetype{Get16(loca, g * 4)} << 16 | Get16(loca, g * 4 + 2))
                                    : qsizetype{Get16(loca, g * 2)} * 2;
        const qsizetype end =
            longOffsets ? (qsizetype{Get16(loca, g * 4 + 4)} << 16 | Get16(loca, g * 4 + 6))
                        : qsizetype{Get16(loca, g * 2 + 2)} * 2;
        // A composite glyph: its first component, past the last glyph.
        if (damage == Damage::Components && end - start >= 16 && Get16(glyf, start) >= 0x8000) {
            const std::uint32_t past = glyphs + 7;
            glyf[start + 12] = static_cast<char>(past >> 8);
            glyf[start + 13] = static_cast<char>(past & 0xFF);
        }
    }
    QByteArray file;
    Append32(file, 0x00010000);
    const auto n = static_cast<std::uint32_t>(tables.size());
    std::uint32_t power = 1, log = 0;
    while (power * 2 <= n) {
        power *= 2;
        ++log;
    }
    Append16(file, n);
    Append16(file, power * 16);
    Append16(file, log);
    Append16(file, n * 16 - power * 16);
    std::uint32_t offset = 12 + n * 16;
    for (const auto& [tag, data] : tables) {
        file += tag;
        Append32(file, 0); // no checksum: nothing reading fonts checks it
        Append32(file, offset);
        Append32(file, static_cast<std::uint32_t>(data.size()));
        offset += static_cast<std::uint32_t>((data.size() + 3) / 4 * 4);
    }
    for (const auto& table : tables) {
        file += table.second;
        file.append((4 - file.size() % 4) % 4, '\0');
    }
    return file;
}

} // namespace vx::test_support
