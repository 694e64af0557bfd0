/*
 * Builds the small controls shared by the parts of the graded-test dialog, each with its object
 * name set so that it can be found by it. The names go through QLatin1String and should stay plain
 * ASCII.
 */
#include "app/evaluationcontrols.h"

#include "app/composertexts.h"
#include "output/utf8.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace vx {

QPushButton* DialogButton(const QString& text, const char* name, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    // Enter in a field never writes files nor closes the dialog.
    b->setAutoDefault(false);
    return b;
}

QLineEdit* NamedLineEdit(const char* name, const QString& placeholder, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setPlaceholderText(placeholder);
    return e;
}

QLabel* PlainLabel(const char* name, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    // By default a QLabel guesses whether its text is rich; plain text keeps a "<" in it as typed.
    l->setTextFormat(Qt::PlainText);
    return l;
}

// The box has no parent, so the caller must place it in a widget or layout that takes it over. A
// kind that is no exercise is not among the items: findData() gives -1 and nothing is selected.
QComboBox* KindBox(Kind kind, const char* name) {
    auto* box = new QComboBox;
    box->setObjectName(QLatin1String(name));
    for (const KindInfo& info : Kinds()) {
        if (IsExercise(info.kind))
            box->addItem(FromUtf8(info.caption), static_cast<int>(info.kind));
    }
    box->setCurrentIndex(box->findData(static_cast<int>(kind)));
    return box;
}

QComboBox* LevelBox(int level, const char* name) {
    auto* box = new QComboBox;
    box->setObjectName(QLatin1String(name));
    // Both ends of the range are offered. As above, a level outside it leaves the box without a
    // selection.
    for (int l = kLevelRange.min; l <= kLevelRange.max; ++l)
        box->addItem(LevelCaption(l), l);
    box->setCurrentIndex(box->findData(level));
    return box;
}

} // namespace vx
