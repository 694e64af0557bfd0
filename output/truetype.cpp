/*
 * Works on TrueType tables kept as raw big-endian byte strings. ReadTrueType copies the tables of
 * an existing font and refuses it unless their sizes and the whole web of composite glyphs hold
 * together; TrueTypeFromOutlines builds the same tables from contours. SubsetTrueType takes the
 * result of either and writes a font file. In between, GlyphExtent turns 'loca' entries into
 * bounds within 'glyf', and ForEachComponent walks composite glyphs inside those bounds, for the
 * check as for the subset. The order of writing matters in the subset: checksums are taken while
 * the adjustment field of 'head' is zero, and that field is filled last.
 */
#include "output/truetype.h"

#include <algorithm>
#include <array>
#include <set>
#include <utility>

namespace vx {

namespace {

// A read past the end gives 0 instead of failing, so a caller that must tell a missing value from
// a zero checks the table's size first. The bytes pass through unsigned char because a plain char
// of 0xFF could extend its sign over the high bits.
std::uint32_t U16(const std::string& s, std::size_t at) {
    if (at + 2 > s.size())
        return 0;
    return (static_cast<std::uint32_t>(static_cast<unsigned char>(s[at])) << 8) |
           static_cast<unsigned char>(s[at + 1]);
}

// Two's complement by hand: 0xFFFE is 65534, and 65534 - 65536 gives -2.
int S16(const std::string& s, std::size_t at) {
    const std::uint32_t v = U16(s, at);
    return v >= 0x8000 ? static_cast<int>(v) - 0x10000 : static_cast<int>(v);
}

// Each half has its own bounds check: a value cut off after two bytes keeps its high half and
// reads 0 for the low one.
std::uint32_t U32(const std::string& s, std::size_t at) {
    return (U16(s, at) << 16) | U16(s, at + 2);
}

// Overwrites two bytes that must exist already, since nothing is checked or extended here. Callers
// first size the table with assign, or test its size.
void Put16(std::string& s, std::size_t at, std::uint32_t v) {
    s[at] = static_cast<char>((v >> 8) & 0xFF);
    s[at + 1] = static_cast<char>(v & 0xFF);
}

void Append16(std::string& s, std::uint32_t v) {
    s += static_cast<char>((v >> 8) & 0xFF);
    s += static_cast<char>(v & 0xFF);
}

void Append32(std::string& s, std::uint32_t v) {
    Append16(s, v >> 16);
    Append16(s, v & 0xFFFF);
}

// Sums the data as big-endian 32-bit words, modulo 2^32, a short last word being filled with
// zeros. The bytes 00 00 00 01 02 give 1 + 0x02000000 = 0x02000001. The padding written after a
// table is zeros too, so it does not change the sum.
std::uint32_t Checksum(const std::string& data) {
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < data.size(); i += 4) {
        std::uint32_t word = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            word <<= 8;
            if (i + k < data.size())
                word |= static_cast<unsigned char>(data[i + k]);
        }
        sum += word;
    }
    return sum;
}

// Where glyph `g`'s outline lies in 'glyf'; nothing when 'loca' puts it
// outside the table, or holds no entry for it.
struct Extent {
    std::size_t start = 0;
    std::size_t end = 0;
};

