// Fonts as the PDF files embed them: a subset draws its glyphs as the
// whole font does and keeps their numbers, TrueType staying TrueType and
// CFF staying CFF; a font made from outlines draws them; a damaged font is
// refused, and a font of colour images is known as one and not subset.
#include "output/fontfile.h"
#include "tests/support/ci_skip.h"
#include "tests/support/damaged_font.h"

#include <QByteArray>
#include <QFont>
#include <QFontDatabase>
#include <QPainterPath>
#include <QRawFont>
#include <QRectF>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vx {
namespace {

QRawFont Raw(const QString& family) {
    QFont font(family);
    font.setPixelSize(100);
    const QRawFont raw = QRawFont::fromFont(font);
    return raw.familyName() == family ? raw : QRawFont();
}

// The first installed family whose outlines are CFF, if any.
QString CffFamily() {
    for (const QString& family : QFontDatabase::families()) {
        const QRawFont raw = Raw(family);
        if (raw.isValid() && !raw.fontTable("CFF ").isEmpty() && raw.fontTable("glyf").isEmpty())
            return family;
    }
    return {};
}

std::optional<FontFile> Read(const QRawFont& raw) {
    return ReadFont([&raw](const char* tag) {
        const QByteArray bytes = raw.fontTable(tag);
        return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    });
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

QRawFont Loaded(const std::string& file) {
    return QRawFont(QByteArray(file.data(), static_cast<qsizetype>(file.size())), 100);
}

TEST(FontFile, ASubsetDrawsItsGlyphsAsTheWholeFont) {
    struct Case {
        QString family;
        Outlines outlines;
        const char* outlineTable; // the subset's, and not the other
        const char* otherTable;
    };
    const std::vector<Case> cases = {
        {QStringLiteral("Liberation Sans"), Outlines::TrueType, "glyf", "CFF "},
        {CffFamily(), Outlines::Cff, "CFF ", "glyf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.family.toStdString());
        const QRawFont whole = Raw(c.family);
        if (!whole.isValid()) {
            std::printf("No font of %s outlines installed: that case is skipped\n", c.outlineTable);
            continue;
        }
        const std::optional<FontFile> font = Read(whole);
        ASSERT_TRUE(font);
        EXPECT_EQ(font->outlines, c.outlines);
        const auto glyph = [&](const char* text) {
            return whole.glyphIndexesForString(QString::fromUtf8(text)).value(0);
        };
        const std::uint32_t e = glyph("é"), seven = glyph("7"), zed = glyph("Z");
        ASSERT_NE(e, 0u);
        const std::optional<std::string> subset = SubsetFont(*font, {seven, e});
        ASSERT_TRUE(subset);
        const QRawFont cut = Loaded(*subset);
        ASSERT_TRUE(cut.isValid());
        EXPECT_FALSE(cut.fontTable(c.outlineTable).isEmpty());
        EXPECT_TRUE(cut.fontTable(c.otherTable).isEmpty());
        for (const std::uint32_t g : {seven, e}) {
            EXPECT_FALSE(whole.pathForGlyph(g).isEmpty());
            EXPECT_TRUE(SamePath(cut.pathForGlyph(g), whole.pathForGlyph(g)));
            EXPECT_EQ(cut.advancesForGlyphIndexes(QList<quint32>{g}),
                      whole.advancesForGlyphIndexes(QList<quint32>{g}));
        }
        EXPECT_TRUE(cut.pathForGlyph(zed).isEmpty());
        EXPECT_LT(subset->size(), static_cast<std::size_t>(whole.fontTable(c.outlineTable).size()));
    }
}

// A Type 1 font is embedded as TrueType made from its outlines: each glyph
// draws its contours, on and off the curve, at its advance, and keeps its
// number.
TEST(FontFile, AFontMadeFromOutlinesDrawsThem) {
    GlyphOutline square;
    square.glyph = 3;
    square.advance = 600;
    square.contours = {{{100, 0, true}, {100, 500, true}, {500, 500, true}, {500, 0, true}}};
    GlyphOutline bowl;
    bowl.glyph = 7;
    bowl.advance = 700;
    bowl.contours = {{{50, 0, true}, {350, -200, false}, {650, 0, true}, {350, 400, true}}};
    const std::optional<FontFile> font = FontFromOutlines(1000, 800, -200, {square, bowl});
    ASSERT_TRUE(font);
    EXPECT_EQ(font->numGlyphs, 8);
    EXPECT_EQ(font->advance(3), 600);
    EXPECT_EQ(font->advance(7), 700);
    const QRawFont raw(QByteArray::fromStdString(SubsetFont(*font, {3, 7}).value_or(std::string())),
                       1000);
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
    EXPECT_FALSE(FontFromOutlines(1000, 800, -200, {huge}));
}

// Fonts that are not embedded as they are: a damaged one, whose glyphs
// the canvas draws from the engine's outlines; one of colour images, drawn
// as pictures; and tables that say nothing of a font.
TEST(FontFile, FontsThatCannotBeSubsetAreToldApart) {
    const QByteArray damaged = test_support::DamagedFont(QStringLiteral("Vexalor Essai"));
    if (damaged.isEmpty())
        VX_GTEST_NEEDS("Liberation Sans (fonts-liberation)");
    EXPECT_FALSE(Read(QRawFont(damaged, 100)));
    EXPECT_FALSE(ReadFont([](const char*) { return std::string(); }));
    EXPECT_FALSE(ReadFont([](const char* tag) {
        return std::string(tag) == "head" ? std::string(20, '\1') : std::string();
    }));

    // CFF outlines keyed by CIDs, which a PDF would read through the font's
    // charset rather than by the glyphs' numbers: the Top DICT starting with
    // ROS (12 30) after its three operands; one of named glyphs starts with
    // any other operator (here its version, 0).
    const QRawFont sans = Raw(QStringLiteral("Liberation Sans"));
    ASSERT_TRUE(sans.isValid());
    const auto withCff = [&sans](const std::string& topDict) {
        return ReadFont([&](const char* tag) {
            if (std::string(tag) == "glyf" || std::string(tag) == "loca")
                return std::string();
            if (std::string(tag) != "CFF ") {
                const QByteArray bytes = sans.fontTable(tag);
                return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
            }
            // The header, a Name INDEX of "A", a Top DICT INDEX of one.
            std::string cff = {1, 0, 4, 1, 0, 1, 1, 1, 2, 'A', 0, 1, 1, 1};
            cff += static_cast<char>(1 + topDict.size());
            return cff + topDict;
        });
    };
    const std::string operands = {'\xF8', '\x1B', '\xF8', '\x1C', '\x8B'}; // 391 392 0
    EXPECT_FALSE(withCff(operands + "\x0C\x1E"));
    const std::optional<FontFile> named = withCff(operands.substr(0, 2) + '\0');
    ASSERT_TRUE(named);
    EXPECT_EQ(named->outlines, Outlines::Cff);

    const QRawFont emoji = Raw(QStringLiteral("Noto Color Emoji"));
    if (!emoji.isValid())
        VX_GTEST_NEEDS("Noto Color Emoji (fonts-noto-color-emoji)");
    const std::optional<FontFile> colour = Read(emoji);
    ASSERT_TRUE(colour);
    EXPECT_EQ(colour->outlines, Outlines::Bitmaps);
    EXPECT_GT(colour->advance(emoji.glyphIndexesForString(QStringLiteral("🦊")).value(0)), 0);
    EXPECT_FALSE(SubsetFont(*colour, {1}));
}

} // namespace
} // namespace vx
