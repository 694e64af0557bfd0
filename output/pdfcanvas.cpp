#include "output/pdfcanvas.h"

#include "output/fontfile.h"

// The glyphs a text item holds, as the text layout placed them, are only
// reachable through Qt's private text classes: the public QTextItem gives
// the text alone, which would have to be shaped again, at a cost that
// bench/pdf_bench.cpp measures.
#include <QtGui/private/qfontengine_p.h>
#include <QtGui/private/qtextengine_p.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QGlyphRun>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QRawFont>

#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace vx {

namespace {

// Page streams and fonts are compressed for speed: the size barely changes
// past the fastest level, the time it takes does.
constexpr int kCompressionLevel = Z_BEST_SPEED;

// How far a glyph may stand from where the layout placed it, in the
// painter's units (the layout's: 1/1200 inch): a two-hundredth of a millimetre
// at most, out of sight on any printer.
constexpr double kLeeway = 0.25;

// The codes of a Type 3 font's glyphs, one byte each, 0 left unused and
// the last for the letter m (writeImageFont says why).
constexpr std::size_t kType3Codes = 254;

// The size, in pixels to the em, at which a glyph of colour images is
// drawn into its picture: that of the images of Noto Color Emoji, the
// colour font of most desktops, which are then not scaled.
constexpr int kBitmapPixels = 109;

// The dashes of a solid line, each drawing state's own at its start.
constexpr std::string_view kSolid = "[] 0 d\n";

// What a canvas with a sink gathers before it writes: a few pages.
constexpr qsizetype kFlushBytes = 64 * 1024;

// `v` with at most `decimals` decimals, trailing zeros dropped, then a blank.
void Number(std::string& out, double v, int decimals = 2) {
    // A value too long for the buffer is written as 0, so the operator that follows still finds
    // the right number of operands.
    char buffer[48];
    auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, decimals);
    if (error != std::errc()) {
        out += "0 ";
        return;
    }
    // With two decimals, 12.50 becomes "12.5" and 3.00 becomes "3": the zeros go first, then a dot
    // left with nothing behind it. Without a dot nothing is cut, so the zeros of 100 stay.
    char* dot = std::find(buffer, end, '.');
    if (dot != end) {
        while (end > dot + 1 && end[-1] == '0')
            --end;
        if (end == dot + 1)
            end = dot;
    }
    // A small negative value such as -0.001 rounds to "-0.00", which the trimming above leaves as
    // "-0".
    if (end - buffer == 2 && buffer[0] == '-' && buffer[1] == '0')
        out += '0';
    else
        out.append(buffer, end);
    out += ' ';
}

// Appends the low 16 bits of `v` as four digits, highest first: 0x2A gives "002A". Higher bits are
// dropped. Page text and the Unicode map both use this form, so glyph codes in the two match.
void Hex4(std::string& out, std::uint32_t v) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    for (int shift = 12; shift >= 0; shift -= 4)
        out += kDigits[(v >> shift) & 0xF];
}

// Packs `data` in zlib's format. An empty result means failure and nothing else, since even empty
// input packs to a few bytes; writeStream relies on this.
std::string Deflate(const char* data, std::size_t size) {
    // compressBound gives the worst case, so the buffer is large enough; compress2 then puts the
    // real length in `length`, to which the string is cut.
    uLongf length = compressBound(static_cast<uLong>(size));
    std::string out(length, '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &length,
                  reinterpret_cast<const Bytef*>(data), static_cast<uLong>(size),
                  kCompressionLevel) != Z_OK)
        return {};
    out.resize(length);
    return out;
}

// A font as the files embed it, read once (ProgramOf says for how long).
struct FontProgram {
    FontFile font;
    std::string name; // PostScript name, safe as a PDF name
    // The family of a font of colour images, whose glyphs are drawn from
    // it as pictures.
    QString family;
    // A font of no tables to read (a Type 1 font) or a damaged one: each
    // file makes a TrueType font of the glyphs it shows from their
    // outlines, as read from the engine.
    bool outlined = false;
};

// A glyph's outline from `engine`, in the font's units, y upwards, its
// curves made quadratic: a cubic curve as four quadratic ones, closer than
// a unit of the font to it.
GlyphOutline OutlineOf(QFontEngine* engine, glyph_t glyph) {
    // The unscaled outline is in font units whatever size the engine was made for, so engines of
    // several sizes can share one set of outlines.
    QPainterPath path;
    glyph_metrics_t metrics;
    engine->getUnscaledGlyph(glyph, &path, &metrics);
    GlyphOutline outline;
    outline.glyph = glyph;
    outline.advance = qRound(metrics.xoff.toReal());
    // Qt's y runs downwards and a font's upwards, hence the minus. Coordinates become whole units
    // here.
    const auto point = [](const QPointF& p, bool on) {
        return GlyphOutline::Point{qRound(p.x()), qRound(-p.y()), on};
    };
    QPointF current;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        // Each move starts a new contour. Lines and curves need one to add to, so those before a
        // first move are passed over.
        if (e.type == QPainterPath::MoveToElement) {
            outline.contours.emplace_back();
            current = e;
            outline.contours.back().push_back(point(current, true));
        } else if (e.type == QPainterPath::LineToElement && !outline.contours.empty()) {
            current = e;
            outline.contours.back().push_back(point(current, true));
        } else if (e.type == QPainterPath::CurveToElement && i + 2 < path.elementCount() &&
                   !outline.contours.empty()) {
            // Qt stores a cubic curve as three elements: the first control point, the second, and
            // the end. The start is the last point reached, which is why `current` is kept.
            const QPointF c1 = e, c2 = path.elementAt(i + 1), end = path.elementAt(i + 2);
            const QPointF p0 = current;
            const auto at = [&](qreal t) {
                const qreal u = 1 - t;
                return u * u * u * p0 + 3 * u * u * t * c1 + 3 * u * t * t * c2 + t * t * t * end;
            };
            // The curve's derivative at `t`, which gives the tangents needed for the control
            // points.
            const auto slope = [&](qreal t) {
                const qreal u = 1 - t;
                return 3 * u * u * (c1 - p0) + 6 * u * t * (c2 - c1) + 3 * t * t * (end - c2);
            };
            constexpr int kPieces = 4;
            // Piece k covers t from k/4 to (k+1)/4, so k = 1 runs from 0.25 to 0.5. Each piece
            // starts at the exact point where the one before it ended, which leaves no gaps.
            for (int k = 0; k < kPieces; ++k) {
                // A quadratic over a stretch of length h leaves its start with slope 2(control -
                // start)/h, so its control point is start + slope * h/2. The same from the end
                // gives a second guess; with h = 0.25 both step an eighth of the slope.
                const qreal t0 = qreal(k) / kPieces, t1 = qreal(k + 1) / kPieces;
                const QPointF a = at(t0), b = at(t1);
                // The quadratic's control point: where the tangents at both
                // ends of the piece meet, taken as the mean of both guesses.
                const QPointF control =
                    ((a + slope(t0) * (t1 - t0) / 2) + (b - slope(t1) * (t1 - t0) / 2)) / 2;
                // The piece's start is not added: it is already the contour's last point. The
                // control point is marked off the curve, the end on it.
                outline.contours.back().push_back(point(control, false));
                outline.contours.back().push_back(point(b, true));
            }
            current = end;
            // Passes over the two data elements just used; the loop's own step passes over the
            // first.
            i += 2;
        }
    }
    // A contour's last point on its first: TrueType closes contours itself.
    for (auto& contour : outline.contours) {
        // Compared after rounding, so ends that differ by less than a unit may also count as
        // closed. A contour of a single point is kept.
        if (contour.size() > 1 && contour.back().onCurve && contour.back().x == contour.front().x &&
            contour.back().y == contour.front().y)
            contour.pop_back();
    }
    return outline;
}