std::optional<Extent> GlyphExtent(const TrueTypeFont& font, std::uint32_t g) {
    if (g >= static_cast<std::uint32_t>(font.numGlyphs))
        return std::nullopt;
    const std::size_t width = font.longOffsets ? 4 : 2;
    // The outline ends where the next one starts, so entries g and g + 1 must both be there: glyph
    // 3 with 2-byte entries needs (3 + 2) * 2 = 10 bytes.
    if ((static_cast<std::size_t>(g) + 2) * width > font.loca.size())
        return std::nullopt;
    Extent e;
    if (font.longOffsets) {
        e.start = U32(font.loca, g * 4);
        e.end = U32(font.loca, g * 4 + 4);
    } else {
        // The short format stores half of each offset, so an entry of 50 means byte 100.
        e.start = static_cast<std::size_t>(U16(font.loca, g * 2)) * 2;
        e.end = static_cast<std::size_t>(U16(font.loca, g * 2 + 2)) * 2;
    }
    // An empty extent is accepted, as a blank glyph has no outline. One of 1 to 9 bytes is refused
    // because it cannot hold the 10-byte glyph header that ForEachComponent reads past.
    if (e.end < e.start || e.end > font.glyf.size() || (e.end > e.start && e.end - e.start < 10))
        return std::nullopt;
    return e;
}

// Composite glyphs deeper than this are refused, as font renderers refuse
// them; a glyph made of itself is such a one.
constexpr int kMaxComponentDepth = 16;

// The glyphs composite glyph `g` is made of, each given to `component`
// (nothing for a simple or empty glyph); false when a component record runs
// past the glyph's outline or names a glyph the font does not have.
bool ForEachComponent(const TrueTypeFont& font, const Extent& e,
                      const std::function<bool(std::uint32_t)>& component) {
    // The header starts with the number of contours, and a negative number marks a composite
    // glyph.
    if (e.end == e.start || S16(font.glyf, e.start) >= 0)
        return true;
    constexpr std::uint32_t kWords = 0x1, kScale = 0x8, kMore = 0x20, kXYScale = 0x40,
                            kTwoByTwo = 0x80;
    // Skips the header: the contour count and the four bounds, 2 bytes each.
    std::size_t at = e.start + 10;
    for (;;) {
        if (at + 4 > e.end)
            return false;
        const std::uint32_t flags = U16(font.glyf, at);
        const std::uint32_t glyph = U16(font.glyf, at + 2);
        // The glyph number is checked before the callback sees it, so callbacks may use it as an
        // index. A callback that returns false ends the walk, and the caller cannot tell this from
        // a bad record.
        if (glyph >= static_cast<std::uint32_t>(font.numGlyphs) || !component(glyph))
            return false;
        // Flags and glyph number take 4 bytes, the two arguments 4 or 2, then comes a transform of
        // 0, 2, 4 or 8 bytes. With kWords and kScale set, the record is 4 + 4 + 2 = 10 bytes long.
        at += 4 + ((flags & kWords) ? 4 : 2);
        if (flags & kScale)
            at += 2;
        else if (flags & kXYScale)
            at += 4;
        else if (flags & kTwoByTwo)
            at += 8;
        if (at > e.end)
            return false;
        if (!(flags & kMore))
            return true;
    }
}

// Adds `g` and the glyphs it is made of to `into`; false when any of them
// cannot be read.
bool AddGlyph(const TrueTypeFont& font, std::uint32_t g, std::set<std::uint32_t>& into, int depth) {
    const std::optional<Extent> e = GlyphExtent(font, g);
    if (!e || depth > kMaxComponentDepth)
        return false;
    // A glyph already in the set ends the walk here, so a shared component is expanded once and a
    // cycle cannot recurse for ever. Refusing cycles is the work of GlyphsHoldTogether.
    if (!into.insert(g).second)
        return true;
    return ForEachComponent(font, *e, [&](std::uint32_t component) {
        return AddGlyph(font, component, into, depth + 1);
    });
}

