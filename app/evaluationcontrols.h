// The controls every part of the graded-test dialog builds alike: named after
// the keys the settings file keeps the composition under, buttons that Enter
// in a field never presses, labels that show their text as it is.
#pragma once

#include "sheets/sheet.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QString;
class QWidget;

namespace vx {

QPushButton* DialogButton(const QString& text, const char* name, QWidget* parent);
QLineEdit* NamedLineEdit(const char* name, const QString& placeholder, QWidget* parent);
QLabel* PlainLabel(const char* name, QWidget* parent);
// The exercise kinds by their caption, `kind` chosen; the kind is each
// item's data.
QComboBox* KindBox(Kind kind, const char* name);
// The levels with the class they fit, `level` chosen; the level is each
// item's data.
QComboBox* LevelBox(int level, const char* name);

} // namespace vx
