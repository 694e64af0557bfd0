// A TrueType font cut down to the glyphs a PDF shows: each kept glyph draws
// as in the whole font (an accented letter with the glyphs it is made of),
// the others draw nothing, numbers stay, the file's checksum holds; a font
// made from outlines draws them; a font whose tables do not hold together is
// refused, and a subset is never made by reading outside a font's tables.
#include "output/truetype.h"

#include <QByteArray>
#include <QFont>
#include <QPainterPath>
#include <QRawFont>
#include <QRectF>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vx {
namespace {

QRawFont Sans() {
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(100);
    return QRawFont::fromFont(font);
}

std::string Table(const QRawFont& font, const char* tag) {
    const QByteArray bytes = font.fontTable(tag);
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

std::uint32_t Glyph(const QRawFont& font, const QString& text) {
    return font.glyphIndexesForString(text).value(0);
}

bool SamePath(const QPainterPath& a, const QPainterPath& b) {
    if (a.elementCount() != b.elementCount())
        return false;
    for (int i = 0; i < a.elementCount(); ++i) {
        if (a.elementAt(i).x != b.elementAt(i).x || a.elementAt(i).y != b.elementAt(i).y)
            return false;
    }
    return true;
}

TEST(TrueType, ASubsetDrawsItsGlyphsAsTheWholeFont) {
    const QRawFont whole = Sans();
    ASSERT_TRUE(whole.isValid());
    const auto font = ReadTrueType([&](const char* tag) { return Table(whole, tag); });
    ASSERT_TRUE(font);
    EXPECT_TRUE(font->embeddable);
    EXPECT_GT(font->unitsPerEm, 0);

    const std::uint32_t e = Glyph(whole, QStringLiteral("é"));
    const std::uint32_t seven = Glyph(whole, QStringLiteral("7"));
    const std::uint32_t zed = Glyph(whole, QStringLiteral("Z"));
    ASSERT_NE(e, 0u);
    const std::optional<std::string> made = SubsetTrueType(*font, {seven, e});
    ASSERT_TRUE(made);
    const std::string& subset = *made;

    // The whole file's words add up to the figure the format fixes.
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < subset.size(); i += 4) {
        std::uint32_t word = 0;
        for (std::size_t k = 0; k < 4; ++k)
            word = (word << 8) |
                   (i + k < subset.size() ? static_cast<unsigned char>(subset[i + k]) : 0);
        sum += word;
    }
    EXPECT_EQ(sum, 0xB1B0AFBAu);

    const QRawFont cut(QByteArray(subset.data(), static_cast<qsizetype>(subset.size())), 100);
    ASSERT_TRUE(cut.isValid());
    EXPECT_TRUE(SamePath(cut.pathForGlyph(seven), whole.pathForGlyph(seven)));
    EXPECT_TRUE(SamePath(cut.pathForGlyph(e), whole.pathForGlyph(e)));
    EXPECT_FALSE(whole.pathForGlyph(e).isEmpty());
    if (zed < std::max(seven, e)) {
        EXPECT_TRUE(cut.pathForGlyph(zed).isEmpty());
    }
    // Advances stay those of the whole font.
    for (const std::uint32_t g : {seven, e}) {
        EXPECT_EQ(cut.advancesForGlyphIndexes(QList<quint32>{g}),
                  whole.advancesForGlyphIndexes(QList<quint32>{g}));
    }
    EXPECT_LT(subset.size(), static_cast<std::size_t>(whole.fontTable("glyf").size()) / 4);
}

// A font of PostScript outlines is embedded as TrueType made from them:
// each glyph draws its contours, on and off the curve, at its advance, and
// keeps its number.
TEST(TrueType, AFontMadeFromOutlinesDrawsThem) {
    GlyphOutline square;
    square.glyph = 3;
    square.advance = 600;
    square.contours = {{{100, 0, true}, {100, 500, true}, {500, 500, true}, {500, 0, true}}};
    GlyphOutline bowl;
    bowl.glyph = 7;
    bowl.advance = 700;
    bowl.contours = {{{50, 0, true}, {350, -200, false}, {650, 0, true}, {350, 400, true}}};
    const auto font = TrueTypeFromOutlines(1000, 800, -200, {square, bowl});
    ASSERT_TRUE(font);
    EXPECT_EQ(font->numGlyphs, 8);
    EXPECT_EQ(font->advance(3), 600);
    EXPECT_EQ(font->advance(7), 700);
    const std::string file = SubsetTrueType(*font, {3, 7}).value_or(std::string());
    const QRawFont raw(QByteArray(file.data(), static_cast<qsizetype>(file.size())), 1000);
    ASSERT_TRUE(raw.isValid());
    // At 1000 pixels to the em, a unit of the font is a pixel, y downwards.
    EXPECT_EQ(raw.pathForGlyph(3).boundingRect(), QRectF(100, -500, 400, 500));
    const QRectF bowlBox = raw.pathForGlyph(7).boundingRect();
    EXPECT_DOUBLE_EQ(bowlBox.left(), 50);
    EXPECT_DOUBLE_EQ(bowlBox.right(), 650);
    EXPECT_DOUBLE_EQ(bowlBox.top(), -400);
    EXPECT_GT(bowlBox.bottom(), 50); // the curve dips below the line, not to its control point
    EXPECT_LT(bowlBox.bottom(), 200);
    EXPECT_TRUE(raw.pathForGlyph(5).isEmpty());
    EXPECT_EQ(raw.advancesForGlyphIndexes(QList<quint32>{3, 7}),
              (QList<QPointF>{QPointF(600, 0), QPointF(700, 0)}));

    // Coordinates beyond TrueType's 16 bits cannot be made.
    GlyphOutline huge = square;
    huge.contours[0][2].x = 40000;
    EXPECT_FALSE(TrueTypeFromOutlines(1000, 800, -200, {huge}));
}

// The tables ReadTrueType asks for, by tag.
using Tables = std::map<std::string, std::string>;

Tables TablesOf(const QRawFont& font) {
    Tables tables;
    for (const char* tag :
         {"head", "hhea", "maxp", "hmtx", "loca", "glyf", "cvt ", "fpgm", "prep", "OS/2", "post"})
        tables[tag] = Table(font, tag);
    return tables;
}

std::uint32_t Get16(const std::string& s, std::size_t at) {
    return (static_cast<std::uint32_t>(static_cast<unsigned char>(s[at])) << 8) |
           static_cast<unsigned char>(s[at + 1]);
}

void Set16(std::string& s, std::size_t at, std::uint32_t v) {
    s[at] = static_cast<char>(v >> 8);
    s[at + 1] = static_cast<char>(v & 0xFF);
}

bool LongLoca(const Tables& t) {
    return Get16(t.at("head"), 50) == 1;
}

std::size_t LocaEntry(const Tables& t, std::uint32_t g) {
    const std::string& loca = t.at("loca");
    return LongLoca(t) ? (std::size_t{Get16(loca, g * 4)} << 16) | Get16(loca, g * 4 + 2)
                       : std::size_t{Get16(loca, g * 2)} * 2;
}

void SetLocaEntry(Tables& t, std::uint32_t g, std::size_t offset) {
    if (LongLoca(t)) {
        Set16(t["loca"], g * 4, static_cast<std::uint32_t>(offset >> 16));
        Set16(t["loca"], g * 4 + 2, static_cast<std::uint32_t>(offset & 0xFFFF));
    } else {
        Set16(t["loca"], g * 2, static_cast<std::uint32_t>(offset / 2));
    }
}

// Where each component record of composite glyph `g` starts in 'glyf'.
std::vector<std::size_t> ComponentRecords(const Tables& t, std::uint32_t g) {
    const std::string& glyf = t.at("glyf");
    std::vector<std::size_t> records;
    for (std::size_t at = LocaEntry(t, g) + 10;;) {
        records.push_back(at);
        const std::uint32_t flags = Get16(glyf, at);
        at += 4 + ((flags & 0x1) ? 4 : 2) +
              ((flags & 0x8)    ? 2
               : (flags & 0x40) ? 4
               : (flags & 0x80) ? 8
                                : 0);
        if (!(flags & 0x20))
            return records;
    }
}

TEST(TrueType, FontsWhoseTablesDoNotHoldTogetherAreRefused) {
    const QRawFont whole = Sans();
    ASSERT_TRUE(whole.isValid());
    const Tables sound = TablesOf(whole);
    const std::uint32_t numGlyphs = Get16(sound.at("maxp"), 4);
    // An accented letter, made of the letter and its accent.
    const std::uint32_t composite = Glyph(whole, QStringLiteral("é"));
    ASSERT_GE(ComponentRecords(sound, composite).size(), 2u);
    struct Case {
        const char* name;
        std::function<void(Tables&)> spoil;
    };
    const std::vector<Case> cases = {
        {"no outlines (a PostScript font)", [](Tables& t) { t["glyf"].clear(); }},
        {"no head", [](Tables& t) { t["head"].clear(); }},
        {"short head", [](Tables& t) { t["head"].resize(20); }},
        {"no units per em", [](Tables& t) { t["head"][18] = t["head"][19] = 0; }},
        {"short hhea", [](Tables& t) { t["hhea"].resize(30); }},
        {"no horizontal metrics", [](Tables& t) { t["hhea"][34] = t["hhea"][35] = 0; }},
        {"short loca", [](Tables& t) { t["loca"].resize(t["loca"].size() / 2); }},
        {"short hmtx", [](Tables& t) { t["hmtx"].resize(8); }},
        {"no glyphs", [](Tables& t) { t["maxp"][4] = t["maxp"][5] = 0; }},
        {"a composite made of a glyph past the last",
         [&](Tables& t) { Set16(t["glyf"], ComponentRecords(t, composite)[0] + 2, numGlyphs); }},
        {"a composite made of itself",
         [&](Tables& t) { Set16(t["glyf"], ComponentRecords(t, composite)[0] + 2, composite); }},
        {"a composite whose records run past its outline",
         [&](Tables& t) {
             const std::size_t last = ComponentRecords(t, composite).back();
             Set16(t["glyf"], last, Get16(t["glyf"], last) | 0x20);
         }},
        {"the last glyph past the end of glyf",
         [&](Tables& t) { SetLocaEntry(t, numGlyphs, t["glyf"].size() + 4); }},
        {"a glyph ending before it starts",
         [&](Tables& t) { SetLocaEntry(t, composite, LocaEntry(t, composite + 1) + 2); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tables spoilt = sound;
        c.spoil(spoilt);
        EXPECT_FALSE(ReadTrueType([&](const char* tag) { return spoilt[tag]; }));
    }
    EXPECT_TRUE(ReadTrueType([&](const char* tag) { return sound.at(tag); }));
}

// A font not read by ReadTrueType (made by hand, or spoilt after it was
// read) makes no subset rather than one read from outside its tables.
TEST(TrueType, ASubsetIsNeverReadFromOutsideTheFontsTables) {
    const QRawFont whole = Sans();
    const Tables tables = TablesOf(whole);
    const auto sound = ReadTrueType([&](const char* tag) { return tables.at(tag); });
    ASSERT_TRUE(sound);
    const std::uint32_t composite = Glyph(whole, QStringLiteral("é"));
    const std::uint32_t last = static_cast<std::uint32_t>(sound->numGlyphs) - 1;
    const std::size_t component = ComponentRecords(tables, composite)[0] + 2;
    struct Case {
        const char* name;
        std::function<void(TrueTypeFont&)> spoil;
    };
    const std::vector<Case> cases = {
        {"a component past the last glyph",
         [&](TrueTypeFont& f) {
             Set16(f.glyf, component, static_cast<std::uint32_t>(f.numGlyphs));
         }},
        {"more glyphs than metrics", [](TrueTypeFont& f) { f.hmtx.resize(f.hmtx.size() / 2); }},
        {"more glyphs than offsets", [](TrueTypeFont& f) { f.loca.resize(f.loca.size() / 2); }},
        {"no outlines", [](TrueTypeFont& f) { f.glyf.clear(); }},
        {"no head", [](TrueTypeFont& f) { f.head.clear(); }},
        {"no long metrics", [](TrueTypeFont& f) { f.numberOfHMetrics = 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TrueTypeFont spoilt = *sound;
        c.spoil(spoilt);
        EXPECT_FALSE(SubsetTrueType(spoilt, {composite, last}));
    }
    EXPECT_TRUE(SubsetTrueType(*sound, {composite, last}));
}

} // namespace
} // namespace vx
