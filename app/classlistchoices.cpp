/*
 * Fills two combo boxes from the tables of name orders and list encodings, converts between a
 * box's selection and the table's value, and words the preview of a class list. Items are added in
 * table order, and ValueOf and Select rely on it: an item's index in the box is its index in the
 * table. Sorting a box or inserting items into it afterwards would break that link.
 */
#include "app/classlistchoices.h"

#include "output/utf8.h"

#include <QComboBox>
#include <QStringList>

namespace vx {

namespace {

// How many names the preview shows before "…".
constexpr std::size_t kPreviewNames = 4;

// A box of a table's choices, each item's data its command-line spelling.
template <typename Names>
QComboBox* ChoiceBox(QWidget* parent, const Names& names, const char* objectName) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QLatin1String(objectName));
    for (const auto& name : names)
        box->addItem(FromUtf8(name.label), FromUtf8(name.option));
    return box;
}

// No selection, index -1, counts as the first entry, and an index past the end as the last. The
// table must hold at least one entry, or names.size() - 1 would wrap around.
template <typename Names> auto ValueOf(const QComboBox& box, const Names& names) {
    const auto index = static_cast<std::size_t>(std::max(0, box.currentIndex()));
    return names[std::min(index, names.size() - 1)].value();
}

// A value the table lacks leaves the selection as it was.
template <typename Names, typename Value>
void Select(QComboBox& box, const Names& names, Value value) {
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i].value() == value)
            box.setCurrentIndex(static_cast<int>(i));
    }
}

// The ellipsis appears only when names were left out: with most = 4, five names show four and "…",
// while four names show no ellipsis.
QString Listed(const std::vector<std::string>& names, std::size_t most) {
    QStringList shown;
    for (std::size_t i = 0; i < names.size() && i < most; ++i)
        shown << FromUtf8(names[i]);
    return shown.join(QStringLiteral(", ")) +
           (names.size() > most ? QStringLiteral("…") : QString());
}

} // namespace

QComboBox* NameOrderBox(QWidget* parent) {
    QComboBox* box = ChoiceBox(parent, NameOrderNames(), "cbOrdreNoms");
    box->setToolTip(QStringLiteral("L'ordre du nom et du prénom quand la liste les donne en "
                                   "colonnes séparées (un tableau exporté de Pronote ou d'un "
                                   "tableur)"));
    return box;
}

QComboBox* ListEncodingBox(QWidget* parent) {
    QComboBox* box = ChoiceBox(parent, ListEncodingNames(), "cbCodageListe");
    box->setToolTip(QStringLiteral("Le codage du fichier ouvert : reconnu automatiquement "
                                   "(UTF-8 ou Windows-1252, celui des logiciels de vie scolaire "
                                   "sous Windows), ou imposé"));
    return box;
}

NameOrder NameOrderOf(const QComboBox& box) {
    return ValueOf(box, NameOrderNames());
}

ListEncoding ListEncodingOf(const QComboBox& box) {
    return ValueOf(box, ListEncodingNames());
}

void SelectNameOrder(QComboBox& box, NameOrder order) {
    Select(box, NameOrderNames(), order);
}

void SelectListEncoding(QComboBox& box, ListEncoding encoding) {
    Select(box, ListEncodingNames(), encoding);
}

QString ClassListPreview(const std::vector<std::string>& names,
                         const std::vector<std::string>& toldApart) {
    if (names.empty())
        return {};
    QString preview = QStringLiteral("Sur les sujets : ") + Listed(names, kPreviewNames);
    if (!toldApart.empty()) {
        // The limit passed is the list's own size, so the namesakes are all named, with no
        // ellipsis.
        preview += QStringLiteral("\n%1 homonymes distingués : %2")
                       .arg(toldApart.size())
                       .arg(Listed(toldApart, toldApart.size()));
    }
    return preview;
}

} // namespace vx
