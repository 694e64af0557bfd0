/*
 * Turns free typing into a whole number within the spin box's range. Typing is filtered twice, by
 * keyPressEvent for the beep and by validate for the text as a whole, and both leave unfinished or
 * out-of-range numbers alone. Those are settled by commitText, on Enter or when the focus leaves.
 * Each reading of the text as a value goes through parse, so typedValue, fixup and commitText
 * agree on the result.
 */
#include "app/numberfield.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QWheelEvent>

namespace {

bool IsAllowedChar(QChar c) {
    return c.isDigit() || c == QLatin1Char('+') || c == QLatin1Char('-') ||
           c == QLocale().decimalPoint().front();
}

} // namespace

NumberField::NumberField(QWidget* parent) : QSpinBox(parent) {
    setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    setContextMenuPolicy(Qt::PreventContextMenu);
    // Not WheelFocus: a wheel turn over the field must not take the focus.
    setFocusPolicy(Qt::StrongFocus);
    lineEdit()->setContextMenuPolicy(Qt::PreventContextMenu);
    // Presses in the text part go to the line edit, a child widget, so the field sees them only
    // through this filter.
    lineEdit()->installEventFilter(this);
    QPalette pal = palette();
    pal.setColor(QPalette::Base, QColor(236, 255, 255));
    setPalette(pal);
}

// Reads in 64 bits and clamps before narrowing, so a number too big for an int still lands on the
// nearest bound. With a range of 1 to 40, "3000000000" gives 40 and "-5" gives 1; "", "+" and
// "2,5" fail to convert and give 1.
int NumberField::parse(const QString& text) const {
    bool ok = false;
    const qlonglong v = text.trimmed().toLongLong(&ok);
    if (!ok)
        return minimum();
    return static_cast<int>(qBound(qlonglong(minimum()), v, qlonglong(maximum())));
}

void NumberField::setMaxLength(int characters) {
    lineEdit()->setMaxLength(characters);
}

int NumberField::typedValue() const {
    return parse(lineEdit()->text());
}

void NumberField::commitText() {
    const int v = typedValue();
    setValue(v);
    // setValue does not rewrite the text when the value is unchanged.
    if (lineEdit()->text() != textFromValue(v))
        lineEdit()->setText(textFromValue(v));
}

// Only a forbidden character is Invalid, which refuses the edit. A number out of range stays
// Intermediate because it may be on its way to a good one: with a range of 10 to 99, "1" must pass
// before "15" can be typed.
QValidator::State NumberField::validate(QString& input, int&) const {
    for (const QChar c : input) {
        if (!IsAllowedChar(c))
            return QValidator::Invalid;
    }
    bool ok = false;
    const qlonglong v = input.toLongLong(&ok);
    return ok && v >= minimum() && v <= maximum() ? QValidator::Acceptable
                                                  : QValidator::Intermediate;
}

int NumberField::valueFromText(const QString& text) const {
    return parse(text);
}

void NumberField::fixup(QString& input) const {
    input = textFromValue(parse(input));
}

void NumberField::keyPressEvent(QKeyEvent* event) {
    const QString text = event->text();
    const bool printable = !text.isEmpty() && text.front().isPrint() &&
                           !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (printable && !IsAllowedChar(text.front())) {
        QApplication::beep();
        event->accept();
        return;
    }
    // Settled before the base class handles the key, since that is where it signals the end of
    // editing.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        commitText();
    QSpinBox::keyPressEvent(event);
}

void NumberField::focusOutEvent(QFocusEvent* event) {
    commitText();
    QSpinBox::focusOutEvent(event);
}

void NumberField::contextMenuEvent(QContextMenuEvent* event) {
    event->accept();
}

void NumberField::wheelEvent(QWheelEvent* event) {
    if (!hasFocus()) {
        // Left to the window behind the field, which scrolls.
        event->ignore();
        return;
    }
    QSpinBox::wheelEvent(event);
}

// The press is reported before the line edit handles it, then passed on, so the click still places
// the cursor.
bool NumberField::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lineEdit() && event->type() == QEvent::MouseButtonPress)
        emit textClicked();
    return QSpinBox::eventFilter(watched, event);
}
