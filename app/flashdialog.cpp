/*
 * Turns the teacher's choice of questions into generated series and hands them to the window's
 * hooks. The constructor builds the controls, fills them from a composition, then connects them.
 * From there a change of source, code, mix, number or panels runs refresh(), which has PlanOf make
 * a plan from composition() and calls draw() when plan, code or panel count differ from those last
 * drawn. draw() fills series_, shared by the show, the slips and the printing, so these work on
 * the same questions; while it is empty none of them can start.
 */
#include "app/flashdialog.h"

#include "app/evaluationcontrols.h"
#include "app/flashmix.h"
#include "output/utf8.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace {

using vx::FromUtf8;

QRadioButton* NamedRadio(const QString& text, const char* name, QWidget* parent) {
    auto* b = new QRadioButton(text, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

// The range goes in before the value because QSpinBox clamps a value to the range in force, 0 to
// 99 by default: a value of 120 set first would end as 99.
QSpinBox* NamedSpin(const char* name, vx::SettingRange range, QWidget* parent) {
    auto* s = new QSpinBox(parent);
    s->setObjectName(QLatin1String(name));
    s->setRange(range.min, range.max);
    s->setValue(range.value);
    return s;
}

// Two choices side by side, the first checked when `first`.
QWidget* Pair(QRadioButton* a, QRadioButton* b, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    // The group makes these two buttons exclude each other and leaves the other pair alone. The
    // row owns it, so it goes when the row goes.
    auto* group = new QButtonGroup(row);
    for (QRadioButton* r : {a, b}) {
        group->addButton(r);
        // Adding a button to the layout also moves it from its first parent to the row, which owns
        // it from then on.
        layout->addWidget(r);
    }
    layout->addStretch(1);
    return row;
}

// "HDMI-1 (1920 × 1080)", the screens' order naming one the system does not.
QString ScreenCaption(const QScreen* screen, int index) {
    // QScreen gives its size in device-independent pixels, so a 3840 × 2160 screen scaled by 2 is
    // captioned 1920 × 1080.
    const QSize size = screen->size();
    const QString name =
        screen->name().isEmpty() ? QStringLiteral("Écran %1").arg(index + 1) : screen->name();
    return QStringLiteral("%1 (%2 × %3)%4")
        .arg(name)
        .arg(size.width())
        .arg(size.height())
        .arg(screen == QGuiApplication::primaryScreen() ? QStringLiteral(", écran principal")
                                                        : QString());
}

// The codes of the series drawn for a split board: "Codes des séries : A,
// B".
QString CodesText(const std::vector<vx::FlashSeries>& series) {
    // draw() calls this with at least one series. Two series with the codes A and B give the
    // plural form, joined by a comma; a single one gives the singular form.
    QStringList codes;
    for (const vx::FlashSeries& s : series)
        codes << FromUtf8(s.code);
    return codes.size() == 1
               ? QStringLiteral("Code de la série : %1").arg(codes.front())
               : QStringLiteral("Codes des séries : %1").arg(codes.join(QStringLiteral(", ")));
}

} // namespace

// Tries an exact match of the name first, then the first screen that is not the primary one. A
// name saved for a projector since unplugged matches nothing and so falls through to that second
// rule, as an empty name does.
QScreen* FlashScreen(const QString& name) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (QScreen* screen : screens) {
        // The test for an empty name matters because a screen may itself have no name; without it,
        // "no preference" would pick that screen.
        if (!name.isEmpty() && screen->name() == name)
            return screen;
    }
    QScreen* primary = QGuiApplication::primaryScreen();
    for (QScreen* screen : screens) {
        if (screen != primary)
            return screen;
    }
    return primary;
}

