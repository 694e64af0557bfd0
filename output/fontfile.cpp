#include "output/fontfile.h"

#include <hb-subset.h>
#include <hb.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string_view>
#include <utility>

namespace vx {

namespace {

std::uint32_t U16(const std::string& s, std::size_t at) {
    if (at + 2 > s.size())
        return 0;
    return (static_cast<std::uint32_t>(static_cast<unsigned char>(s[at])) << 8) |
           static_cast<unsigned char>(s[at + 1]);
}

int S16(const std::string& s, std::size_t at) {
    const std::uint32_t v = U16(s, at);
    return v >= 0x8000 ? static_cast<int>(v) - 0x10000 : static_cast<int>(v);
}

std::uint32_t U32(const std::string& s, std::size_t at) {
    return (U16(s, at) << 16) | U16(s, at + 2);
}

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

// The tables a PDF viewer reads of an embedded font, for each kind of
// outlines: nothing the text layout alone needs (cmap, GSUB, GPOS...), so
// that the subset carries no more than the glyphs drawn.
constexpr std::array kTrueTypeTables = {"head", "hhea", "maxp", "hmtx", "loca",
                                        "glyf", "cvt ", "fpgm", "prep"};
constexpr std::array kCffTables = {"head", "hhea", "maxp", "hmtx", "OS/2", "post", "CFF "};

// The outlines of a TrueType font, as 'loca' and 'glyf' hold them.
struct Glyphs {
    const std::string& loca;
    const std::string& glyf;
    int numGlyphs = 0;
    bool longOffsets = false;
};

// Where glyph `g`'s outline lies in 'glyf'; nothing when 'loca' puts it
// outside the table, or holds no entry for it.
struct Extent {
    std::size_t start = 0;
    std::size_t end = 0;
};

std::optional<Extent> GlyphExtent(const Glyphs& font, std::uint32_t g) {
    if (g >= static_cast<std::uint32_t>(font.numGlyphs))
        return std::nullopt;
    const std::size_t width = font.longOffsets ? 4 : 2;
    if ((static_cast<std::size_t>(g) + 2) * width > font.loca.size())
        return std::nullopt;
    Extent e;
    if (font.longOffsets) {
        e.start = U32(font.loca, g * 4);
        e.end = U32(font.loca, g * 4 + 4);
    } else {
        e.start = static_cast<std::size_t>(U16(font.loca, g * 2)) * 2;
        e.end = static_cast<std::size_t>(U16(font.loca, g * 2 + 2)) * 2;
    }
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
bool ForEachComponent(const Glyphs& font, const Extent& e,
                      const std::function<bool(std::uint32_t)>& component) {
    if (e.end == e.start || S16(font.glyf, e.start) >= 0)
        return true;
    constexpr std::uint32_t kWords = 0x1, kScale = 0x8, kMore = 0x20, kXYScale = 0x40,
                            kTwoByTwo = 0x80;
    std::size_t at = e.start + 10;
    for (;;) {
        if (at + 4 > e.end)
            return false;
        const std::uint32_t flags = U16(font.glyf, at);
        const std::uint32_t glyph = U16(font.glyf, at + 2);
        if (glyph >= static_cast<std::uint32_t>(font.numGlyphs) || !component(glyph))
            return false;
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

// Every glyph's outline lies within 'glyf' and every composite glyph is made
// of glyphs the font has, at most kMaxComponentDepth deep.
bool GlyphsHoldTogether(const Glyphs& font) {
    constexpr int kTooDeep = kMaxComponentDepth + 1;
    constexpr int kUnknown = -1;
    // Each glyph's depth of composition, once known: a composite is one
    // deeper than its deepest component. The walk goes no deeper than the
    // limit, so that a long chain of composites cannot exhaust the stack.
    std::vector<int> depth(static_cast<std::size_t>(font.numGlyphs), kUnknown);
    const std::function<int(std::uint32_t, int)> depthOf = [&](std::uint32_t g, int level) {
        if (depth[g] != kUnknown)
            return depth[g];
        const std::optional<Extent> e = GlyphExtent(font, g);
        if (!e || level > kMaxComponentDepth)
            return kTooDeep;
        int deepest = -1;
        const bool read = ForEachComponent(font, *e, [&](std::uint32_t component) {
            deepest = std::max(deepest, depthOf(component, level + 1));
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

// The offset `size` bytes wide at `at`.
std::size_t Offset(const std::string& s, std::size_t at, std::size_t size) {
    std::size_t v = 0;
    for (std::size_t k = 0; k < size; ++k)
        v = (v << 8) | (at + k < s.size() ? static_cast<unsigned char>(s[at + k]) : 0);
    return v;
}

// The CFF font's glyphs are named, not keyed by CIDs: a PDF reads such a
// font's glyphs by their numbers, where a CID-keyed one's CIDs would be
// read through its charset. Its Top DICT, the first entry of the INDEX
// after the names, starts with the operator ROS in a CID-keyed font.
// False for tables too short for what they claim.
bool NamesItsGlyphs(const std::string& cff) {
    if (cff.size() < 4)
        return false;
    // An INDEX: its count, the size of its offsets, and where its data ends.
    const auto indexEnd = [&cff](std::size_t at, std::size_t* data) -> std::size_t {
        const std::uint32_t count = U16(cff, at);
        if (count == 0)
            return at + 2;
        const std::size_t size = at + 2 < cff.size() ? static_cast<unsigned char>(cff[at + 2]) : 0;
        if (size < 1 || size > 4)
            return std::string::npos;
        const std::size_t offsets = at + 3;
        const std::size_t base = offsets + (count + 1) * size - 1;
        if (data)
            *data = base + Offset(cff, offsets, size);
        return base + Offset(cff, offsets + count * size, size);
    };
    const std::size_t names = static_cast<unsigned char>(cff[2]);
    const std::size_t top = indexEnd(names, nullptr);
    std::size_t dict = 0;
    if (top == std::string::npos || top + 3 > cff.size() || U16(cff, top) == 0 ||
        indexEnd(top, &dict) > cff.size())
        return false;
    // The operands before the first operator, each as long as its first
    // byte says.
    while (dict < cff.size()) {
        const auto b = static_cast<unsigned char>(cff[dict]);
        if (b <= 21)
            return !(b == 12 && dict + 1 < cff.size() && cff[dict + 1] == 30);
        if (b == 28)
            dict += 3;
        else if (b == 29)
            dict += 5;
        else if (b == 30) {
            while (++dict < cff.size() && (static_cast<unsigned char>(cff[dict]) & 0x0F) != 0x0F &&
                   (static_cast<unsigned char>(cff[dict]) & 0xF0) != 0xF0) {
            }
            ++dict;
        } else if (b >= 247 && b <= 254)
            dict += 2;
        else
            dict += 1;
    }
    return false;
}

} // namespace

struct FontFace {
    explicit FontFace(hb_face_t* f) : face(f) {}
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;
    ~FontFace() { hb_face_destroy(face); }
    hb_face_t* face;
};

namespace {

hb_tag_t Tag(const char* tag) {
    return HB_TAG(tag[0], tag[1], tag[2], tag[3]);
}

// The tables `tags` of the font as one font file, as the subsetter reads
// one; null when HarfBuzz could not make it.
std::shared_ptr<const FontFace> FaceOf(const std::function<std::string(const char*)>& table,
                                       Outlines outlines) {
    if (outlines == Outlines::Bitmaps)
        return nullptr;
    hb_face_t* builder = hb_face_builder_create();
    const auto add = [&](const auto& tags) {
        for (const char* tag : tags) {
            const std::string data = table(tag);
            if (data.empty())
                continue;
            hb_blob_t* blob = hb_blob_create(data.data(), static_cast<unsigned>(data.size()),
                                             HB_MEMORY_MODE_DUPLICATE, nullptr, nullptr);
            hb_face_builder_add_table(builder, Tag(tag), blob);
            hb_blob_destroy(blob);
        }
    };
    if (outlines == Outlines::TrueType)
        add(kTrueTypeTables);
    else
        add(kCffTables);
    hb_blob_t* file = hb_face_reference_blob(builder);
    hb_face_destroy(builder);
    hb_face_t* face = hb_face_create(file, 0);
    hb_blob_destroy(file);
    if (hb_face_get_glyph_count(face) == 0) {
        hb_face_destroy(face);
        return nullptr;
    }
    return std::make_shared<const FontFace>(face);
}

} // namespace

bool EmbeddingAllowed(const std::string& os2) {
    // Restricted licence embedding: the font may not leave the machine.
    return os2.size() < 10 || (U16(os2, 8) & 0x000F) != 0x0002;
}

int FontFile::advance(std::uint32_t glyph) const {
    if (numberOfHMetrics_ <= 0)
        return 0;
    const std::uint32_t last = static_cast<std::uint32_t>(numberOfHMetrics_) - 1;
    return static_cast<int>(U16(hmtx_, std::min(glyph, last) * 4));
}

std::optional<FontFile> ReadFont(const std::function<std::string(const char*)>& table) {
    FontFile f;
    const std::string head = table("head");
    const std::string hhea = table("hhea");
    const std::string maxp = table("maxp");
    f.hmtx_ = table("hmtx");
    if (head.size() < 54 || hhea.size() < 36 || maxp.size() < 6)
        return std::nullopt;
    const std::string glyf = table("glyf");
    const std::string loca = table("loca");
    std::string cff;
    if (!glyf.empty() && !loca.empty())
        f.outlines = Outlines::TrueType;
    else if (cff = table("CFF "); !cff.empty() && NamesItsGlyphs(cff))
        f.outlines = Outlines::Cff;
    else if (!table("CBLC").empty() || !table("sbix").empty())
        f.outlines = Outlines::Bitmaps;
    else
        return std::nullopt;
    f.unitsPerEm = static_cast<int>(U16(head, 18));
    f.xMin = S16(head, 36);
    f.yMin = S16(head, 38);
    f.xMax = S16(head, 40);
    f.yMax = S16(head, 42);
    f.numGlyphs = static_cast<int>(U16(maxp, 4));
    f.numberOfHMetrics_ = static_cast<int>(U16(hhea, 34));
    if (f.unitsPerEm <= 0 || f.numGlyphs == 0 || f.numberOfHMetrics_ == 0 ||
        f.numberOfHMetrics_ > f.numGlyphs ||
        f.hmtx_.size() < static_cast<std::size_t>(f.numberOfHMetrics_) * 4 +
                             static_cast<std::size_t>(f.numGlyphs - f.numberOfHMetrics_) * 2)
        return std::nullopt;
    // A damaged font is refused, whose glyphs the engine may still draw,
    // rather than embedded for a viewer to fail on.
    const Glyphs glyphs{loca, glyf, f.numGlyphs, S16(head, 50) == 1};
    if (f.outlines == Outlines::TrueType &&
        (loca.size() < static_cast<std::size_t>(f.numGlyphs + 1) * (glyphs.longOffsets ? 4 : 2) ||
         !GlyphsHoldTogether(glyphs)))
        return std::nullopt;
    f.ascent = S16(hhea, 4);
    f.descent = S16(hhea, 6);
    f.capHeight = f.ascent;
    if (const std::string os2 = table("OS/2"); os2.size() >= 10) {
        if (U16(os2, 0) >= 2 && os2.size() >= 90)
            f.capHeight = S16(os2, 88);
    }
    if (const std::string post = table("post"); post.size() >= 8)
        f.italicAngle = static_cast<std::int32_t>(U32(post, 4)) / 65536.0;
    // The outlines, read once: they are most of a font.
    f.face = FaceOf(
        [&](const char* tag) {
            const std::string_view t(tag);
            return t == "glyf" ? glyf : t == "loca" ? loca : t == "CFF " ? cff : table(tag);
        },
        f.outlines);
    if (f.outlines != Outlines::Bitmaps && !f.face)
        return std::nullopt;
    return f;
}

bool FitsTrueType(const GlyphOutline& glyph) {
    const auto fits = [](long long v) { return v >= -32768 && v <= 32767; };
    if (glyph.glyph >= kMaxGlyphs || glyph.advance < 0 || !fits(glyph.advance))
        return false;
    // Each point is written as its step from the one before, the number of
    // the last point of each contour in 16 bits.
    long long x = 0, y = 0;
    std::size_t points = 0, contours = 0;
    for (const auto& contour : glyph.contours) {
        points += contour.size();
        contours += contour.empty() ? 0 : 1;
        if (points > 0xFFFF || contours > 0x7FFF)
            return false;
        for (const GlyphOutline::Point& p : contour) {
            if (!fits(p.x) || !fits(p.y) || !fits(p.x - x) || !fits(p.y - y))
                return false;
            x = p.x;
            y = p.y;
        }
    }
    return true;
}

std::optional<FontFile> FontFromOutlines(int unitsPerEm, int ascent, int descent,
                                         const std::vector<GlyphOutline>& glyphs) {
    if (unitsPerEm <= 0 || unitsPerEm > kMaxUnitsPerEm)
        return std::nullopt;
    std::uint32_t count = 1;
    for (const GlyphOutline& g : glyphs) {
        if (!FitsTrueType(g))
            return std::nullopt;
        count = std::max(count, g.glyph + 1);
    }
    std::vector<const GlyphOutline*> byNumber(count, nullptr);
    for (const GlyphOutline& g : glyphs)
        byNumber[g.glyph] = &g;

    struct {
        std::string head, hhea, maxp, hmtx, loca, glyf;
        int xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    } f;
    bool any = false;
    int maxPoints = 0, maxContours = 0, maxAdvance = 0;
    for (std::uint32_t n = 0; n < count; ++n) {
        Append32(f.loca, static_cast<std::uint32_t>(f.glyf.size()));
        const GlyphOutline* g = byNumber[n];
        const int advance = g ? g->advance : 0;
        maxAdvance = std::max(maxAdvance, advance);
        int xMin = 0, yMin = 0, xMax = 0, yMax = 0, points = 0;
        bool first = true;
        if (g) {
            for (const auto& contour : g->contours) {
                for (const GlyphOutline::Point& p : contour) {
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
    const std::array<std::pair<const char*, const std::string*>, 6> tables = {{{"head", &f.head},
                                                                               {"hhea", &f.hhea},
                                                                               {"maxp", &f.maxp},
                                                                               {"hmtx", &f.hmtx},
                                                                               {"loca", &f.loca},
                                                                               {"glyf", &f.glyf}}};
    return ReadFont([&tables](const char* tag) {
        for (const auto& [name, data] : tables) {
            if (std::string_view(name) == tag)
                return *data;
        }
        return std::string();
    });
}

std::optional<std::string> SubsetFont(const FontFile& font,
                                      const std::vector<std::uint32_t>& glyphs) {
    if (!font.face)
        return std::nullopt;
    hb_subset_input_t* input = hb_subset_input_create_or_fail();
    if (!input)
        return std::nullopt;
    // Glyphs keep their numbers (the pages show them by number, before the
    // font is written), and the missing glyph its box, as the font draws it.
    hb_subset_input_set_flags(input, HB_SUBSET_FLAGS_RETAIN_GIDS | HB_SUBSET_FLAGS_NOTDEF_OUTLINE);
    hb_set_t* kept = hb_subset_input_glyph_set(input);
    hb_set_add(kept, 0);
    for (const std::uint32_t g : glyphs)
        hb_set_add(kept, g);
    hb_face_t* subset = hb_subset_or_fail(font.face->face, input);
    hb_subset_input_destroy(input);
    if (!subset)
        return std::nullopt;
    hb_blob_t* blob = hb_face_reference_blob(subset);
    hb_face_destroy(subset);
    unsigned length = 0;
    const char* data = hb_blob_get_data(blob, &length);
    std::optional<std::string> out;
    if (data && length > 0)
        out.emplace(data, length);
    hb_blob_destroy(blob);
    return out;
}

} // namespace vx