std::string SfntTable(QFontEngine* engine, const char* tag) {
    const uint t = (uint(uchar(tag[0])) << 24) | (uint(uchar(tag[1])) << 16) |
                   (uint(uchar(tag[2])) << 8) | uint(uchar(tag[3]));
    const QByteArray table = engine->getSfntTable(t);
    return std::string(table.constData(), static_cast<std::size_t>(table.size()));
}

// The font of `engine`, or null when its glyphs cannot be embedded (neither
// tables nor outlines the engine gives, colour images of no family, or a
// licence that forbids it): they are then drawn as outlines.
std::unique_ptr<FontProgram> ReadProgram(QFontEngine* engine) {
    if (!EmbeddingAllowed(SfntTable(engine, "OS/2")))
        return nullptr;
    std::optional<FontFile> font =
        ReadFont([engine](const char* tag) { return SfntTable(engine, tag); });
    auto program = std::make_unique<FontProgram>();
    if (!font) {
        const int em = engine->emSquareSize().toInt();
        if (engine->type() != QFontEngine::Freetype || em <= 0 || em > kMaxUnitsPerEm)
            return nullptr;
        program->outlined = true;
        program->font.unitsPerEm = em;
        program->font.numGlyphs = std::min<int>(engine->glyphCount(), kMaxGlyphs);
    } else if (font->outlines == Outlines::Bitmaps) {
        program->family = engine->fontDef.families.value(0);
        if (program->family.isEmpty())
            return nullptr;
    }
    if (font)
        program->font = std::move(*font);
    for (const char c : engine->properties().postscriptName) {
        const bool plain = c > ' ' && c < 127 && !std::strchr("()<>[]{}/%#", c);
        program->name += plain ? c : '_';
    }
    if (program->name.empty())
        program->name = "Font";
    return program;
}

// A glyph of colour images as a picture, drawn at kBitmapPixels to the em,
// and where its top left corner stands from the glyph's origin, in pixels,
// y downwards. A null image for a glyph that shows nothing.
struct GlyphPicture {
    QImage image;
    QPoint origin;
};

GlyphPicture PictureOf(const QRawFont& font, std::uint32_t glyph) {
    const QRect box = font.boundingRect(glyph).toAlignedRect();
    if (box.isEmpty())
        return {};
    GlyphPicture picture{QImage(box.size(), QImage::Format_ARGB32_Premultiplied), box.topLeft()};
    picture.image.fill(Qt::transparent);
    QGlyphRun run;
    run.setRawFont(font);
    run.setGlyphIndexes({glyph});
    run.setPositions({QPointF(-box.left(), -box.top())});
    QPainter painter(&picture.image);
    painter.drawGlyphRun(QPointF(0, 0), run);
    return picture;
}

// A font's source as programs are told apart: its file and face, with the
// file's size and time, so that a font file replaced while the program
// runs is read again.
using FontKey = std::tuple<QByteArray, int, qint64, qint64>;
using Programs = std::map<FontKey, std::unique_ptr<FontProgram>>;

const FontProgram* Cached(Programs& programs, const FontKey& key, QFontEngine* engine) {
    auto it = programs.find(key);
    if (it == programs.end())
        it = programs.emplace(key, ReadProgram(engine)).first;
    return it->second.get();
}

// The font of `engine`, as ReadProgram reads it. A font file's is read once
// for the whole process: every class set uses the same few fonts. A font
// of no file (loaded from memory: Qt gives its name to the next one once it
// is removed) is read once for each PDF file, in `local`.
const FontProgram* ProgramOf(QFontEngine* engine, Programs& local) {
    const QFontEngine::FaceId face = engine->faceId();
    if (face.filename.isEmpty() && face.uuid.isEmpty())
        return nullptr;
    const QFileInfo file(QFile::decodeName(face.filename));
    if (face.filename.isEmpty() || !file.isFile())
        return Cached(
            local, {face.filename.isEmpty() ? face.uuid : face.filename, face.index, 0, 0}, engine);
    static std::mutex mutex;
    static Programs programs;
    const std::lock_guard<std::mutex> lock(mutex);
    return Cached(programs,
                  {face.filename, face.index, file.size(), file.lastModified().toMSecsSinceEpoch()},
                  engine);
}

// A stretch of a text item's glyphs, as drawn, and how they copy as text:
// through the font's ToUnicode map, or, marked, as the text they carry.
struct TextRun {
    qsizetype glyphs = 0;
    bool marked = false;
    QString text;
};

// One character: a code unit, or a pair of surrogates.
bool OneCharacter(const QChar* chars, int count) {
    return count == 1 ? !chars[0].isSurrogate()
                      : count == 2 && chars[0].isHighSurrogate() && chars[1].isLowSurrogate();
}

// The item is drawn right to left without a character that reads so (an
// override's doing): a reader would put its glyphs, as placed, back in the
// wrong order.
bool Overridden(const QTextItemInt& ti) {
    if (!(ti.flags & QTextItem::RightToLeft))
        return false;
    for (int c = 0; c < ti.num_chars; ++c) {
        const QChar::Direction d = ti.chars[c].direction();
        if (d == QChar::DirR || d == QChar::DirAL)
            return false;
    }
    return true;
}

// `glyph` copies as `text` through the map `known` (glyph to text): it does
// already, or it has no text there yet and is given this one.
bool CopiesAs(std::vector<QString>& known, glyph_t glyph, QStringView text) {
    if (glyph >= known.size())
        return false;
    QString& copies = known[glyph];
    if (copies.isEmpty())
        copies = text.toString();
    return copies.size() == text.size() &&
           (text.size() == 1 ? copies.front() == text.front() : copies == text);
}

// The runs of one text item: most items are a single run.
using TextRuns = QVarLengthArray<TextRun, 2>;