// The hooks are stored before the body runs, since buildSource() and setComposition() read
// hooks_.shown. The three labels are made before refresh() too, which may write to them.
FlashDialog::FlashDialog(const vx::FlashComposition& composition, FlashHooks hooks, QWidget* parent)
    : QDialog(parent), hooks_(std::move(hooks)) {
    setObjectName(QStringLiteral("dlgFlash"));
    setWindowTitle(QStringLiteral("Questions flash"));
    lblFlashCode = vx::PlainLabel("lblFlashCode", this);
    lblFlashCode->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont bold = lblFlashCode->font();
    bold.setBold(true);
    lblFlashCode->setFont(bold);
    lblFlashErreur = vx::PlainLabel("lblFlashErreur", this);
    lblFlashErreur->setWordWrap(true);
    QPalette red = lblFlashErreur->palette();
    red.setColor(QPalette::WindowText, QColor(176, 0, 0));
    lblFlashErreur->setPalette(red);
    lblFlashAvis = vx::PlainLabel("lblFlashAvis", this);
    lblFlashAvis->setWordWrap(true);
    lblFlashAvis->hide();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildSource(), 1);
    layout->addWidget(buildBoard());
    layout->addWidget(lblFlashCode);
    layout->addWidget(lblFlashErreur);
    layout->addWidget(lblFlashAvis);
    layout->addLayout(buildButtons());

    // The controls are filled before they are connected. In the other order each setter would run
    // refresh() on a half-filled choice and draw series for it; here one refresh() at the end
    // draws for the whole composition.
    setComposition(composition);
    // Picking another source toggles two buttons, so refresh() runs twice. When the first run drew
    // a series, the second finds the same choice and keeps it.
    for (QRadioButton* r : {rbFlashFeuille, rbFlashCode, rbFlashMelange})
        connect(r, &QRadioButton::toggled, this, &FlashDialog::refresh);
    connect(edtFlashCode, &QLineEdit::textChanged, this, &FlashDialog::refresh);
    connect(mix_, &FlashMixEditor::changed, this, &FlashDialog::refresh);
    connect(ckbFlashMelanger, &QCheckBox::toggled, this, &FlashDialog::refresh);
    connect(spFlashQuestions, &QSpinBox::valueChanged, this, &FlashDialog::refresh);
    // The seconds, the moment of the answers, the form of the end and the screen are not
    // connected: changing them keeps the series, and launchClicked() reads them when the show
    // starts.
    connect(cbFlashPanneaux, &QComboBox::currentIndexChanged, this, &FlashDialog::refresh);
    refresh();
    // Grows the dialog to its preferred size but does not shrink a side that is already larger.
    resize(sizeHint().expandedTo(size()));
}

QWidget* FlashDialog::buildSource() {
    auto* box = new QGroupBox(QStringLiteral("Questions"), this);
    rbFlashFeuille = NamedRadio(QStringLiteral("La feuille affichée"), "rbFlashFeuille", box);
    if (hooks_.shown)
        rbFlashFeuille->setText(
            QStringLiteral("La feuille affichée (%1)").arg(FromUtf8(hooks_.shown->ref)));
    else
        rbFlashFeuille->setToolTip(QStringLiteral("Aucune feuille d'exercices n'est affichée"));
    // With no sheet the button stays visible but cannot be picked, and setComposition() moves a
    // composition asking for the sheet to the mix.
    rbFlashFeuille->setEnabled(hooks_.shown.has_value());
    rbFlashCode =
        NamedRadio(QStringLiteral("Le code d'une évaluation ou d'une série"), "rbFlashCode", box);
    edtFlashCode =
        vx::NamedLineEdit("edtFlashCode", QStringLiteral("par exemple P1F16x1_S070319"), box);
    edtFlashCode->setToolTip(QStringLiteral("Le code imprimé sur une évaluation, une feuille ou "
                                            "une feuille de réponses (QF…) : la même série"));
    rbFlashMelange = NamedRadio(QStringLiteral("Un mélange"), "rbFlashMelange", box);
    mix_ = new FlashMixEditor(box);
    ckbFlashMelanger = new QCheckBox(QStringLiteral("Mélanger les questions"), box);
    ckbFlashMelanger->setObjectName(QStringLiteral("ckbFlashMelanger"));
    spFlashQuestions = NamedSpin("spFlashQuestions", vx::kFlashQuestionsRange, box);
    spFlashQuestions->setToolTip(QStringLiteral("Les premières questions de la feuille ou de "
                                                "l'évaluation ; une évaluation qui en a moins "
                                                "les donne toutes"));

    // One group for the three sources keeps exactly one checked once setComposition() has checked
    // the first; composition() counts on that when it takes "neither of the other two" for the
    // mix.
    auto* group = new QButtonGroup(box);
    for (QRadioButton* r : {rbFlashFeuille, rbFlashCode, rbFlashMelange})
        group->addButton(r);
    // The questions' number beside the code, for it and the sheet.
    auto* questions = new QHBoxLayout;
    questions->addWidget(edtFlashCode, 1);
    questions->addWidget(new QLabel(QStringLiteral("Questions (feuille ou code) :"), box));
    questions->addWidget(spFlashQuestions);
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(rbFlashFeuille);
    layout->addWidget(rbFlashCode);
    layout->addLayout(questions);
    layout->addWidget(rbFlashMelange);
    layout->addWidget(mix_, 1);
    // The check box moves into the mix's own row of buttons, which makes it a child of mix_.
    mix_->addToButtons(ckbFlashMelanger);
    return box;
}

