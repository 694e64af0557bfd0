/*
 * Asks for a printed code and turns it into a parsed reference, or stays open with a French
 * explanation. accept() offers the text to the sheet parser first and, if that refuses it, to the
 * test parser; whichever succeeds leaves its result in its own optional for the caller to read.
 * When both refuse, the test parser's fault decides which message function words the reply, and
 * both functions quote the text through QuotedTyped.
 */
#include "app/codedialog.h"

#include "output/utf8.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The dialog keeps this width: a message wraps instead of widening it.
constexpr int kMessageWidth = 420;

} // namespace

QString QuotedTyped(const QString& text) {
    constexpr qsizetype kMax = 40;
    const QString t = text.simplified();
    // Sizes count UTF-16 units once the blanks are squeezed: 40 units come back whole, 41 give the
    // first 40 and "…", or the first 39 when the 40th opens a surrogate pair.
    if (t.size() <= kMax)
        return t;
    // Never half a character outside the basic plane.
    const qsizetype cut = t.at(kMax - 1).isHighSurrogate() ? kMax - 1 : kMax;
    return t.left(cut) + QStringLiteral("…");
}

QString CodeFaultMessage(const QString& typed, vx::ReferenceFault fault) {
    const QString quoted = QuotedTyped(typed);
    if (fault == vx::ReferenceFault::BoundOutOfRange)
        return QStringLiteral("« %1 » : la table des nombres premiers va jusqu'à un nombre de %2 "
                              "à %3, soit un code de TNP_%2 à TNP_%3.")
            .arg(quoted)
            .arg(vx::kBoundRange.min)
            .arg(vx::kBoundRange.max);
    // One example of each kind's code, in the order of the kinds.
    const std::vector<std::string> forms = vx::ReferenceForms();
    QStringList exercises;
    QString table;
    // The same index reads ReferenceForms() and Kinds(), so both must keep one order, or an
    // example lands in the wrong half of the message. The message has room for one table form: a
    // second kind that is no exercise would replace the first.
    for (std::size_t i = 0; i < forms.size(); ++i) {
        const QString form = QString::fromStdString(forms[i]);
        if (vx::IsExercise(vx::Kinds()[i].kind))
            exercises << form;
        else
            table = form;
    }
    // A test of two sections, as its code is printed.
    vx::TestSection first;
    first.questions = 10;
    vx::TestSection second;
    second.kind = vx::Kind::Regles;
    second.level = vx::kLevelDeep;
    second.quarters = 8;
    const std::vector<vx::TestSection> test = {first, second};
    return QStringLiteral("« %1 » n'est pas un code de feuille.\nUn code s'écrit comme sur la "
                          "feuille : %2 (six chiffres après le préfixe), ou %3 pour la table des "
                          "nombres premiers, de TNP_%4 à TNP_%5 ; celui d'une évaluation comme "
                          "sur son sujet (%6).")
        .arg(quoted, exercises.join(QStringLiteral(", ")), table)
        .arg(vx::kBoundRange.min)
        .arg(vx::kBoundRange.max)
        .arg(QString::fromStdString(vx::TestReference(test, "070319")));
}

QString TestCodeFaultMessage(const QString& typed, const vx::TestReferenceFault& fault) {
    // Both values go in with one arg() call, so a "%2" in the typed text is quoted as it stands.
    return QStringLiteral("« %1 » n'est pas un code d'évaluation.\n%2.")
        .arg(QuotedTyped(typed), vx::FromUtf8(vx::FrenchTestReferenceFault(fault)));
}

CodeDialog::CodeDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("dlgCode"));
    setWindowTitle(QStringLiteral("Refaire une feuille"));
    auto* prompt =
        new QLabel(QStringLiteral("Code imprimé sur la feuille (par exemple P1_070319) :"), this);
    edtCode = new QLineEdit(this);
    edtCode->setObjectName(QStringLiteral("edtCode"));
    prompt->setBuddy(edtCode);
    lblErreur = new QLabel(this);
    lblErreur->setObjectName(QStringLiteral("lblErreur"));
    // The message quotes what was typed: as plain text, any tags in it are displayed, not
    // rendered.
    lblErreur->setTextFormat(Qt::PlainText);
    lblErreur->setWordWrap(true);
    lblErreur->setFixedWidth(kMessageWidth);
    QPalette red = lblErreur->palette();
    red.setColor(QPalette::WindowText, QColor(176, 0, 0));
    lblErreur->setPalette(red);
    lblErreur->hide();
    buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CodeDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CodeDialog::reject);
    // Nothing typed, nothing to take.
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    // textChanged comes only with a change, so the state for the empty field has to be set here.
    ok->setEnabled(false);
    connect(edtCode, &QLineEdit::textChanged, ok,
            [ok](const QString& text) { ok->setEnabled(!text.trimmed().isEmpty()); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(prompt);
    layout->addWidget(edtCode);
    layout->addWidget(lblErreur);
    layout->addWidget(buttons);
    // As large as what it shows, the message included, and no larger.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    setMinimumWidth(kMessageWidth);
}

QString CodeDialog::error() const {
    // isHidden() tells whether the label itself was hidden, so a refusal can be read even while
    // the dialog is not on screen; isVisible() would then be false.
    return lblErreur->isHidden() ? QString() : lblErreur->text();
}

void CodeDialog::accept() {
    const QString typed = edtCode->text();
    // The Ok button is disabled for blank text, but this public slot can also be called directly.
    if (typed.trimmed().isEmpty())
        return;
    vx::ReferenceFault fault = vx::ReferenceFault::NotACode;
    // Both parsers get views into these bytes, so the array has to outlive the two calls.
    const QByteArray utf8 = typed.toUtf8();
    // Assigned at every attempt, refused or not. The test result is cleared separately because its
    // parser is skipped when this one succeeds: a test's code from an earlier call could otherwise
    // stand beside a new sheet's code.
    reference_ = vx::ParseReference(
        std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())), &fault);
    // A sheet's code, else a graded test's.
    testReference_.reset();
    vx::TestReferenceFault testFault;
    if (!reference_)
        testReference_ = vx::ParseTestReference(
            std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())), &testFault);
    if (reference_ || testReference_) {
        QDialog::accept();
        return;
    }
    // Both parsers have refused by now. NotACode from the second means the text is not taken for a
    // test's code at all, so the sheet parser's fault gives the message; any other part names what
    // is wrong in a test's code.
    lblErreur->setText(testFault.part == vx::TestReferenceFault::Part::NotACode
                           ? CodeFaultMessage(typed, fault)
                           : TestCodeFaultMessage(typed, testFault));
    lblErreur->show();
    edtCode->selectAll();
    edtCode->setFocus();
}