// The item's glyphs, the `drawn` ones as getGlyphPositions gives them (in
// the layout's order, less those not printed, with the kashidas that
// stretch right-to-left text), in runs that copy as the item's text. A
// glyph copies through the font's map where it alone stands for one
// character with an advance of its own, and the map holds that character
// for it (it is the first it stands for in the file); any other cluster of
// the text (a ligature, a letter and its marks shaped into one glyph or
// more, a glyph drawn for other text before, a zero-width glyph, the rest
// of a cluster that another font began) carries its text in a marked run.
TextRuns RunsOf(const QTextItemInt& ti, qsizetype drawn, std::vector<QString>& known) {
    const QGlyphLayout& layout = ti.glyphs;
    const int count = layout.numGlyphs;
    if (!ti.chars)
        return {{drawn, false, {}}}; // glyphs of no text (a glyph run): the map's
    // Drawn otherwise than foreseen: the item's whole text on all of it.
    const auto whole = [&] {
        return TextRuns{{drawn, true, QString(ti.chars, std::max(ti.num_chars, 0))}};
    };
    if (Overridden(ti) || ti.num_chars <= 0 || !ti.logClusters)
        return whole();
    const bool rtl = ti.flags & QTextItem::RightToLeft;
    const auto drawnBetween = [&](int from, int to) {
        qsizetype n = 0;
        for (int g = from; g < to; ++g) {
            if (!layout.attributes[g].dontPrint)
                n += 1 + (rtl ? static_cast<int>(layout.justifications[g].nKashidas) : 0);
        }
        return n;
    };
    TextRuns runs;
    qsizetype total = 0;
    const auto add = [&](qsizetype glyphs, bool marked, QStringView text) {
        total += glyphs;
        if (glyphs == 0)
            return;
        if (runs.empty() || runs.back().marked != marked)
            runs.push_back({0, marked, {}});
        runs.back().glyphs += glyphs;
        if (marked)
            runs.back().text += text;
    };
    // The clusters count glyphs from the start of the run of text the item
    // was cut from (by font, when a fallback font draws part of it), and
    // glyphs before the item's first cluster end one begun in the item
    // before: they copy as nothing more.
    int first = 0;
    while (first < count && !layout.attributes[first].clusterStart)
        ++first;
    add(drawnBetween(0, first), true, {});
    const int offset = ti.logClusters[0] - first;
    for (int c = 0; c < ti.num_chars;) {
        const int g = ti.logClusters[c] - offset;
        int end = c + 1;
        while (end < ti.num_chars && ti.logClusters[end] - offset == g)
            ++end;
        const int next = end < ti.num_chars ? ti.logClusters[end] - offset : count;
        if (next <= g || next > count || !layout.attributes[g].clusterStart)
            return whole();
        const QStringView text(ti.chars + c, end - c);
        const bool plain = next - g == 1 && !layout.attributes[g].dontPrint &&
                           !(rtl && layout.justifications[g].nKashidas) &&
                           layout.advances[g].value() != 0 && OneCharacter(ti.chars + c, end - c) &&
                           CopiesAs(known, layout.glyphs[g], text);
        if (plain && !runs.empty() && !runs.back().marked) {
            // The common case: one more glyph that copies as its character.
            ++runs.back().glyphs;
            ++total;
        } else {
            add(drawnBetween(g, next), !plain, text);
        }
        c = end;
    }
    return total == drawn ? runs : whole();
}

} // namespace

class PdfEngine : public QPaintEngine {
public:
    PdfEngine(const QPageLayout& layout, int resolution, const QString& title,
              const QString& creator, ByteSink* sink)
        : QPaintEngine(QPaintEngine::AllFeatures &
                       ~(QPaintEngine::PorterDuff | QPaintEngine::PerspectiveTransform |
                         QPaintEngine::ObjectBoundingModeGradients |
                         QPaintEngine::ConicalGradientFill | QPaintEngine::LinearGradientFill |
                         QPaintEngine::RadialGradientFill)),
          layout_(layout), resolution_(resolution), title_(title), creator_(creator), sink_(sink) {
        paintRect_ = layout.paintRectPixels(resolution);
        full_ = layout.fullRectPoints();
        const qreal scale = 72.0 / resolution;
        pageMatrix_ = QTransform(scale, 0, 0, -scale, 0, full_.height());
        pageMatrix_.translate(paintRect_.left(), paintRect_.top());
        info_ = reserve();
        catalog_ = reserve();
        pagesObject_ = reserve();
        resources_ = reserve();
        out_ = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    }

    // Called by the painter when it begins. Only one painting per canvas: once the tail is
    // written, nothing can be added.
    bool begin(QPaintDevice*) override {
        if (finished_)
            return false;
        startPage();
        return true;
    }

    bool end() override {
        if (finished_)
            return false;
        finishPage();
        // A font that cannot be written leaves no file; a sink that
        // refused a write none either.
        if (!writeTail())
            failed_ = true;
        flush();
        finished_ = true;
        return !failed_;
    }

    bool newPage() {
        if (!isActive() || finished_ || failed_)
            return false;
        finishPage();
        startPage();
        return true;
    }

    QByteArray bytes() const { return finished_ && !sink_ && !failed_ ? out_ : QByteArray(); }

    Type type() const override { return QPaintEngine::User; }

    // Sizes are those of the area inside the margins, in line with the origin set by the page
    // matrix.
    int metric(QPaintDevice::PaintDeviceMetric metric) const {
        switch (metric) {
        case QPaintDevice::PdmWidth:
            return paintRect_.width();
        case QPaintDevice::PdmHeight:
            return paintRect_.height();
        case QPaintDevice::PdmDpiX:
        case QPaintDevice::PdmDpiY:
        case QPaintDevice::PdmPhysicalDpiX:
        case QPaintDevice::PdmPhysicalDpiY:
            return resolution_;
        case QPaintDevice::PdmWidthMM:
            return qRound(layout_.paintRect(QPageLayout::Millimeter).width());
        case QPaintDevice::PdmHeightMM:
            return qRound(layout_.paintRect(QPageLayout::Millimeter).height());
        case QPaintDevice::PdmNumColors:
            return INT_MAX;
        case QPaintDevice::PdmDepth:
            return 32;
        case QPaintDevice::PdmDevicePixelRatio:
            return 1;
        // Qt keeps this ratio as a whole number multiplied by a fixed scale, so a ratio of 1 is
        // the scale itself.
        case QPaintDevice::PdmDevicePixelRatioScaled:
            return static_cast<int>(QPaintDevice::devicePixelRatioFScale());
        }
        return 0;
    }

    // The transform is taken first because updateClip maps the new clip through it. Pen and brush
    // need no new segment: their values are compared and written at each drawing.
    void updateState(const QPaintEngineState& state) override {
        const DirtyFlags flags = state.state();
        if (flags & DirtyTransform) {
            // A PDF transform multiplies the one in force and cannot simply be replaced, so a
            // change has to close the segment that holds the old one. An equal transform keeps the
            // segment open, which saves output.
            if (state.transform() != transform_)
                closeSegment();
            transform_ = state.transform();
        }
        if (flags & DirtyPen)
            pen_ = state.pen();
        if (flags & DirtyBrush)
            brush_ = state.brush();
        if (flags & DirtyClipEnabled) {
            closeSegment();
            clipOn_ = state.isClipEnabled();
        }
        if (flags & DirtyClipPath)
            updateClip(state.clipPath(), state.clipOperation());
        if (flags & DirtyClipRegion) {
            // Regions are handled as paths, so both kinds of clip share one form and one way of
            // combining.
            QPainterPath path;
            path.addRegion(state.clipRegion());
            updateClip(path, state.clipOperation());
        }
    }

    // All the rectangles go into one path, which is painted once.
    void drawRects(const QRectF* rects, int count) override {
        if (!painted())
            return;
        openSegment();
        for (int i = 0; i < count; ++i) {
            Number(content_, rects[i].x());
            Number(content_, rects[i].y());
            Number(content_, rects[i].width());
            Number(content_, rects[i].height());
            content_ += "re\n";
        }
        paint(true, Qt::WindingFill);
    }

