#include "app/evaluationcontrols.h"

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
    l->setTextFormat(Qt::PlainText);
    return l;
}

} // namespace vx
