// Preview pages: the first printed pages of a pane's document, each written as
// an SVG vector picture named by the pattern "%s%d.svg" (prefix, page index).
#pragma once

#include "output/pages.h"

#include <QString>

class QTextDocument;

namespace vx {

// The preview shows at most this many pages.
inline constexpr int kPreviewPages = 2;

// The file of page `index`: prefix + index + ".svg".
QString SvgPageName(const QString& prefix, int index);

// Writes at most two page files for the document laid out over `area`:
// prefix + "0.svg" and prefix + "1.svg". An empty document writes none.
void RichEditToSvg(const QTextDocument& document, const QString& prefix, PageArea area);

// The same on an already laid-out document. Stops at the first page file that
// cannot be written; returns the number of pages written.
int RenderSvgPages(const PagedDocument& pages, const QString& prefix);

// Writes page `index` into `fileName`, a picture whose frame is the page area
// (in hundredths of a millimetre). False when the file cannot be written.
bool RenderSvgPage(const PagedDocument& pages, const QString& fileName, int index);

} // namespace vx