QWidget* FlashDialog::buildBoard() {
    auto* box = new QGroupBox(QStringLiteral("Au tableau"), this);
    spFlashSecondes = NamedSpin("spFlashSecondes", vx::kFlashSecondsRange, box);
    spFlashSecondes->setSuffix(QStringLiteral(" s"));
    rbFlashApresChaque =
        NamedRadio(QStringLiteral("après chaque question"), "rbFlashApresChaque", box);
    rbFlashALaFin = NamedRadio(QStringLiteral("toutes à la fin"), "rbFlashALaFin", box);
    rbFlashTableau = NamedRadio(QStringLiteral("un tableau"), "rbFlashTableau", box);
    rbFlashUneParUne = NamedRadio(QStringLiteral("une par une"), "rbFlashUneParUne", box);
    cbFlashPanneaux = new QComboBox(box);
    cbFlashPanneaux->setObjectName(QStringLiteral("cbFlashPanneaux"));
    // The second argument is the number of panels kept as the item's data. The index cannot stand
    // for it: the third item has index 2 but means 4 panels.
    cbFlashPanneaux->addItem(QStringLiteral("1 série"), 1);
    cbFlashPanneaux->addItem(QStringLiteral("2 séries côte à côte"), 2);
    cbFlashPanneaux->addItem(QStringLiteral("4 séries côte à côte"), 4);
    cbFlashPanneaux->setToolTip(QStringLiteral("Des séries différentes des mêmes exercices, une "
                                               "par groupe de la classe"));
    cbFlashEcran = new QComboBox(box);
    cbFlashEcran->setObjectName(QStringLiteral("cbFlashEcran"));
    const QList<QScreen*> screens = QGuiApplication::screens();
    // The screen's own name is kept as data, not the caption, so that setComposition() can find it
    // again and composition() can store it.
    for (int i = 0; i < screens.size(); ++i)
        cbFlashEcran->addItem(ScreenCaption(screens[i], i), screens[i]->name());

    auto* form = new QFormLayout(box);
    form->addRow(QStringLiteral("Secondes par question :"), spFlashSecondes);
    form->addRow(QStringLiteral("Réponses :"), Pair(rbFlashApresChaque, rbFlashALaFin, box));
    form->addRow(QStringLiteral("À la fin :"), Pair(rbFlashTableau, rbFlashUneParUne, box));
    form->addRow(QStringLiteral("Écran partagé :"), cbFlashPanneaux);
    form->addRow(QStringLiteral("Écran :"), cbFlashEcran);
    return box;
}

QLayout* FlashDialog::buildButtons() {
    btnFlashLancer = vx::DialogButton(QStringLiteral("Lancer"), "btnFlashLancer", this);
    btnFlashLancer->setToolTip(QStringLiteral("Projeter la série en plein écran, une question à "
                                              "la fois"));
    btnFlashNouvelle = vx::DialogButton(QStringLiteral("Nouvelle série"), "btnFlashNouvelle", this);
    btnFlashNouvelle->setToolTip(QStringLiteral("D'autres questions des mêmes exercices, pour une "
                                                "autre classe"));
    btnFlashFeuilles =
        vx::DialogButton(QStringLiteral("Feuille de réponses (PDF)…"), "btnFlashFeuilles", this);
    btnFlashFeuilles->setToolTip(QStringLiteral("Les feuilles de réponses des élèves, à découper, "
                                                "et leur corrigé, en PDF"));
    btnFlashImprimer = vx::DialogButton(QStringLiteral("Imprimer les feuilles de réponses…"),
                                        "btnFlashImprimer", this);
    btnFlashFermer = vx::DialogButton(QStringLiteral("Fermer"), "btnFlashFermer", this);
    connect(btnFlashLancer, &QPushButton::clicked, this, &FlashDialog::launchClicked);
    connect(btnFlashNouvelle, &QPushButton::clicked, this, &FlashDialog::newSeriesClicked);
    connect(btnFlashFeuilles, &QPushButton::clicked, this, &FlashDialog::slipsClicked);
    connect(btnFlashImprimer, &QPushButton::clicked, this, &FlashDialog::printClicked);
    // Closing goes through reject(), while a show that started goes through accept(), so the
    // caller can tell the two apart by the dialog's result.
    connect(btnFlashFermer, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {btnFlashLancer, btnFlashNouvelle, btnFlashFeuilles, btnFlashImprimer})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(btnFlashFermer);
    return buttons;
}