// Every glyph's outline lies within 'glyf' and every composite glyph is made
// of glyphs the font has, at most kMaxComponentDepth deep.
bool GlyphsHoldTogether(const TrueTypeFont& font) {
    constexpr int kTooDeep = kMaxComponentDepth + 1;
    constexpr int kUnknown = -1;
    // Each glyph's depth of composition, once known: a composite is one
    // deeper than its deepest component. The walk goes no deeper than the
    // limit, so that a long chain of composites cannot exhaust the stack.
    std::vector<int> depth(static_cast<std::size_t>(font.numGlyphs), kUnknown);
    // Gives a simple or empty glyph depth 0 and a composite of simple glyphs depth 1, and
    // remembers the result so that shared components are measured once. A cycle recurses until
    // `level` passes the limit, then comes back as kTooDeep through each glyph on the way.
    const std::function<int(std::uint32_t, int)> depthOf = [&](std::uint32_t g, int level) {
        if (depth[g] != kUnknown)
            return depth[g];
        const std::optional<Extent> e = GlyphExtent(font, g);
        // One value stands for each refusal, an unreadable extent as well as excessive depth,
        // because the loop below only asks whether the limit is passed. This return is not stored
        // in `depth`.
        if (!e || level > kMaxComponentDepth)
            return kTooDeep;
        int deepest = -1;
        const bool read = ForEachComponent(font, *e, [&](std::uint32_t component) {
            deepest = std::max(deepest, depthOf(component, level + 1));
            // Stops as soon as a component has depth 16, since the composite would have depth 17.
            // `read` is then false and kTooDeep is stored, which is the same 17.
            return deepest < kMaxComponentDepth;
        });
        depth[g] = read ? deepest + 1 : kTooDeep;
        return depth[g];
    };
    for (std::uint32_t g = 0; g < static_cast<std::uint32_t>(font.numGlyphs); ++g) {
        if (depthOf(g, 0) > kMaxComponentDepth)
            return false;
    }
    return true;
}

} // namespace

// Looks at the low four bits of the 16-bit value at byte 8 and refuses when they are exactly 2:
// 0x0102 is refused, 0x0004 and 0x0006 are allowed. A table too short to hold the value counts as
// absent.
bool EmbeddingAllowed(const std::string& os2) {
    // Restricted licence embedding: the font may not leave the machine.
    return os2.size() < 10 || (U16(os2, 8) & 0x000F) != 0x0002;
}

// Glyphs past the last long metric share its advance: with 3 long metrics, glyph 10 reads offset 2
// * 4 = 8.
int TrueTypeFont::advance(std::uint32_t glyph) const {
    if (numberOfHMetrics <= 0)
        return 0;
    const std::uint32_t last = static_cast<std::uint32_t>(numberOfHMetrics) - 1;
    return static_cast<int>(U16(hmtx, std::min(glyph, last) * 4));
}

