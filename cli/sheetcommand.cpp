#include "cli/commands.h"

namespace vx::cli {

int RunSheet(const QStringList&, int&, char**) {
    Complain(QStringLiteral("sheet: not available yet"));
    return kExitUsage;
}

} // namespace vx::cli
