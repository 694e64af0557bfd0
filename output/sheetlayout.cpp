#include "output/sheetlayout.h"

#include <QTextDocument>

namespace vx {

void LayOutSheet(QTextDocument* document, const SheetStyle& style) {
    (void)document;
    (void)style;
}

} // namespace vx