std::optional<TrueTypeFont> ReadTrueType(const std::function<std::string(const char*)>& table) {
    TrueTypeFont f;
    f.head = table("head");
    f.hhea = table("hhea");
    f.maxp = table("maxp");
    f.hmtx = table("hmtx");
    f.loca = table("loca");
    f.glyf = table("glyf");
    // These sizes cover the fixed offsets read below. Without the check U16 would quietly give
    // zeros for a cut table.
    if (f.head.size() < 54 || f.hhea.size() < 36 || f.maxp.size() < 6 || f.glyf.empty())
        return std::nullopt;
    // These three may be empty, and SubsetTrueType then leaves them out of the file. A tag has
    // four characters, hence the blank in "cvt ".
    f.cvt = table("cvt ");
    f.fpgm = table("fpgm");
    f.prep = table("prep");
    f.unitsPerEm = static_cast<int>(U16(f.head, 18));
    if (f.unitsPerEm <= 0)
        return std::nullopt;
    f.xMin = S16(f.head, 36);
    f.yMin = S16(f.head, 38);
    f.xMax = S16(f.head, 40);
    f.yMax = S16(f.head, 42);
    f.longOffsets = S16(f.head, 50) == 1;
    f.numGlyphs = static_cast<int>(U16(f.maxp, 4));
    f.numberOfHMetrics = static_cast<int>(U16(f.hhea, 34));
    // 'loca' has one entry more than there are glyphs, the last one giving the end of the last
    // outline.
    const std::size_t locaSize =
        static_cast<std::size_t>(f.numGlyphs + 1) * (f.longOffsets ? 4 : 2);
    // A long metric takes 4 bytes, and each glyph after those keeps a 2-byte side bearing: 100
    // glyphs with 10 long metrics need 40 + 180 = 220 bytes.
    if (f.numGlyphs == 0 || f.loca.size() < locaSize || f.numberOfHMetrics == 0 ||
        f.numberOfHMetrics > f.numGlyphs ||
        f.hmtx.size() < static_cast<std::size_t>(f.numberOfHMetrics) * 4 +
                            static_cast<std::size_t>(f.numGlyphs - f.numberOfHMetrics) * 2)
        return std::nullopt;
    f.ascent = S16(f.hhea, 4);
    f.descent = S16(f.hhea, 6);
    f.capHeight = f.ascent;
    // The capital height exists from version 2 of the table on. Before that, or when the table is
    // short, the ascent set above stands in for it.
    if (const std::string os2 = table("OS/2"); os2.size() >= 10) {
        f.embeddable = EmbeddingAllowed(os2);
        if (U16(os2, 0) >= 2 && os2.size() >= 90)
            f.capHeight = S16(os2, 88);
    }
    // The angle is a signed 16.16 fixed-point number: 0xFFF40000 is -786432, which divided by
    // 65536 gives -12 degrees.
    if (const std::string post = table("post"); post.size() >= 8)
        f.italicAngle = static_cast<std::int32_t>(U32(post, 4)) / 65536.0;
    // Comes last because it reads numGlyphs, longOffsets, 'loca' and 'glyf' through GlyphExtent,
    // and so needs them set and sized.
    if (!GlyphsHoldTogether(f))
        return std::nullopt;
    return f;
}

bool FitsTrueType(const GlyphOutline& glyph) {
    const auto fits = [](long long v) { return v >= -32768 && v <= 32767; };
    // Keeping the number below kMaxGlyphs means that number + 1, the glyph count, still fits 16
    // bits.
    if (glyph.glyph >= kMaxGlyphs || glyph.advance < 0 || !fits(glyph.advance))
        return false;
    // Each point is written as its step from the one before, the number of
    // the last point of each contour in 16 bits.
    long long x = 0, y = 0;
    std::size_t points = 0, contours = 0;
    for (const auto& contour : glyph.contours) {
        points += contour.size();
        contours += contour.empty() ? 0 : 1;
        // The number of contours is stored signed, a negative one meaning a composite glyph, hence
        // the limit of 0x7FFF. Empty contours are not counted, as the writer drops them.
        if (points > 0xFFFF || contours > 0x7FFF)
            return false;
        for (const GlyphOutline::Point& p : contour) {
            // Points that fit may still be too far apart: from -30000 to 30000 the step is 60000.
            // The first step starts at the origin, and steps run on from one contour to the next,
            // exactly as TrueTypeFromOutlines writes them.
            if (!fits(p.x) || !fits(p.y) || !fits(p.x - x) || !fits(p.y - y))
                return false;
            x = p.x;
            y = p.y;
        }
    }
    return true;
}