    void drawLines(const QLineF* lines, int count) override {
        // Lines have no inside, so the brush plays no part: without a pen there is nothing to
        // draw.
        if (pen_.style() == Qt::NoPen)
            return;
        openSegment();
        for (int i = 0; i < count; ++i) {
            Number(content_, lines[i].x1());
            Number(content_, lines[i].y1());
            content_ += "m ";
            Number(content_, lines[i].x2());
            Number(content_, lines[i].y2());
            content_ += "l\n";
        }
        setStroke();
        content_ += "S\n";
    }

    void drawPath(const QPainterPath& path) override {
        if (!painted() || path.isEmpty())
            return;
        openSegment();
        writePath(path);
        paint(true, path.fillRule());
    }

    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override {
        if (count < 2 || !painted())
            return;
        openSegment();
        for (int i = 0; i < count; ++i) {
            Number(content_, points[i].x());
            Number(content_, points[i].y());
            content_ += i == 0 ? "m " : "l ";
        }
        // A polyline stays open, and `paint` gives an open path no fill, whatever the brush.
        const bool closed = mode != PolylineMode;
        if (closed)
            content_ += "h ";
        paint(closed, mode == OddEvenMode ? Qt::OddEvenFill : Qt::WindingFill);
    }

    void drawPixmap(const QRectF& r, const QPixmap& pixmap, const QRectF& source) override {
        drawImage(r, pixmap.toImage(), source, Qt::AutoColor);
    }

    // Each call stores the pixels as a new image object, also when the same image is drawn again.
    void drawImage(const QRectF& r, const QImage& image, const QRectF& source,
                   Qt::ImageConversionFlags) override {
        // Widened to whole pixels and limited to the image. A part wholly outside it leaves
        // nothing to draw.
        const QRect part = source.toAlignedRect() & image.rect();
        if (part.isEmpty() || r.isEmpty())
            return;
        const QImage cut = part == image.rect() ? image : image.copy(part);
        // The image goes to the file's output while the page's text is still gathered apart in
        // `content_`, so the two do not mix.
        const int name = writeImage(cut);
        openSegment();
        // PDF draws an image into a unit square whose top is at y = 1. The negative height sets it
        // upright in the painter's downward y: a 50 x 40 target at (100, 200) gives "50 0 0 -40
        // 100 240", which takes the square's top to y = 200 and its bottom to 240.
        content_ += "q ";
        Number(content_, r.width());
        content_ += "0 0 ";
        Number(content_, -r.height());
        Number(content_, r.x());
        Number(content_, r.y() + r.height());
        content_ += "cm /Im" + std::to_string(name) + " Do Q\n";
    }

    void drawTextItem(const QPointF& p, const QTextItem& textItem) override {
        const auto& ti = static_cast<const QTextItemInt&>(textItem);
        QFontEngine* fe = ti.fontEngine;
        if (!fe || ti.glyphs.numGlyphs == 0)
            return;
        FileFont* font = fontOf(fe);
        QVarLengthArray<glyph_t> glyphs;
        QVarLengthArray<QFixedPoint> positions;
        fe->getGlyphPositions(ti.glyphs, QTransform::fromTranslate(p.x(), p.y()), ti.flags, glyphs,
                              positions);
        if (glyphs.isEmpty())
            return;
        if (!font || !font->canShow(glyphs.constData(), glyphs.size())) {
            // A font that cannot be embedded: its glyphs are filled as
            // outlines, from the font engine, in the text's colour.
            QPaintEngine::drawTextItem(p, textItem);
            return;
        }
        for (const glyph_t g : glyphs)
            font->show(g);
        const TextRuns runs = RunsOf(ti, glyphs.size(), font->text);
        openSegment();
        setFill(pen_.brush().color());
        const qreal size = fe->fontDef.pixelSize;
        const int synthesized = fe->synthesized();
        content_ += "BT /F" + std::to_string(font->index) + ' ';
        Number(content_, size);
        content_ += "Tf ";
        if (synthesized & QFontEngine::SynthesizedBold) {
            setStroke(pen_.brush().color(), size / 30);
            content_ += "2 Tr ";
        }
        const double skew = (synthesized & QFontEngine::SynthesizedItalic) ? 0.2 : 0;
        const double perUnit = size / font->program->font.unitsPerEm;
        bool inArray = false, inString = false;
        const auto closeArray = [&] {
            if (inString)
                content_ += '>';
            if (inArray)
                content_ += "] TJ\n";
            inArray = inString = false;
        };
        qsizetype run = 0;
        qsizetype runEnd = runs[0].glyphs;
        beginRun(runs[0]);
        double x = 0, y = 0;
        for (qsizetype i = 0; i < glyphs.size(); ++i) {
            const double gx = positions[i].x.toReal();
            const double gy = positions[i].y.toReal();
            if (i == runEnd && run + 1 < runs.size()) {
                closeArray();
                endRun(runs[run]);
                runEnd += runs[++run].glyphs;
                beginRun(runs[run]);
            }
            if (i == 0 || gy != y) {
                closeArray();
                content_ += "1 0 ";
                Number(content_, skew);
                content_ += "-1 ";
                Number(content_, gx);
                Number(content_, gy);
                content_ += "Tm ";
                x = gx;
                y = gy;
            } else if (std::abs(gx - x) > kLeeway) {
                // How far the layout moved this glyph from where the font's
                // own advance put it, in thousandths of the text size. The
                // layout rounds advances to 1/64 of its unit, so the two
                // drift apart by a hair per glyph: set right once it shows.
                if (inString)
                    content_ += "> ";
                if (!inArray)
                    content_ += '[';
                inArray = true;
                inString = false;
                Number(content_, -(gx - x) * 1000 / size, 2);
                x = gx;
            }
            if (!inArray)
                content_ += '[';
            if (!inString)
                content_ += '<';
            inArray = inString = true;
            font->writeCode(content_, glyphs[i]);
            x += font->advance(glyphs[i]) * perUnit;
        }
        closeArray();
        endRun(runs[run]);
        if (synthesized & QFontEngine::SynthesizedBold)
            content_ += "0 Tr ";
        content_ += "ET\n";
    }

private:
    struct FileFont {
        const FontProgram* program = nullptr;
        int index = 0;  // its name in the pages: /F<index>
        int object = 0; // its font dictionary
        // Each glyph shown, by number, and the text it copies as by the
        // ToUnicode map, both as long as the font has glyphs.
        std::vector<bool> shown;
        std::vector<QString> text;
        // A font of colour images is a Type 3 font of one-byte codes, given
        // to its glyphs as they are first shown: each glyph's (0: none
        // yet), and the glyph of each code from 1.
        std::vector<std::uint8_t> code;
        std::vector<std::uint32_t> glyphOfCode;
        // A font of outlines: the engine they come from, each glyph's.
        QFontEngine* engine = nullptr;
        // Filled by advance() as glyphs are first asked for, and read again by writeFont.
        std::map<std::uint32_t, GlyphOutline> outlines;

