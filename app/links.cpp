/*
 * Builds each of the three links on demand by putting a fixed address into a pattern that holds
 * the path and query.
 */
#include "app/links.h"

namespace vx {

namespace {
// Hosts under the reserved ".example" domain until real ones are chosen.
constexpr char kAuthorMail[] = "auteur@vexalor.example";
// No slash at the end: the patterns below put one right after %1, and another here would double
// it.
constexpr char kProgramSite[] = "https://www.vexalor.example";
constexpr char kPublisherSite[] = "https://www.kestravel.example";
} // namespace

QUrl ContactMailUrl() {
    return QUrl(QStringLiteral("mailto:%1?subject=Vexalor_1.2").arg(QLatin1String(kAuthorMail)));
}

QUrl UpdatePageUrl() {
    return QUrl(QStringLiteral("%1/?vientde=Vexalor_1.2").arg(QLatin1String(kProgramSite)));
}

QUrl PublisherPageUrl() {
    return QUrl(QStringLiteral("%1/fr/catalogue/lycee-professionnel-gen/cap/mathematiques.html"
                               "?origine=tovrek")
                    .arg(QLatin1String(kPublisherSite)));
}

} // namespace vx