// Puts a composition into the controls, replacing values they cannot show by ones they can. The
// build methods must have run, since it writes to the widgets they create.
void FlashDialog::setComposition(const vx::FlashComposition& c) {
    // Without a sheet on screen, the mix it would otherwise hide.
    const vx::FlashChoice source =
        c.source == vx::FlashChoice::Shown && !hooks_.shown ? vx::FlashChoice::Mix : c.source;
    // In an exclusive group, unchecking the checked button has no effect, and checking one
    // unchecks the others. The three calls therefore end on the wanted source in whatever order
    // they come.
    rbFlashFeuille->setChecked(source == vx::FlashChoice::Shown);
    rbFlashCode->setChecked(source == vx::FlashChoice::Code);
    rbFlashMelange->setChecked(source == vx::FlashChoice::Mix);
    edtFlashCode->setText(c.code);
    // An empty list would leave the table without a row, so the sections of a default composition
    // take its place.
    mix_->setSections(c.sections.empty() ? vx::FlashComposition{}.sections : c.sections);
    ckbFlashMelanger->setChecked(c.shuffle);
    // The spin box clamps the number, so one outside the permitted range becomes the nearest end
    // of it.
    spFlashQuestions->setValue(c.questions);
    spFlashSecondes->setValue(c.seconds);
    rbFlashApresChaque->setChecked(c.answersAfterEach);
    rbFlashALaFin->setChecked(!c.answersAfterEach);
    rbFlashTableau->setChecked(c.endAsTable);
    rbFlashUneParUne->setChecked(!c.endAsTable);
    // findData() gives -1 for a value no item holds. A composition with 3 panels thus falls back
    // to index 0, one series, while 4 gives index 2.
    cbFlashPanneaux->setCurrentIndex(std::max(0, cbFlashPanneaux->findData(c.panels)));
    // FlashScreen() first turns an empty or unplugged name into a screen that is present, and the
    // list is searched for that one's name.
    cbFlashEcran->setCurrentIndex(
        std::max(0, cbFlashEcran->findData(FlashScreen(c.screen)->name())));
}

// Reads the controls afresh at each call, so the result is the choice of that moment, even when
// series_ could not be drawn for it. It is the counterpart of setComposition().
vx::FlashComposition FlashDialog::composition() const {
    vx::FlashComposition c;
    c.source = rbFlashFeuille->isChecked() ? vx::FlashChoice::Shown
               : rbFlashCode->isChecked()  ? vx::FlashChoice::Code
                                           : vx::FlashChoice::Mix;
    // Spaces around the code, as left by a paste, are dropped here, so adding one does not count
    // as a change of code.
    c.code = edtFlashCode->text().trimmed();
    c.sections = mix_->sections();
    c.shuffle = ckbFlashMelanger->isChecked();
    c.questions = spFlashQuestions->value();
    c.seconds = spFlashSecondes->value();
    c.answersAfterEach = rbFlashApresChaque->isChecked();
    c.endAsTable = rbFlashTableau->isChecked();
    c.panels = cbFlashPanneaux->currentData().toInt();
    // The screen proposed is kept as none, so that a projector plugged in
    // later is proposed in its turn.
    const QString screen = cbFlashEcran->currentData().toString();
    // With a primary screen eDP-1 and a projector HDMI-1, the one proposed is HDMI-1: choosing it
    // stores an empty name, choosing eDP-1 stores "eDP-1".
    c.screen = screen == FlashScreen(QString())->name() ? QString() : screen;
    return c;
}

QString FlashDialog::codeText() const {
    return lblFlashCode->text();
}

