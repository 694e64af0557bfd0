// A whole-number field with up and down buttons, as the window's six number
// fields behave: only digits, signs and the decimal separator can be typed
// (anything else is refused with a beep), the buttons and arrow keys step
// within the range, a typed value outside the range comes back into it when
// the field loses the focus, text that is not a whole number reads as the
// minimum, and there is no context menu. The mouse wheel steps a field only
// while it has the focus: scrolling over the window changes no setting.
#pragma once

#include <QLineEdit>
#include <QSpinBox>

class NumberField : public QSpinBox {
    Q_OBJECT
public:
    explicit NumberField(QWidget* parent = nullptr);

    // The value the text stands for right now: the minimum for text that is
    // not a whole number, brought into the range otherwise.
    int typedValue() const;

    // Replaces the text by the typed value, as leaving the field does.
    void commitText();

    // The text part.
    QLineEdit* editor() const { return lineEdit(); }
    void setMaxLength(int characters);

signals:
    // A mouse click in the text part (not on the up and down buttons).
    void textClicked();

protected:
    QValidator::State validate(QString& input, int& pos) const override;
    int valueFromText(const QString& text) const override;
    void fixup(QString& input) const override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int parse(const QString& text) const;
};
