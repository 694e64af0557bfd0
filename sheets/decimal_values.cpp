#include "sheets/decimal_values.h"

namespace vx {

double DecimalValue(const DecimalCategory& category, int r) {
    // Powers of ten up to 10^22 are exact doubles, so one rounding happens:
    // that of the product or of the quotient.
    double scale = 1;
    for (int i = 0; i < (category.power < 0 ? -category.power : category.power); ++i)
        scale *= 10;
    if (category.power < 0)
        return r / scale;
    return r * scale;
}

} // namespace vx