QString FlashDialog::error() const {
    return lblFlashErreur->text();
}

QString FlashDialog::notice() const {
    return lblFlashAvis->text();
}

// No value clears and hides the notice, so a cancelled print also removes the message of an
// earlier one. The label takes no room while hidden.
void FlashDialog::tell(const std::optional<QString>& done) {
    lblFlashAvis->setText(done.value_or(QString()));
    lblFlashAvis->setVisible(done.has_value());
}

// An empty text means no fault and hides the label; error() then gives an empty string as well.
void FlashDialog::say(const QString& fault) {
    lblFlashErreur->setText(fault);
    lblFlashErreur->setVisible(!fault.isEmpty());
}

// Enables the controls that belong to the source and redraws when needed. It may run often, for
// instance at each letter typed in the code, so it must leave series_ alone when the choice still
// means the same.
void FlashDialog::refresh() {
    const bool code = rbFlashCode->isChecked();
    const bool mix = rbFlashMelange->isChecked();
    edtFlashCode->setEnabled(code);
    spFlashQuestions->setEnabled(!mix);
    mix_->setEnabled(mix);
    ckbFlashMelanger->setEnabled(mix);
    const vx::FlashChoicePlan choice = vx::PlanOf(composition(), hooks_.shown);
    // The plan, the code and the number of panels must all match what was drawn. An empty series_
    // counts as not drawn, so a choice that failed is tried again at the next change.
    const bool drawn = !series_.empty() && choice.plan == drawn_.plan &&
                       choice.code == drawn_.code &&
                       drawnPanels_ == cbFlashPanneaux->currentData().toInt();
    if (!drawn)
        draw(false);
}

// Replaces series_ as a whole: one code per series from the window, then the series generated from
// each code. On failure series_ stays empty, the four action buttons are disabled and the result
// is false.
bool FlashDialog::draw(bool fresh) {
    // The files said written are of the series before.
    tell(std::nullopt);
    series_.clear();
    const vx::FlashChoicePlan choice = vx::PlanOf(composition(), hooks_.shown);
    const int panels = cbFlashPanneaux->currentData().toInt();
    if (choice.plan) {
        try {
            for (const std::string& code : hooks_.drawCodes(choice, panels, fresh))
                series_.push_back(vx::GenerateFlash(code, hooks_.notation));
            // Recorded after every code has given its series, so that a non-empty series_ goes
            // with the plan, code and panels it was made from. refresh() and launchClicked() rely
            // on this.
            drawn_ = choice;
            drawnPanels_ = panels;
        } catch (const std::exception& e) {
            // When the second of two codes throws, the first series is already in the list. It is
            // dropped, since a board with half its panels would not be what was chosen.
            series_.clear();
            say(QStringLiteral("Cette série n'a pas pu être faite (%1).")
                    .arg(QString::fromStdString(e.what())));
        }
    } else {
        say(choice.fault);
    }
    const bool ready = !series_.empty();
    if (ready)
        say({});
    lblFlashCode->setText(ready ? CodesText(series_) : QString());
    // "Nouvelle série" waits too, because it needs a valid choice to draw from. "Fermer" is left
    // out and stays usable.
    for (QPushButton* b : {btnFlashLancer, btnFlashNouvelle, btnFlashFeuilles, btnFlashImprimer})
        b->setEnabled(ready);
    return ready;
}

// A non-empty series_ implies that drawn_ holds a plan, which the dereference below needs. The
// hook receives its own copy of the series, so when it returns false the dialog stays open with
// the same ones.
void FlashDialog::launchClicked() {
    if (series_.empty() || !hooks_.launch)
        return;
    if (hooks_.launch(composition(), *drawn_.plan, series_, this))
        accept();
}

// Calls draw() directly, since refresh() would see an unchanged choice and keep the old series.
void FlashDialog::newSeriesClicked() {
    draw(true);
}

// Writes the slips of the series already drawn, without drawing again, so they match the code
// displayed and the show launched afterwards.
void FlashDialog::slipsClicked() {
    if (!series_.empty() && hooks_.writeSlips)
        tell(hooks_.writeSlips(series_, this));
}

void FlashDialog::printClicked() {
    if (!series_.empty() && hooks_.printSlips)
        tell(hooks_.printSlips(series_, this));
}
