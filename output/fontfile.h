// Fonts as a PDF file embeds them: what the font dictionaries say of a
// font, read from its tables, and a copy of it cut down to the glyphs a
// file shows, made by HarfBuzz's subsetter.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vx {

// How a font draws its glyphs, which says how a PDF file can embed it.
enum class Outlines {
    TrueType, // quadratic outlines ('glyf'): a FontFile2
    Cff,      // PostScript outlines ('CFF '): an OpenType FontFile3, kept as CFF
    Bitmaps,  // colour images and no outlines ('CBDT' and 'CBLC', 'sbix'): drawn as images
};

struct FontFace; // the tables as HarfBuzz holds them

// A font's figures, in its own units, and its tables for the subsetter.
struct FontFile {
    Outlines outlines = Outlines::TrueType;
    int unitsPerEm = 1000;
    int numGlyphs = 0;
    int xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    int ascent = 0, descent = 0, capHeight = 0;
    double italicAngle = 0;
    std::shared_ptr<const FontFace> face;

    // The advance width of `glyph`, in the font's units.
    int advance(std::uint32_t glyph) const;

private:
    friend std::optional<FontFile> ReadFont(const std::function<std::string(const char*)>&);
    std::string hmtx_;
    int numberOfHMetrics_ = 0;
};

// The font's licence lets it be embedded in a document, as its OS/2 table
// `os2` says (fsType): anything but restricted licence embedding. A font
// without the table sets no restriction.
bool EmbeddingAllowed(const std::string& os2);

// Reads the font from its tables, which `table` gives by tag ("glyf", ...;
// empty when the font has none). Nothing when the tables that give its
// figures are missing or too short for what they claim, or the font has
// neither outlines a PDF can embed nor colour images of its glyphs (a
// font of variable PostScript outlines, one of black and white bitmaps).
std::optional<FontFile> ReadFont(const std::function<std::string(const char* tag)>& table);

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

// A font of TrueType outlines made of `glyphs`, for a font that has no
// tables to read (a Type 1 font): its glyphs keep their numbers, those not
// given have no outline. Nothing when an outline does not fit TrueType, or
// the em square is not within (0, kMaxUnitsPerEm].
std::optional<FontFile> FontFromOutlines(int unitsPerEm, int ascent, int descent,
                                         const std::vector<GlyphOutline>& glyphs);

// The font holding only the outlines of `glyphs` (and of glyph 0, and of
// the glyphs they are made of), each glyph keeping its number, so that a
// PDF can show them by their numbers: a TrueType file for a font of
// TrueType outlines, an OpenType file of CFF outlines for one of PostScript
// outlines. Nothing for a font of bitmaps, or when the subsetter fails
// (a damaged font).
std::optional<std::string> SubsetFont(const FontFile& font,
                                      const std::vector<std::uint32_t>& glyphs);

} // namespace vx