        bool bitmaps() const {
            return !program->outlined && program->font.outlines == Outlines::Bitmaps;
        }

        // The outline of `glyph` in a font of outlines, read once.
        const GlyphOutline& outline(std::uint32_t glyph) {
            auto it = outlines.find(glyph);
            if (it == outlines.end())
                it = outlines.emplace(glyph, OutlineOf(engine, glyph)).first;
            return it->second;
        }

        // The advance of `glyph` in the font's units.
        int advance(std::uint32_t glyph) {
            return program->outlined ? outline(glyph).advance : program->font.advance(glyph);
        }

        // The glyphs are the font's own; in a font of outlines, they fit
        // TrueType; in a font of images, there are codes left for those
        // that have none yet.
        bool canShow(const glyph_t* glyphs, qsizetype count) {
            std::size_t codes = glyphOfCode.size();
            for (qsizetype i = 0; i < count; ++i) {
                if (glyphs[i] >= shown.size() ||
                    (program->outlined && !FitsTrueType(outline(glyphs[i]))))
                    return false;
                if (bitmaps() && !code[glyphs[i]] && !shown[glyphs[i]])
                    ++codes;
            }
            return codes <= kType3Codes;
        }

        // Marks `glyph` as shown, with its code in a font of images.
        void show(glyph_t glyph) {
            if (bitmaps() && !code[glyph]) {
                glyphOfCode.push_back(glyph);
                code[glyph] = static_cast<std::uint8_t>(glyphOfCode.size());
            }
            shown[glyph] = true;
        }

        // The glyph as the pages show it, in hexadecimal.
        void writeCode(std::string& out, glyph_t glyph) const {
            if (bitmaps()) {
                static constexpr char kDigits[] = "0123456789ABCDEF";
                out += kDigits[code[glyph] >> 4];
                out += kDigits[code[glyph] & 0xF];
            } else {
                Hex4(out, glyph);
            }
        }
    };

    // Marks the glyphs of a run as carrying their own text, when they do.
    void beginRun(const TextRun& run) {
        if (run.marked)
            content_ += "/Span <</ActualText " + Text(run.text) + ">> BDC\n";
    }

    void endRun(const TextRun& run) {
        if (run.marked)
            content_ += "EMC\n";
    }

    // Hands out the next object number. The number is also the index in `offsets_`, so each one
    // reserved has to be written before the table of offsets is.
    int reserve() {
        offsets_.push_back(0);
        return static_cast<int>(offsets_.size()) - 1;
    }

    // Where the next byte goes in the file.
    qint64 offset() const { return flushed_ + out_.size(); }

    // Hands what was made so far to the sink, if the canvas has one (kept
    // otherwise: then it is the whole file). The buffer keeps its room for
    // the next pages.
    void flush() {
        if (!sink_ || out_.isEmpty())
            return;
        if (!failed_ && !sink_->write(out_))
            failed_ = true;
        flushed_ += out_.size();
        out_.resize(0);
    }

    void beginObject(int object) {
        offsets_[static_cast<std::size_t>(object)] = offset();
        out_ += QByteArray::number(object) + " 0 obj\n";
    }

    void writeObject(int object, const std::string& body) {
        beginObject(object);
        out_.append(body.data(), static_cast<qsizetype>(body.size()));
        out_ += "\nendobj\n";
    }

    // A stream object, deflated (kept as it is should zlib fail);
    // `dictionary` holds the entries besides its length and filter.
    void writeStream(int object, const std::string& data, const std::string& dictionary = {}) {
        const std::string packed = Deflate(data.data(), data.size());
        const bool deflated = !packed.empty();
        const std::string& body = deflated ? packed : data;
        beginObject(object);
        // The length is that of the bytes as stored, packed or not, and leaves out the line break
        // before "endstream".
        out_ += "<< /Length " + QByteArray::number(static_cast<qint64>(body.size()));
        if (deflated)
            out_ += " /Filter /FlateDecode";
        // Appended directly after the filter or length, so the callers' text begins with a blank.
        out_.append(dictionary.data(), static_cast<qsizetype>(dictionary.size()));
        out_ += " >>\nstream\n";
        out_.append(body.data(), static_cast<qsizetype>(body.size()));
        out_ += "\nendstream\nendobj\n";
    }

    bool painted() const { return brush_.style() != Qt::NoBrush || pen_.style() != Qt::NoPen; }

    // The outer drawing state, closed by finishPage. Six decimals because an error in a scale
    // grows with the coordinate: 0.005 off at 10000 units would be 50 points.
    void startPage() {
        content_.clear();
        content_ += "q ";
        for (const qreal v : {pageMatrix_.m11(), pageMatrix_.m12(), pageMatrix_.m21(),
                              pageMatrix_.m22(), pageMatrix_.dx(), pageMatrix_.dy()})
            Number(content_, v, 6);
        content_ += "cm\n";
        segment_ = false;
    }

    void finishPage() {
        closeSegment();
        content_ += "Q\n";
        const int stream = reserve();
        writeStream(stream, content_);
        const int page = reserve();
        std::string dictionary = "<< /Type /Page /Parent " + std::to_string(pagesObject_) +
                                 " 0 R /Contents " + std::to_string(stream) + " 0 R /Resources " +
                                 std::to_string(resources_) + " 0 R /MediaBox [0 0 " +
                                 std::to_string(full_.width()) + ' ' +
                                 std::to_string(full_.height()) + "] >>";
        writeObject(page, dictionary);
        pages_.push_back(page);
        // Pages go to the sink in pieces of some size: one write a page
        // would be thousands of system calls for a class's file.
        if (out_.size() >= kFlushBytes)
            flush();
    }

    // The drawing state a run of drawing needs, opened at its first drawing:
    // the clip, then the painter's transform.
    void openSegment() {
        if (segment_)
            return;
        content_ += "q\n";
        if (clipOn_) {
            if (clip_.isEmpty())
                content_ += "0 0 0 0 re W n\n";
            else {
                writePath(clip_);
                content_ += clip_.fillRule() == Qt::OddEvenFill ? "W* n\n" : "W n\n";
            }
        }
        if (!transform_.isIdentity()) {
            for (const qreal v : {transform_.m11(), transform_.m12(), transform_.m21(),
                                  transform_.m22(), transform_.dx(), transform_.dy()})
                Number(content_, v, 6);
            content_ += "cm\n";
        }
        segment_ = true;
        fill_.reset();
        stroke_.reset();
        lineWidth_ = -1;
        cap_ = join_ = -1;
        dash_ = kSolid; // each drawing state starts solid
    }

    void closeSegment() {
        if (segment_)
            content_ += "Q\n";
        segment_ = false;
    }

    void updateClip(const QPainterPath& path, Qt::ClipOperation operation) {
        // Within a drawing state PDF can only narrow a clip. Closing the segment drops the old
        // clip, so the new one can also be wider.
        closeSegment();
        if (operation == Qt::NoClip) {
            clipOn_ = false;
            clip_ = QPainterPath();
            return;
        }
        // Mapped with the transform in force now, so that later transforms leave the clip where it
        // was set.
        const QPainterPath device = transform_.map(path);
        // Intersects only with a clip that is switched on; otherwise the new path becomes the
        // whole clip.
        clip_ = operation == Qt::IntersectClip && clipOn_ ? clip_.intersected(device) : device;
        clipOn_ = true;
    }

