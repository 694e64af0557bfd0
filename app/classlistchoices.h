// What the test dialog shows of a class list beside its box: the choices it
// is read with (the order of the names, the code of a file) and a preview
// of the names that will be printed, namesakes told apart.
#pragma once

#include "sheets/classlist.h"

#include <QString>

#include <string>
#include <vector>

class QComboBox;
class QWidget;

namespace vx {

// Boxes of the choices, labelled in French, in the order of their tables.
QComboBox* NameOrderBox(QWidget* parent);
QComboBox* ListEncodingBox(QWidget* parent);

NameOrder NameOrderOf(const QComboBox& box);
ListEncoding ListEncodingOf(const QComboBox& box);
void SelectNameOrder(QComboBox& box, NameOrder order);
void SelectListEncoding(QComboBox& box, ListEncoding encoding);

// The first names as they will be printed, "Sur les sujets : BENALI Adam,
// BOUCHARD Inès, CHEN Li, DIALLO Awa…", then, on a line of their own, the
// pupils told apart from a namesake: "2 homonymes distingués : MARTIN Léa
// (1), MARTIN Léa (2)". Empty for a list without names.
QString ClassListPreview(const std::vector<std::string>& names,
                         const std::vector<std::string>& toldApart);

} // namespace vx
