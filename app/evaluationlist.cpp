/*
 * Takes a class list as text, typed, pasted or read from a file, and shows how it reads: a count,
 * a preview and, if need be, an error message. The text box holds the list itself. readFile() puts
 * a file's names into it, the box's textChanged signal tells the owner, and the owner calls
 * refresh() to parse the text and update the labels. fileList_ remembers the last file put in the
 * box, so that a change of choice can read it again. buildChoices() must run before refresh(),
 * readFile(), setChoices() and the two choice getters, which use its combo boxes.
 */
#include "app/evaluationlist.h"
#include "app/classlistchoices.h"
#include "app/evaluationcontrols.h"
#include "app/testcomposition.h"
#include "output/classlistfile.h"
#include "output/savefile.h"
#include "output/utf8.h"

#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cerrno>

namespace {

using vx::FromUtf8;
using vx::Utf8;

// Why a class list file gives no list, in French.
QString ListFileMessage(const vx::ClassListFile& file, const QString& shown) {
    switch (file.fault) {
    case vx::ClassListFileFault::None:
        return {};
    case vx::ClassListFileFault::Unreadable:
        return QStringLiteral("Impossible de lire le fichier %1\nRaison : %2.")
            .arg(shown, vx::FrenchReason(file.error));
    // A folder is worded like a failed read, with EISDIR in place of file.error.
    case vx::ClassListFileFault::Folder:
        return QStringLiteral("Impossible de lire le fichier %1\nRaison : %2.")
            .arg(shown, vx::FrenchReason(EISDIR));
    case vx::ClassListFileFault::NotRegular:
        return QStringLiteral("Le fichier %1 n'est pas une liste de classe : ce n'est pas un "
                              "fichier ordinaire (un périphérique, un tube…).")
            .arg(shown);
    case vx::ClassListFileFault::TooLarge:
        return QStringLiteral("Le fichier %1 est bien trop grand pour une liste de classe "
                              "(un élève par ligne, %2 au plus).")
            .arg(shown)
            .arg(vx::kMaxNames);
    }
    // With no default in the switch, a compiler can warn when a new fault has no case; this return
    // covers a value outside the cases.
    return {};
}

// What the count beside the box says of the list, and whether it needs
// mending (said in red, the reason in its tip).
struct CountText {
    QString text;
    QString tip;
    bool fault;
};
// An empty box is not a fault to mend, so it is said without the flag that turns the count red.
// One name gives "1 élève", two give "2 élèves".
CountText CountOf(const vx::ClassList& list) {
    switch (list.fault) {
    case vx::ClassListFault::None:
        return {list.names.size() > 1 ? QStringLiteral("%1 élèves").arg(list.names.size())
                                      : QStringLiteral("1 élève"),
                {},
                false};
    case vx::ClassListFault::Empty:
        return {QStringLiteral("Aucun élève"), {}, false};
    // The other faults share one short label, and the tip carries the reason.
    default:
        return {QStringLiteral("Liste à corriger"), FromUtf8(vx::ClassListMessage(list)), true};
    }
}

} // namespace

ClassListEditor::ClassListEditor(QWidget* box, Hooks hooks)
    : QObject(box), hooks_(std::move(hooks)), box_(box) {
    memListe = new QPlainTextEdit(box);
    memListe->setObjectName(QStringLiteral("memListe"));
    memListe->setPlaceholderText(
        QStringLiteral("Coller ici les noms, un par ligne, ou les colonnes d'un tableur"));
    // Tab leaves the box instead of typing a tab; columns pasted from a spreadsheet still keep
    // theirs.
    memListe->setTabChangesFocus(true);
    memListe->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Four lines of text, plus the frame on both sides and a small margin: with a spacing of 15
    // and a frame of 1, 60 + 2 + 8 = 70 pixels.
    memListe->setFixedHeight(memListe->fontMetrics().lineSpacing() * 4 +
                             2 * memListe->frameWidth() + 8);
    btnOuvrirListe = vx::DialogButton(QStringLiteral("Ouvrir une liste…"), "btnOuvrirListe", box);
    btnOuvrirListe->setToolTip(QStringLiteral("Lire les noms d'un fichier : un par ligne, ou un "
                                              "tableau exporté de Pronote ou d'un tableur (CSV)"));
    lblEleves = vx::PlainLabel("lblEleves", box);
    // Without the hook the button does nothing, and an empty path, no file chosen, leaves the box
    // alone.
    connect(btnOuvrirListe, &QPushButton::clicked, this, [this] {
        if (!hooks_.openListFile)
            return;
        const QString path = hooks_.openListFile(box_->window());
        if (!path.isEmpty())
            readFile(path);
    });
    connect(memListe, &QPlainTextEdit::textChanged, this, &ClassListEditor::textChanged);
}