    void writePath(const QPainterPath& path) {
        for (int i = 0; i < path.elementCount(); ++i) {
            const QPainterPath::Element e = path.elementAt(i);
            switch (e.type) {
            case QPainterPath::MoveToElement:
                Number(content_, e.x);
                Number(content_, e.y);
                content_ += "m ";
                break;
            case QPainterPath::LineToElement:
                Number(content_, e.x);
                Number(content_, e.y);
                content_ += "l ";
                break;
            case QPainterPath::CurveToElement:
                // PDF's curve operator takes the same three points as Qt's cubic curve, so they
                // are copied as they are and the two data elements passed over.
                if (i + 2 < path.elementCount()) {
                    for (int k = 0; k < 3; ++k) {
                        const QPainterPath::Element c = path.elementAt(i + k);
                        Number(content_, c.x);
                        Number(content_, c.y);
                    }
                    content_ += "c ";
                    i += 2;
                }
                break;
            case QPainterPath::CurveToDataElement:
                break;
            }
        }
        content_ += '\n';
    }

    // Four decimals keep all 256 levels of a channel apart, as they lie about 0.0039 from each
    // other.
    static std::string Color(const QColor& color, const char* op) {
        std::string s;
        const QColor rgb = color.toRgb();
        Number(s, rgb.redF(), 4);
        Number(s, rgb.greenF(), 4);
        Number(s, rgb.blueF(), 4);
        return s + op + '\n';
    }

    // The colour of filling (`op` "rg") or stroking ("RG"), written when it
    // changes within the drawing state.
    void setColor(const QColor& color, const char* op, std::optional<QRgb>& current) {
        const QRgb rgb = color.rgb();
        // An unset colour equals none, so the first drawing of a segment writes its colour, black
        // included.
        if (current == rgb)
            return;
        content_ += Color(color, op);
        current = rgb;
    }

    void setFill(const QColor& color) { setColor(color, "rg", fill_); }

    void setStroke(const QColor& color, qreal width) {
        setColor(color, "RG", stroke_);
        if (width != lineWidth_) {
            Number(content_, width, 4);
            content_ += "w\n";
            lineWidth_ = width;
        }
    }

    // The pen's colour, width, ends and joins.
    void setStroke() {
        qreal width = pen_.widthF();
        if (pen_.isCosmetic() && width > 0) {
            // So many device pixels whatever the transform; a width of
            // none is the thinnest line the printer draws, as PDF has it.
            const qreal scale = std::sqrt(std::abs(transform_.determinant()));
            width /= scale > 0 ? scale : 1;
        }
        setStroke(pen_.brush().color(), width);
        const int cap = pen_.capStyle() == Qt::RoundCap    ? 1
                        : pen_.capStyle() == Qt::SquareCap ? 2
                                                           : 0;
        const int join = pen_.joinStyle() == Qt::RoundJoin   ? 1
                         : pen_.joinStyle() == Qt::BevelJoin ? 2
                                                             : 0;
        if (cap != cap_) {
            content_ += std::to_string(cap) + " J\n";
            cap_ = cap;
        }
        if (join != join_) {
            content_ += std::to_string(join) + " j\n";
            join_ = join;
        }
        std::string dash = Dashes(pen_);
        if (dash != dash_) {
            content_ += dash;
            dash_ = std::move(dash);
        }
    }

    // The pen's dashes as Qt's writer gives them: its pattern and offset in
    // widths of the pen (of one unit for the thinnest), none for a solid
    // line.
    static std::string Dashes(const QPen& pen) {
        if (pen.style() == Qt::SolidLine)
            return std::string(kSolid);
        const qreal width = pen.widthF() < 0.001 ? 1 : pen.widthF();
        std::string dash = "[";
        for (const qreal d : pen.dashPattern())
            Number(dash, std::max(d * width, 0.0001), 4);
        dash += "] ";
        Number(dash, pen.dashOffset() * width, 4);
        return dash + "d\n";
    }

    // Fills and strokes the path just written, as the brush and pen say.
    void paint(bool closed, Qt::FillRule rule) {
        const bool fill = closed && brush_.style() != Qt::NoBrush;
        const bool stroke = pen_.style() != Qt::NoPen;
        if (fill)
            setFill(brush_.color());
        if (stroke)
            setStroke();
        // The starred operators fill by the odd-even rule, the plain ones by winding; the rule
        // makes no difference to a stroke. With neither fill nor stroke, "n" drops the path, so
        // that it does not become part of the next one.
        const bool oddEven = rule == Qt::OddEvenFill;
        if (fill && stroke)
            content_ += oddEven ? "B*\n" : "B\n";
        else if (fill)
            content_ += oddEven ? "f*\n" : "f\n";
        else if (stroke)
            content_ += "S\n";
        else
            content_ += "n\n";
    }

    FileFont* fontOf(QFontEngine* engine) {
        if (const auto it = byEngine_.find(engine); it != byEngine_.end())
            return it->second;
        FileFont* font = nullptr;
        if (const FontProgram* program = ProgramOf(engine, programs_)) {
            auto [it, added] = fonts_.try_emplace(program);
            font = &it->second;
            if (added) {
                font->program = program;
                const auto glyphs = static_cast<std::size_t>(program->font.numGlyphs);
                font->shown.resize(glyphs);
                font->text.resize(glyphs);
                if (font->bitmaps())
                    font->code.resize(glyphs);
                if (program->outlined)
                    font->engine = engine;
                font->index = static_cast<int>(fonts_.size());
                font->object = reserve();
                fontOrder_.push_back(font);
            }
        }
        byEngine_[engine] = font;
        return font;
    }

    // The image as an object of its own, its transparency as a soft mask.
    int writeImageObject(const QImage& image) {
        const bool alpha = image.hasAlphaChannel();
        const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
        std::string pixels;
        pixels.reserve(static_cast<std::size_t>(rgb.width() * rgb.height() * 3));
        for (int y = 0; y < rgb.height(); ++y)
            pixels.append(reinterpret_cast<const char*>(rgb.constScanLine(y)),
                          static_cast<std::size_t>(rgb.width() * 3));
        std::string dictionary = " /Type /XObject /Subtype /Image /Width " +
                                 std::to_string(rgb.width()) + " /Height " +
                                 std::to_string(rgb.height()) + " /BitsPerComponent 8";
        if (alpha) {
            const QImage mask = image.convertToFormat(QImage::Format_Alpha8);
            std::string values;
            for (int y = 0; y < mask.height(); ++y)
                values.append(reinterpret_cast<const char*>(mask.constScanLine(y)),
                              static_cast<std::size_t>(mask.width()));
            const int smask = reserve();
            writeStream(smask, values,
                        " /Type /XObject /Subtype /Image /Width " + std::to_string(mask.width()) +
                            " /Height " + std::to_string(mask.height()) +
                            " /BitsPerComponent 8 /ColorSpace /DeviceGray");
            dictionary += " /SMask " + std::to_string(smask) + " 0 R";
        }
        const int object = reserve();
        writeStream(object, pixels, dictionary + " /ColorSpace /DeviceRGB");
        return object;
    }

