// TrueType fonts as a PDF file embeds them: what the font dictionaries say
// of a font, and a copy of it cut down to the glyphs a file shows.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vx {

// The tables of a TrueType font (outlines in 'glyf') that a PDF viewer needs
// to draw its glyphs, and the figures of its font descriptor, in the font's
// own units.
struct TrueTypeFont {
    std::string head, hhea, maxp, hmtx, loca, glyf, cvt, fpgm, prep;
    int unitsPerEm = 1000;
    int numGlyphs = 0;
    int numberOfHMetrics = 0;
    bool longOffsets = false; // 'loca' of 32-bit offsets
    int xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    int ascent = 0, descent = 0, capHeight = 0;
    double italicAngle = 0;
    // The font's licence lets it be embedded in a document (OS/2 fsType).
    bool embeddable = true;

    // The advance width of `glyph`, in the font's units.
    int advance(std::uint32_t glyph) const;
};

// The font's licence lets it be embedded in a document, as its OS/2 table
// `os2` says (fsType): anything but restricted licence embedding. A font
// without the table sets no restriction.
bool EmbeddingAllowed(const std::string& os2);

// Reads the font from its tables, which `table` gives by tag ("glyf", ...;
// empty when the font has none). Nothing when a table the outlines need is
// missing or too short for what it claims, or a glyph's outline lies outside
// 'glyf' or is made of glyphs the font does not have (or of itself): a font
// of PostScript outlines, or a damaged one.
std::optional<TrueTypeFont> ReadTrueType(const std::function<std::string(const char* tag)>& table);

// One glyph given by its outline, in the font's units, y upwards: closed
// contours of points on and off the curve (quadratic, as TrueType has them).
struct GlyphOutline {
    struct Point {
        int x = 0;
        int y = 0;
        bool onCurve = true;
    };
    std::uint32_t glyph = 0;
    int advance = 0;
    std::vector<std::vector<Point>> contours;
};

// The most glyphs a TrueType font holds, and the largest em square it has.
inline constexpr std::uint32_t kMaxGlyphs = 0xFFFF;
inline constexpr int kMaxUnitsPerEm = 16384;

// The outline can be written in a TrueType font: its number, advance, points
// and their steps from one to the next fit TrueType's 16 bits.
bool FitsTrueType(const GlyphOutline& glyph);

// A TrueType font made of outlines, for a font whose own outlines are not
// TrueType (PostScript outlines, as OpenType CFF fonts have): its glyphs
// keep their numbers, those not given have no outline. Nothing when an
// outline does not fit TrueType, or the em square is not within
// (0, kMaxUnitsPerEm].
std::optional<TrueTypeFont> TrueTypeFromOutlines(int unitsPerEm, int ascent, int descent,
                                                 const std::vector<GlyphOutline>& glyphs);

// The font as a TrueType file holding only the outlines of `glyphs` (and of
// the glyphs they are composed of, and glyph 0), each glyph keeping its
// number, so that a PDF can show them by their numbers (CIDToGIDMap
// Identity). The hinting programs are kept, as the font has them. Nothing
// when the font's tables do not hold what a glyph kept needs (which a font
// ReadTrueType or TrueTypeFromOutlines made always holds): nothing is read
// outside them.
std::optional<std::string> SubsetTrueType(const TrueTypeFont& font,
                                          std::vector<std::uint32_t> glyphs);

} // namespace vx
