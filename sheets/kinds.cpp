#include "sheets/kinds.h"

#include "sheets/fair.h"
#include "sheets/rows.h"

#include <array>
#include <stdexcept>

namespace vx {

namespace {

// Elementary powers are written a size larger; the two powers-of-ten kinds
// end their header with an empty line instead of a line break. The rules of
// calculation, added later, close the title without the older kinds' blank.
constexpr std::string_view kTitleCloseWithBlank = " </u></b><br><br>";
constexpr std::string_view kTitleClose = "</u></b><br><br>";
constexpr std::string_view kPowersOfTenStart = "<br><br><ce=noir><arial><te=18>";

constexpr std::array<KindInfo, 7> kKinds = {{
    {Kind::Puiss1,
     "P1_",
     "puiss1",
     "Puiss 1",
     "elementary powers",
     {kTitleCloseWithBlank, "<br><ce=noir><te=20><arial><br>"},
     {},
     DrawPuiss1Row,
     4,
     DrawFairPuiss1Rows,
     Puiss1FairLevel,
     "Calculer"},
    {Kind::Puiss2,
     "P2_",
     "puiss2",
     "Puiss 2",
     "products of powers",
     {kTitleCloseWithBlank, "<br><ce=noir><te=18><arial><br>"},
     {},
     DrawPuiss2Row,
     2,
     DrawFairPuiss2Rows,
     Puiss2FairLevel,
     "Calculer",
     // A product with its value takes more than half the line.
     {1, 1, 1}},
    // After the products of powers, whose rules it practises.
    {Kind::Regles,
     "R_",
     "regles",
     "Règles",
     "rules of calculation: one power",
     {kTitleClose, "<br><ce=noir><te=18><arial><br>"},
     "Écrire sous la forme d'une seule puissance",
     DrawReglesRow,
     3,
     DrawFairReglesRows,
     ReglesFairLevel,
     "Écrire sous la forme d'une seule puissance",
     // A chain of rules with its answer ("(10⁻⁴ × 10⁻⁴)/(10⁻³)⁻² = 10⁻¹⁴")
     // takes more than a third of the line; its question alone fits.
     {2, 2, 2}},
    {Kind::Decomp,
     "Decomp_",
     "decomp",
     "Décomposition",
     "prime factor decomposition",
     {kTitleCloseWithBlank, "<br><ce=noir><te=18><arial><br>"},
     {},
     DrawDecompRow,
     2,
     DrawFairDecompRows,
     DecompFairLevel,
     "Décomposer en produit de facteurs premiers"},
    {Kind::P10Nb,
     "P10_NB_",
     "p10nb",
     "Puiss10 -> Nb",
     "powers of ten to decimal numbers",
     {kTitleClose, kPowersOfTenStart},
     {},
     DrawP10NbRow,
     2,
     DrawFairP10NbRows,
     P10NbFairLevel,
     "Donner l'écriture décimale",
     // A value of four significant digits far from the unit with its
     // scientific form ("−8,641 × 10¹⁴ = −864 100 000 000 000").
     {0, 0, 1}},
    {Kind::NbP10,
     "NB_P10_",
     "nbp10",
     "Nb -> Puiss10",
     "decimal numbers to powers of ten",
     {kTitleClose, kPowersOfTenStart},
     {},
     DrawNbP10Row,
     2,
     DrawFairNbP10Rows,
     NbP10FairLevel,
     "Donner l'écriture scientifique",
     {0, 0, 1}},
    {Kind::Table,
     "TNP_",
     "table",
     "Table ",
     "table of primes, no correction",
     {},
     {},
     nullptr,
     0,
     nullptr,
     nullptr,
     {}},
}};

} // namespace

std::span<const KindInfo> Kinds() {
    return kKinds;
}

int LargeAnswerItems(const KindInfo& info, int level) {
    return level >= kLevelEasy && level <= kLevelDeep
               ? info.largeAnswerItems[static_cast<std::size_t>(level - kLevelEasy)]
               : 0;
}

const KindInfo& InfoOf(Kind kind) {
    for (const KindInfo& info : kKinds) {
        if (info.kind == kind)
            return info;
    }
    throw std::invalid_argument("unknown sheet kind");
}

} // namespace vx
