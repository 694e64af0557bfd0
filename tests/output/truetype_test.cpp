// A TrueType font cut down to the glyphs a PDF shows: each kept glyph draws
// as in the whole font (an accented letter with the glyphs it is made of),
// the others draw nothing, numbers stay, the file's checksum holds; a font
// made from outlines draws them; and a font whose tables do not hold
// together is refused.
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
    const std::string subset = SubsetTrueType(*font, {seven, e});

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
    const std::string file = SubsetTrueType(*font, {3, 7});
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

TEST(TrueType, FontsWhoseTablesDoNotHoldTogetherAreRefused) {
    const QRawFont whole = Sans();
    ASSERT_TRUE(whole.isValid());
    struct Case {
        const char* name;
        const char* table;
        std::function<void(std::string&)> spoil;
    };
    const std::vector<Case> cases = {
        {"no outlines (a PostScript font)", "glyf", [](std::string& t) { t.clear(); }},
        {"no head", "head", [](std::string& t) { t.clear(); }},
        {"short head", "head", [](std::string& t) { t.resize(20); }},
        {"no units per em", "head", [](std::string& t) { t[18] = t[19] = 0; }},
        {"short hhea", "hhea", [](std::string& t) { t.resize(30); }},
        {"no horizontal metrics", "hhea", [](std::string& t) { t[34] = t[35] = 0; }},
        {"short loca", "loca", [](std::string& t) { t.resize(t.size() / 2); }},
        {"short hmtx", "hmtx", [](std::string& t) { t.resize(8); }},
        {"no glyphs", "maxp", [](std::string& t) { t[4] = t[5] = 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto font = ReadTrueType([&](const char* tag) {
            std::string t = Table(whole, tag);
            if (std::string(tag) == c.table)
                c.spoil(t);
            return t;
        });
        EXPECT_FALSE(font);
    }
}

} // namespace
} // namespace vx