    // An image of the pages: its name among their resources, /Im<n>.
    int writeImage(const QImage& image) {
        images_.push_back(writeImageObject(image));
        return static_cast<int>(images_.size());
    }

    // The subset's name: six capitals of its own, then the font's.
    static std::string SubsetName(const FileFont& font, const std::vector<std::uint32_t>& glyphs) {
        std::uint32_t hash = 2166136261u;
        for (const std::uint32_t g : glyphs)
            hash = (hash ^ g) * 16777619u;
        std::string name;
        for (int k = 0; k < 6; ++k, hash /= 26)
            name += static_cast<char>('A' + hash % 26);
        return name + '+' + font.program->name;
    }

    // The map from the codes of the pages to the text each glyph copies
    // as, the codes of `width` bytes.
    std::string toUnicode(const FileFont& font, int width) const {
        const std::string space = width == 1 ? "<00> <FF>" : "<0000> <FFFF>";
        std::string cmap =
            "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
            "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
            "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
            "1 begincodespacerange\n" +
            space + "\nendcodespacerange\n";
        std::vector<std::pair<std::uint32_t, const QString*>> known;
        for (std::size_t glyph = 0; glyph < font.shown.size(); ++glyph) {
            if (font.shown[glyph] && !font.text[glyph].isEmpty() && glyph <= 0xFFFF)
                known.emplace_back(static_cast<std::uint32_t>(glyph), &font.text[glyph]);
        }
        for (std::size_t i = 0; i < known.size(); i += 100) {
            const std::size_t n = std::min<std::size_t>(100, known.size() - i);
            cmap += std::to_string(n) + " beginbfchar\n";
            for (std::size_t k = i; k < i + n; ++k) {
                cmap += '<';
                font.writeCode(cmap, known[k].first);
                cmap += "> <";
                for (const QChar c : *known[k].second)
                    Hex4(cmap, c.unicode());
                cmap += ">\n";
            }
            cmap += "endbfchar\n";
        }
        return cmap + "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    }

    // The font's objects; false, with nothing written, when its program
    // cannot be made (a font the subsetter cannot read).
    bool writeFont(FileFont& font) {
        if (font.bitmaps())
            return writeImageFont(font);
        std::vector<std::uint32_t> glyphs;
        for (std::size_t g = 0; g < font.shown.size(); ++g) {
            if (font.shown[g])
                glyphs.push_back(static_cast<std::uint32_t>(g));
        }
        std::optional<FontFile> made;
        if (font.program->outlined) {
            std::vector<GlyphOutline> outlines;
            for (const std::uint32_t g : glyphs)
                outlines.push_back(font.outline(g));
            const QFontEngine::Properties p = font.engine->properties();
            made = FontFromOutlines(font.program->font.unitsPerEm, p.ascent.toInt(),
                                    -p.descent.toInt(), outlines);
            if (!made)
                return false;
        }
        const FontFile& program = made ? *made : font.program->font;
        const std::optional<std::string> subset = SubsetFont(program, glyphs);
        if (!subset)
            return false;
        const bool cff = program.outlines == Outlines::Cff;
        cff_ = cff_ || cff;
        const std::string name = SubsetName(font, glyphs);

        const int descendant = reserve(), descriptor = reserve(), file = reserve(),
                  unicode = reserve();
        writeObject(font.object, "<< /Type /Font /Subtype /Type0 /BaseFont /" + name +
                                     " /Encoding /Identity-H /DescendantFonts [" +
                                     std::to_string(descendant) + " 0 R] /ToUnicode " +
                                     std::to_string(unicode) + " 0 R >>");
        const double perMille = 1000.0 / program.unitsPerEm;
        std::string widths = "[";
        for (std::size_t i = 0; i < glyphs.size();) {
            std::size_t j = i;
            widths += std::to_string(glyphs[i]) + " [";
            do {
                Number(widths, program.advance(glyphs[j]) * perMille, 3);
                ++j;
            } while (j < glyphs.size() && glyphs[j] == glyphs[j - 1] + 1);
            widths += "] ";
            i = j;
        }
        widths += ']';
        // CFF outlines are read by CID, which is the glyph's number in a
        // font of named glyphs; TrueType ones need the map said.
        writeObject(descendant,
                    "<< /Type /Font /Subtype " +
                        std::string(cff ? "/CIDFontType0" : "/CIDFontType2") + " /BaseFont /" +
                        name +
                        " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 "
                        ">> /FontDescriptor " +
                        std::to_string(descriptor) + " 0 R" +
                        (cff ? "" : " /CIDToGIDMap /Identity") + " /W " + widths + " >>");
        std::string box;
        for (const int v : {program.xMin, program.yMin, program.xMax, program.yMax})
            Number(box, v * perMille);
        std::string metrics = "/ItalicAngle ";
        Number(metrics, program.italicAngle);
        metrics += "/Ascent ";
        Number(metrics, program.ascent * perMille);
        metrics += "/Descent ";
        Number(metrics, program.descent * perMille);
        metrics += "/CapHeight ";
        Number(metrics, program.capHeight * perMille);
        writeObject(descriptor, "<< /Type /FontDescriptor /FontName /" + name +
                                    " /Flags 4 /FontBBox [" + box + "] " + metrics + "/StemV 80 " +
                                    (cff ? "/FontFile3 " : "/FontFile2 ") + std::to_string(file) +
                                    " 0 R >>");
        writeStream(file, *subset,
                    cff ? std::string(" /Subtype /OpenType")
                        : " /Length1 " + std::to_string(subset->size()));
        writeStream(unicode, toUnicode(font, 2));
        return true;
    }

    // A font of colour images as a Type 3 font: each glyph a picture, drawn
    // at its place and size, and copying as its text through the font's
    // ToUnicode map like any other. False when the font cannot be found
    // any more.
    bool writeImageFont(FileFont& font) {
        QFont family(font.program->family);
        family.setPixelSize(kBitmapPixels);
        const QRawFont raw = QRawFont::fromFont(family);
        if (!raw.isValid() || raw.familyName() != font.program->family)
            return false;
        const FontFile& program = font.program->font;
        const double perMille = 1000.0 / program.unitsPerEm;
        const double perPixel = 1000.0 / kBitmapPixels;
        std::string procs, differences, widths, images;
        QRectF box; // of all the pictures, in the glyphs' space
        for (std::size_t c = 0; c < font.glyphOfCode.size(); ++c) {
            const std::uint32_t glyph = font.glyphOfCode[c];
            const std::string code = std::to_string(c + 1);
            std::string proc;
            Number(proc, program.advance(glyph) * perMille, 3);
            proc += "0 d0\n";
            const GlyphPicture picture = PictureOf(raw, glyph);
            if (!picture.image.isNull()) {
                const QRectF place(picture.origin.x() * perPixel,
                                   -(picture.origin.y() + picture.image.height()) * perPixel,
                                   picture.image.width() * perPixel,
                                   picture.image.height() * perPixel);
                box = box.isNull() ? place : box.united(place);
                const int image = writeImageObject(picture.image);
                images += " /G" + code + ' ' + std::to_string(image) + " 0 R";
                proc += "q ";
                Number(proc, place.width());
                proc += "0 0 ";
                Number(proc, place.height());
                Number(proc, place.x());
                Number(proc, place.y());
                proc += "cm /G" + code + " Do Q\n";
            }
            const int object = reserve();
            writeStream(object, proc);
            procs += " /g" + code + ' ' + std::to_string(object) + " 0 R";
            differences += " /g" + code;
            Number(widths, program.advance(glyph) * perMille, 3);
        }
        // Readers that place text (poppler's) guess the size of a Type 3
        // font's glyphs from the width of its m, against 0.6 of the text
        // size, or from the first glyph's: an m of that width, never
        // shown, keeps the pictures' text the size of the text around.
        const std::string m = std::to_string(font.glyphOfCode.size() + 1);
        const int mProc = reserve();
        writeStream(mProc, "600 0 d0\n");
        procs += " /m " + std::to_string(mProc) + " 0 R";
        differences += " /m";
        widths += "600 ";
        std::string bounds;
        for (const qreal v : {box.left(), box.top(), box.right(), box.bottom()})
            Number(bounds, v);
        const int unicode = reserve();
        writeObject(font.object, "<< /Type /Font /Subtype /Type3 /Name /" +
                                     SubsetName(font, font.glyphOfCode) + " /FontBBox [" + bounds +
                                     "] /FontMatrix [0.001 0 0 0.001 0 0] /CharProcs <<" + procs +
                                     " >> /Encoding << /Type /Encoding /Differences [1" +
                                     differences + "] >> /FirstChar 1 /LastChar " + m +
                                     " /Widths [" + widths + "] /Resources << /XObject <<" +
                                     images + " >> >> /ToUnicode " + std::to_string(unicode) +
                                     " 0 R >>");
        writeStream(unicode, toUnicode(font, 1));
        return true;
    }

    // A text string: UTF-16 big-endian with its mark, in hexadecimal, so
    // that no byte of it (a line end, a parenthesis, a backslash) can be
    // read as anything but itself.
    static std::string Text(const QString& text) {
        std::string s = "<FEFF";
        s.reserve(5 + 4 * static_cast<std::size_t>(text.size()) + 1);
        for (const QChar c : text)
            Hex4(s, c.unicode());
        return s + '>';
    }

    // The fonts, resources, page tree, information, catalogue and cross
    // references; false when a font could not be written.
    bool writeTail() {
        for (FileFont* font : fontOrder_) {
            if (!writeFont(*font))
                return false;
        }
        std::string resources = "<< /ProcSet [/PDF /Text /ImageB /ImageC] /Font <<";
        for (const FileFont* font : fontOrder_)
            resources +=
                " /F" + std::to_string(font->index) + ' ' + std::to_string(font->object) + " 0 R";
        resources += " >> /XObject <<";
        for (std::size_t i = 0; i < images_.size(); ++i)
            resources += " /Im" + std::to_string(i + 1) + ' ' + std::to_string(images_[i]) + " 0 R";
        resources += " >> >>";
        writeObject(resources_, resources);
        std::string kids;
        for (const int page : pages_)
            kids += std::to_string(page) + " 0 R ";
        writeObject(pagesObject_, "<< /Type /Pages /Kids [" + kids + "] /Count " +
                                      std::to_string(pages_.size()) + " >>");
        const QByteArray date =
            QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddhhmmss")).toLatin1();
        writeObject(info_, "<< /Title " + Text(title_) + " /Creator " + Text(creator_) +
                               " /Producer " + Text(QStringLiteral("Vexalor")) +
                               " /CreationDate (D:" + date.toStdString() + "Z) >>");
        // An OpenType font program in a file is PDF 1.6's; the header,
        // written first, says 1.4, which the catalogue may raise.
        writeObject(catalog_, "<< /Type /Catalog /Pages " + std::to_string(pagesObject_) + " 0 R" +
                                  (cff_ ? " /Version /1.6" : "") + " >>");
        const qint64 xref = offset();
        out_ += "xref\n0 " + QByteArray::number(static_cast<qint64>(offsets_.size())) +
                "\n0000000000 65535 f \n";
        char line[24];
        for (std::size_t i = 1; i < offsets_.size(); ++i) {
            std::snprintf(line, sizeof line, "%010lld 00000 n \n",
                          static_cast<long long>(offsets_[i]));
            out_ += line;
        }
        out_ += "trailer\n<< /Size " + QByteArray::number(static_cast<qint64>(offsets_.size())) +
                " /Root " + QByteArray::number(catalog_) + " 0 R /Info " +
                QByteArray::number(info_) + " 0 R >>\nstartxref\n" +
                QByteArray::number(static_cast<qint64>(xref)) + "\n%%EOF\n";
        return true;
    }

    const QPageLayout layout_;
    const int resolution_;
    const QString title_;
    const QString creator_;
    // In pixels at the canvas's resolution, while `full_`, the whole sheet, is in points.
    QRect paintRect_;
    QRect full_;
    QTransform pageMatrix_;

    ByteSink* const sink_; // null: the file is kept in out_
    QByteArray out_;       // what the sink has not had yet
    qint64 flushed_ = 0;   // what it had
    // The sink refused a write, or a font could not be written: there is
    // no file.
    bool failed_ = false;
    std::vector<qint64> offsets_{0};
    int info_ = 0, catalog_ = 0, pagesObject_ = 0, resources_ = 0;
    std::vector<int> pages_;
    std::vector<int> images_;
    bool cff_ = false; // a font of CFF outlines is embedded
    bool finished_ = false;

    std::string content_;
    bool segment_ = false;
    QTransform transform_;
    bool clipOn_ = false;
    QPainterPath clip_;
    QPen pen_;
    QBrush brush_;
    std::optional<QRgb> fill_, stroke_; // within the drawing state
    qreal lineWidth_ = -1;
    int cap_ = -1, join_ = -1;
    std::string dash_{kSolid};

    Programs programs_; // of the fonts of no file
    std::unordered_map<const FontProgram*, FileFont> fonts_;
    // The order of first use, so that fonts are written in the order of their numbers and not in
    // that of the hash map.
    std::vector<FileFont*> fontOrder_;
    std::unordered_map<QFontEngine*, FileFont*> byEngine_;
};

PdfCanvas::PdfCanvas(const QPageLayout& layout, int resolution, const QString& title,
                     const QString& creator, ByteSink* sink)
    : engine_(std::make_unique<PdfEngine>(layout, resolution, title, creator, sink)) {}

// Stands here, where PdfEngine is a complete type, since destroying the engine needs its
// definition.
PdfCanvas::~PdfCanvas() = default;

// The canvas keeps ownership: the engine lives as long as the canvas, so a painter has to end
// before the canvas goes.
QPaintEngine* PdfCanvas::paintEngine() const {
    return engine_.get();
}

// Works only while a painter is active on the canvas. The first page needs no call, as beginning
// the painter opens it.
bool PdfCanvas::newPage() {
    return engine_->newPage();
}

QByteArray PdfCanvas::bytes() const {
    return engine_->bytes();
}

int PdfCanvas::metric(PaintDeviceMetric metric) const {
    return engine_->metric(metric);
}

} // namespace vx
