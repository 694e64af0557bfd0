// "Refaire une feuille depuis son code…": asks for the code printed on a
// sheet. A text that is no code is said so inside the dialog, which stays
// open with that text selected: one key replaces a pasted page, and a slip
// is mended without typing the code again. A test's code with one part
// wrong is said so with that part.
#pragma once

#include "sheets/evaluation.h"
#include "sheets/sheet.h"

#include <QDialog>

#include <optional>

class QDialogButtonBox;
class QLabel;
class QLineEdit;

class CodeDialog : public QDialog {
    Q_OBJECT
public:
    explicit CodeDialog(QWidget* parent = nullptr);

    // The sheet's code, once the dialog is accepted.
    const std::optional<vx::ParsedReference>& reference() const { return reference_; }
    // A graded test's code instead, once accepted.
    const std::optional<vx::ParsedTestReference>& testReference() const { return testReference_; }
    // What the dialog says about the text last offered; empty before any
    // refusal.
    QString error() const;

public slots:
    // Takes the code typed and closes; or says why the text is none, and
    // stays open with it selected.
    void accept() override;

private:
    QLineEdit* edtCode;
    QLabel* lblErreur;
    QDialogButtonBox* buttons;
    std::optional<vx::ParsedReference> reference_;
    std::optional<vx::ParsedTestReference> testReference_;
};

// Text the teacher typed, as a message quotes it: its blanks squeezed, and
// cut to 40 characters and "…", so that a pasted page keeps the message to
// a few lines.
QString QuotedTyped(const QString& text);

// What a message says of a text that ParseReference refused for `fault`.
QString CodeFaultMessage(const QString& typed, vx::ReferenceFault fault);

// What it says of a graded test's code with a part wrong: which one.
QString TestCodeFaultMessage(const QString& typed, const vx::TestReferenceFault& fault);