std::optional<TrueTypeFont> TrueTypeFromOutlines(int unitsPerEm, int ascent, int descent,
                                                 const std::vector<GlyphOutline>& glyphs) {
    if (unitsPerEm <= 0 || unitsPerEm > kMaxUnitsPerEm)
        return std::nullopt;
    // Starts at 1 so that glyph 0 exists even when no outline is given. Glyphs 5 and 12 alone give
    // a count of 13.
    std::uint32_t count = 1;
    for (const GlyphOutline& g : glyphs) {
        if (!FitsTrueType(g))
            return std::nullopt;
        count = std::max(count, g.glyph + 1);
    }
    std::vector<const GlyphOutline*> byNumber(count, nullptr);
    // When two outlines have the same number, the later one replaces the earlier.
    for (const GlyphOutline& g : glyphs)
        byNumber[g.glyph] = &g;

    TrueTypeFont f;
    f.unitsPerEm = unitsPerEm;
    f.numGlyphs = static_cast<int>(count);
    f.numberOfHMetrics = static_cast<int>(count);
    f.longOffsets = true;
    f.ascent = ascent;
    f.descent = descent;
    f.capHeight = ascent;
    bool any = false;
    int maxPoints = 0, maxContours = 0, maxAdvance = 0;
    for (std::uint32_t n = 0; n < count; ++n) {
        // The offset is recorded before the outline is appended, so a glyph without points has the
        // same start as the next entry and reads as empty.
        Append32(f.loca, static_cast<std::uint32_t>(f.glyf.size()));
        const GlyphOutline* g = byNumber[n];
        const int advance = g ? g->advance : 0;
        maxAdvance = std::max(maxAdvance, advance);
        int xMin = 0, yMin = 0, xMax = 0, yMax = 0, points = 0;
        bool first = true;
        if (g) {
            for (const auto& contour : g->contours) {
                for (const GlyphOutline::Point& p : contour) {
                    // The first point sets the bounds. Starting from 0 instead would pull the
                    // origin into the box of a glyph that lies wholly to its right.
                    xMin = first ? p.x : std::min(xMin, p.x);
                    xMax = first ? p.x : std::max(xMax, p.x);
                    yMin = first ? p.y : std::min(yMin, p.y);
                    yMax = first ? p.y : std::max(yMax, p.y);
                    first = false;
                    ++points;
                }
            }
        }
        Append16(f.hmtx, static_cast<std::uint32_t>(advance));
        Append16(f.hmtx, static_cast<std::uint32_t>(static_cast<std::uint16_t>(xMin)));
        // The glyph's 'loca' and 'hmtx' entries are written by now, so skipping keeps both tables
        // in step. Past this point `g` cannot be null.
        if (points == 0)
            continue;
        std::string glyph;
        std::vector<const std::vector<GlyphOutline::Point>*> contours;
        for (const auto& contour : g->contours) {
            if (!contour.empty())
                contours.push_back(&contour);
        }
        Append16(glyph, static_cast<std::uint32_t>(contours.size()));
        for (const int v : {xMin, yMin, xMax, yMax})
            Append16(glyph, static_cast<std::uint32_t>(static_cast<std::uint16_t>(v)));
        // Starts at -1 because the index of each contour's last point is stored: contours of 4 and
        // 3 points give 3 and 6.
        int end = -1;
        for (const auto* contour : contours) {
            end += static_cast<int>(contour->size());
            Append16(glyph, static_cast<std::uint32_t>(end));
        }
        Append16(glyph, 0); // no instructions
        // Every coordinate as a 16-bit change from the point before.
        for (const auto* contour : contours) {
            for (const GlyphOutline::Point& p : *contour)
                glyph += static_cast<char>(p.onCurve ? 0x01 : 0x00);
        }
        // The format wants the x steps of the whole glyph before its y steps. `last` starts again
        // at 0 for each axis but not for each contour.
        for (const bool vertical : {false, true}) {
            int last = 0;
            for (const auto* contour : contours) {
                for (const GlyphOutline::Point& p : *contour) {
                    const int v = vertical ? p.y : p.x;
                    Append16(glyph,
                             static_cast<std::uint32_t>(static_cast<std::uint16_t>(v - last)));
                    last = v;
                }
            }
        }
        f.glyf += glyph;
        // Pads to a multiple of 4, so that the next outline starts aligned: a size of 10 gets (4 -
        // 2) % 4 = 2 zeros, a size of 12 none.
        f.glyf.append((4 - f.glyf.size() % 4) % 4, '\0');
        if (!any) {
            f.xMin = xMin;
            f.yMin = yMin;
            f.xMax = xMax;
            f.yMax = yMax;
        } else {
            f.xMin = std::min(f.xMin, xMin);
            f.yMin = std::min(f.yMin, yMin);
            f.xMax = std::max(f.xMax, xMax);
            f.yMax = std::max(f.yMax, yMax);
        }
        any = true;
        maxPoints = std::max(maxPoints, points);
        maxContours = std::max(maxContours, static_cast<int>(contours.size()));
    }
    Append32(f.loca, static_cast<std::uint32_t>(f.glyf.size()));
    if (f.glyf.empty())
        f.glyf.assign(4, '\0'); // a font needs some outline data, even empty

    // Fields not set below stay zero, among them the checksum adjustment at byte 8, which
    // SubsetTrueType fills in.
    f.head.assign(54, '\0');
    Put16(f.head, 0, 1); // version 1.0
    Put16(f.head, 4, 1); // revision 1.0
    Put16(f.head, 12, 0x5F0F);
    Put16(f.head, 14, 0x3CF5);
    Put16(f.head, 18, static_cast<std::uint32_t>(unitsPerEm));
    Put16(f.head, 36, static_cast<std::uint16_t>(f.xMin));
    Put16(f.head, 38, static_cast<std::uint16_t>(f.yMin));
    Put16(f.head, 40, static_cast<std::uint16_t>(f.xMax));
    Put16(f.head, 42, static_cast<std::uint16_t>(f.yMax));
    Put16(f.head, 46, 8); // smallest readable size
    Put16(f.head, 48, 2); // glyphs left to right
    Put16(f.head, 50, 1); // long offsets in 'loca'
    f.hhea.assign(36, '\0');
    Put16(f.hhea, 0, 1);
    Put16(f.hhea, 4, static_cast<std::uint16_t>(ascent));
    Put16(f.hhea, 6, static_cast<std::uint16_t>(descent));
    Put16(f.hhea, 10, static_cast<std::uint32_t>(maxAdvance));
    Put16(f.hhea, 18, 1); // upright
    Put16(f.hhea, 34, count);
    f.maxp.assign(32, '\0');
    Put16(f.maxp, 0, 1); // version 1.0
    Put16(f.maxp, 4, count);
    Put16(f.maxp, 6, static_cast<std::uint32_t>(maxPoints));
    Put16(f.maxp, 8, static_cast<std::uint32_t>(maxContours));
    Put16(f.maxp, 14, 2); // zones
    return f;
}