QLayout* ClassListEditor::buildChoices() {
    cbOrdreNoms = vx::NameOrderBox(box_);
    cbCodageListe = vx::ListEncodingBox(box_);
    lblApercu = vx::PlainLabel("lblApercu", box_);
    lblApercu->setWordWrap(true);
    // The letter after & is the label's shortcut, which reaches the combo box through setBuddy().
    auto* orderLabel = new QLabel(QStringLiteral("No&ms :"), box_);
    orderLabel->setBuddy(cbOrdreNoms);
    auto* encodingLabel = new QLabel(QStringLiteral("Codage du fic&hier :"), box_);
    encodingLabel->setBuddy(cbCodageListe);
    auto* choices = new QHBoxLayout;
    choices->addWidget(orderLabel);
    choices->addWidget(cbOrdreNoms);
    choices->addSpacing(12);
    choices->addWidget(encodingLabel);
    choices->addWidget(cbCodageListe);
    choices->addStretch(1);
    auto* layout = new QVBoxLayout;
    layout->addLayout(choices);
    layout->addWidget(lblApercu);
    connect(cbOrdreNoms, &QComboBox::currentIndexChanged, this, &ClassListEditor::choiceChanged);
    connect(cbCodageListe, &QComboBox::currentIndexChanged, this, &ClassListEditor::choiceChanged);
    return layout;
}

// The layouts added here pass to `layout`, so the caller must not add `choices` anywhere else.
void ClassListEditor::layOut(QVBoxLayout* layout, QWidget* choice, QLayout* choices) const {
    auto* head = new QHBoxLayout;
    head->addWidget(choice);
    head->addStretch(1);
    head->addWidget(lblEleves);
    head->addWidget(btnOuvrirListe);
    layout->addLayout(head);
    layout->addWidget(memListe);
    layout->addLayout(choices);
}

QString ClassListEditor::text() const {
    return memListe->toPlainText();
}

void ClassListEditor::setText(const QString& text) {
    memListe->setPlainText(text);
}

void ClassListEditor::clear() {
    memListe->clear();
}

vx::NameOrder ClassListEditor::nameOrder() const {
    return vx::NameOrderOf(*cbOrdreNoms);
}

vx::ListEncoding ClassListEditor::listEncoding() const {
    return vx::ListEncodingOf(*cbCodageListe);
}

// A box whose index changes here runs choiceChanged(), as if the user had chosen, so a file still
// shown is read again.
void ClassListEditor::setChoices(vx::NameOrder order, vx::ListEncoding encoding) {
    vx::SelectNameOrder(*cbOrdreNoms, order);
    vx::SelectListEncoding(*cbCodageListe, encoding);
}

// One edited character makes this false, and undoing it makes it true again. The path test matters
// before any file is read, when an empty box would match the empty fileList_.text.
bool ClassListEditor::showsFile() const {
    return !fileList_.path.isEmpty() && memListe->toPlainText() == fileList_.text;
}

// Sets labels and emits none of this class's signals, so a handler of textChanged or
// choicesChanged can call it without a loop.
vx::ClassList ClassListEditor::refresh() {
    const vx::ClassList list = vx::ClassListOf(memListe->toPlainText(), nameOrder());
    // What a file said of its namesakes stays shown while the box holds
    // what it gave.
    lblApercu->setText(vx::ClassListPreview(list.names, list.duplicates.empty() && showsFile()
                                                            ? fileList_.toldApart
                                                            : list.duplicates));
    // Black is set as explicitly as red, otherwise the label would stay red once the list is
    // mended.
    const CountText count = CountOf(list);
    QPalette palette = lblEleves->palette();
    palette.setColor(QPalette::WindowText, count.fault ? QColor(176, 0, 0) : QColor(Qt::black));
    lblEleves->setPalette(palette);
    lblEleves->setText(count.text);
    lblEleves->setToolTip(count.tip);
    return list;
}

// Two faults are tested in turn: first whether the file could be read at all, then what its text
// is worth as a list. Both early returns leave fileList_ and the box untouched.
void ClassListEditor::readFile(const QString& path) {
    const QString shown = QDir::toNativeSeparators(path);
    const vx::ClassListFile file = vx::ReadClassListFile(path, {listEncoding(), nameOrder()});
    if (file.fault != vx::ClassListFileFault::None) {
        refuse(ListFileMessage(file, shown));
        return;
    }
    const vx::ClassList& list = file.list;
    // A file that is not a list of names leaves the box as it was; one that
    // is, but too long, goes into the box to be mended there. The box gets
    // the list as the core read it, line for line, so that what it counts
    // is what the file holds.
    const QString message = FromUtf8(vx::ClassListMessage(list, Utf8(shown)));
    if (list.fault == vx::ClassListFault::NotText || list.fault == vx::ClassListFault::Empty) {
        refuse(message);
        return;
    }
    // The box holds the names as they will be printed.
    fileList_ = {path, FromUtf8(list.text), list.duplicates};
    // fileList_ must be filled before this call: setPlainText() emits textChanged at once, and a
    // refresh() run from it asks showsFile(), which compares the box with fileList_.
    memListe->setPlainText(fileList_.text);
    emit fileRead();
    // Here the list is in the box but still has a fault; the message comes last, once the owner
    // has heard of the new names.
    if (list.fault != vx::ClassListFault::None)
        refuse(message);
}

// When the file reads well, readFile() announces the change through textChanged and fileRead, so
// choicesChanged is left for text that no longer matches a file.
void ClassListEditor::choiceChanged() {
    // The names of a file are joined anew from the file itself: the box
    // holds them joined already.
    if (showsFile())
        readFile(fileList_.path);
    else
        emit choicesChanged();
}

void ClassListEditor::refuse(const QString& message) {
    if (hooks_.showError)
        hooks_.showError(box_->window(), message);
}