std::optional<std::string> SubsetTrueType(const TrueTypeFont& font,
                                          std::vector<std::uint32_t> glyphs) {
    // Put16 writes into copies of these tables without checking, as far as byte 51 of 'head', so
    // short tables must be refused here.
    if (font.numberOfHMetrics <= 0 || font.head.size() < 54 || font.hhea.size() < 36 ||
        font.maxp.size() < 6)
        return std::nullopt;
    std::set<std::uint32_t> keep;
    if (!AddGlyph(font, 0, keep, 0))
        return std::nullopt;
    // A requested number the font does not have is skipped, while a glyph that exists but cannot
    // be read fails the whole subset.
    for (const std::uint32_t g : glyphs) {
        if (g < static_cast<std::uint32_t>(font.numGlyphs) && !AddGlyph(font, g, keep, 0))
            return std::nullopt;
    }
    // Glyphs beyond the last one shown are left out altogether; the others
    // keep their numbers, with no outline when not shown.
    const std::uint32_t count = *keep.rbegin() + 1;
    std::string glyf, loca;
    for (std::uint32_t g = 0; g < count; ++g) {
        // Offsets are written as 32 bits whatever the source font used, which is why 'head' is
        // changed below to say so.
        Append32(loca, static_cast<std::uint32_t>(glyf.size()));
        if (keep.count(g)) {
            if (const std::optional<Extent> e = GlyphExtent(font, g))
                glyf.append(font.glyf, e->start, e->end - e->start);
            glyf.append((4 - glyf.size() % 4) % 4, '\0');
        }
    }
    Append32(loca, static_cast<std::uint32_t>(glyf.size()));

    // The long metrics of the glyphs kept, then, past the font's long
    // metrics, each glyph's left side bearing alone.
    const std::uint32_t metrics =
        std::min(count, static_cast<std::uint32_t>(font.numberOfHMetrics));
    // A prefix of the font's own 'hmtx' is enough: with 5 glyphs kept and 3 long metrics, 3 * 4 +
    // 2 * 2 = 16 bytes. When fewer glyphs are kept than there are long metrics, the cut falls
    // among the long ones.
    const std::size_t hmtxSize = std::size_t{metrics} * 4 + std::size_t{count - metrics} * 2;
    if (hmtxSize > font.hmtx.size())
        return std::nullopt;
    const std::string hmtx = font.hmtx.substr(0, hmtxSize);
    std::string head = font.head;
    Put16(head, 50, 1); // long offsets in 'loca'
    // The adjustment must be zero while the checksums of 'head' and of the file are computed.
    head.replace(8, 4, 4, '\0');
    std::string hhea = font.hhea;
    Put16(hhea, 34, metrics);
    std::string maxp = font.maxp;
    Put16(maxp, 4, count);

    // In the order of their tags, as the table directory wants them.
    const std::array<std::pair<const char*, const std::string*>, 9> all = {{{"cvt ", &font.cvt},
                                                                            {"fpgm", &font.fpgm},
                                                                            {"glyf", &glyf},
                                                                            {"head", &head},
                                                                            {"hhea", &hhea},
                                                                            {"hmtx", &hmtx},
                                                                            {"loca", &loca},
                                                                            {"maxp", &maxp},
                                                                            {"prep", &font.prep}}};
    std::vector<std::pair<const char*, const std::string*>> tables;
    for (const auto& t : all) {
        if (!t.second->empty())
            tables.push_back(t);
    }
    const auto n = static_cast<std::uint32_t>(tables.size());
    // Finds the largest power of two not above n for the directory's search fields: 9 tables give
    // power 8 and log 3, so the fields are 128, 3 and 144 - 128 = 16.
    std::uint32_t power = 1, log = 0;
    while (power * 2 <= n) {
        power *= 2;
        ++log;
    }
    std::string out;
    Append32(out, 0x00010000);
    Append16(out, n);
    Append16(out, power * 16);
    Append16(out, log);
    Append16(out, n * 16 - power * 16);
    // Data starts after a 12-byte header and one 16-byte record per table, at byte 156 for 9
    // tables.
    std::uint32_t offset = 12 + n * 16;
    std::size_t headAt = 0;
    for (const auto& [tag, data] : tables) {
        out.append(tag, 4);
        Append32(out, Checksum(*data));
        Append32(out, offset);
        Append32(out, static_cast<std::uint32_t>(data->size()));
        if (std::string(tag) == "head")
            headAt = offset;
        // Rounds up to a multiple of 4, 54 becoming 56. The loop below must pad in the same way,
        // or the offsets already written would point at the wrong bytes.
        offset += static_cast<std::uint32_t>((data->size() + 3) / 4 * 4);
    }
    for (const auto& t : tables) {
        out += *t.second;
        out.append((4 - out.size() % 4) % 4, '\0');
    }
    // Chosen so that the finished file sums to 0xB1B0AFBA modulo 2^32. The value goes into the
    // field left zero in 'head', high byte first.
    const std::uint32_t adjustment = 0xB1B0AFBA - Checksum(out);
    for (int k = 0; k < 4; ++k)
        out[headAt + 8 + static_cast<std::size_t>(k)] =
            static_cast<char>((adjustment >> (24 - 8 * k)) & 0xFF);
    return std::optional<std::string>(std::move(out));
}

} // namespace vx
