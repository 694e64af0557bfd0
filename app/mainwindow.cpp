#include "app/mainwindow.h"
#include "output/utf8.h"

#include "app/codedialog.h"
#include "app/designlook.h"
#include "app/evaluationdialog.h"
#include "app/handediting.h"
#include "app/levelbutton.h"
#include "app/links.h"
#include "app/notice.h"
#include "app/platform.h"
#include "app/previewpages.h"
#include "app/screensheet.h"
#include "app/settingcontrols.h"
#include "app/sheetexports.h"
#include "app/versionsdialog.h"
#include "app/windowactions.h"
#include "app/windowsettings.h"
#include "output/printing.h"
#include "output/savefile.h"
#include "toolkit/scramble.h"
#include "ui_mainwindow.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QMouseEvent>
#include <QPrinter>

#include <cstdio>
#include <stdexcept>

// The pictures live in the window library's resources, which a program
// linking that library must register.
static void InitResources() {
    Q_INIT_RESOURCE(resources);
}

namespace {

// Versions for a class: thirty pupils by default, at most five hundred.
constexpr int kDefaultVersions = 30;
constexpr int kMaxVersions = 500;

// Written in the work folder under a debugger: which program file ran, and
// when.
const QString kBuildNote = QStringLiteral("_DatCompil.txt");

using vx::FromUtf8;

} // namespace

TfrmVexalor::TfrmVexalor(QWidget* parent)
    : QWidget(parent), ui((InitResources(), std::make_unique<Ui::TfrmVexalor>())),
      services_(DefaultServices()), printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
    vx::UseSheetPage(*printer_);
    ui->setupUi(this);
    settingControls_ = std::make_unique<vx::SettingControls>(this);
    setDesignValues();
    look_ = std::make_unique<DesignLook>(this, *ui);
    screen_ = std::make_unique<ScreenSheet>(ui->RxRichEdit1, ui->RxRichEdit2);
    preview_ = std::make_unique<PreviewPages>(this, *ui);
    // Connected once the design values are in place, so that only later
    // changes (the user's, or restored settings) show the indicator.
    connectEvents();
    editing_ = std::make_unique<HandEditing>(this, ui->RxRichEdit1, ui->RxRichEdit2);
    actions_ = CreateWindowActions(*this, *ui);
    notice_ = new Notice(ui->RxRichEdit2);
    exports_ = std::make_unique<SheetExports>(this, services_, ui->RxRichEdit1, ui->RxRichEdit2,
                                              *printer_);
    designValues_ = watchedValues();
    WindowSettings::Values stored;
    stored.editSwitched = [this] { ckbEditeClick(); };
    stored.duplex = &duplex_;
    stored.evaluation = &evaluation_;
    stored.moveClassList = [this](const vx::TestComposition& c) { return moveClassList(c); };
    stored.flash = &flash_;
    settings_ = std::make_unique<WindowSettings>(this, *ui, *settingControls_, std::move(stored));
    FormCreate();
    ui->spMaxQuest->setFocus();
}

void TfrmVexalor::setDesignValues() {
    // The sheet settings' ranges and design values are the core's, shared
    // with the command line.
    settingControls_->applyDesignValues();
    // Until a sheet is made, the levels of the first generator's kind.
    ui->btnNiveau->describe(vx::Kinds().front().kind);
    // The generator buttons bear their kind's caption.
    const std::pair<QPushButton*, vx::Kind> generators[] = {
        {ui->btnPuiss1, vx::Kind::Puiss1},  {ui->btnPuiss2, vx::Kind::Puiss2},
        {ui->btnDecomp, vx::Kind::Decomp},  {ui->btnPuiss2Nb, vx::Kind::P10Nb},
        {ui->btnNb2Puiss, vx::Kind::NbP10}, {ui->btnTable, vx::Kind::Table}};
    for (const auto& [button, kind] : generators)
        button->setText(FromUtf8(vx::InfoOf(kind).caption));
    // Both panes start with a single blank.
    ui->RxRichEdit1->setPlainText(QStringLiteral(" "));
    ui->RxRichEdit2->setPlainText(QStringLiteral(" "));
}

void TfrmVexalor::connectEvents() {
    connect(ui->btnPuiss1, &QPushButton::clicked, this, &TfrmVexalor::btnPuiss1Click);
    connect(ui->btnPuiss2, &QPushButton::clicked, this, &TfrmVexalor::btnPuiss2Click);
    connect(ui->btnDecomp, &QPushButton::clicked, this, &TfrmVexalor::btnDecompClick);
    connect(ui->btnPuiss2Nb, &QPushButton::clicked, this, &TfrmVexalor::btnPuiss2NbClick);
    connect(ui->btnNb2Puiss, &QPushButton::clicked, this, &TfrmVexalor::btnNb2PuissClick);
    connect(ui->btnTable, &QPushButton::clicked, this, &TfrmVexalor::btnTableClick);
    connect(ui->ckbEdite, &QCheckBox::clicked, this, &TfrmVexalor::ckbEditeClick);
    connect(ui->RxRichEdit1, &RichPane::contentChanged, this, &TfrmVexalor::RxRichEdit1Change);
    connect(ui->btnNouvTexte, &QPushButton::clicked, this, &TfrmVexalor::btnNouvTexteClick);
    connect(ui->btnEffaceTexte, &QPushButton::clicked, this, &TfrmVexalor::btnEffaceTexteClick);
    connect(ui->BitBtn1, &QPushButton::clicked, this, &TfrmVexalor::BitBtn1Click);
    connect(ui->BitBtn2, &QPushButton::clicked, this, &TfrmVexalor::BitBtn2Click);
    connect(ui->btnEnregistre, &QPushButton::clicked, this, &TfrmVexalor::btnEnregistreClick);
    connect(ui->btnImprime, &QPushButton::clicked, this, &TfrmVexalor::btnImprimeClick);
    connect(ui->btnChoixImp, &QPushButton::clicked, this, &TfrmVexalor::btnChoixImpClick);
    connect(ui->btnApercu, &QPushButton::clicked, this, &TfrmVexalor::btnApercuClick);
    settingControls_->connectChanges(this, [this] { showChangeIndicator(); });
    connect(ui->spMaxPremier, &NumberField::textClicked, this, &TfrmVexalor::spMaxPremierClick);

    // The advertising line's feedback and its click.
    ui->Label9->setMouseTracking(true);
    ui->Label9->installEventFilter(this);
    ui->Panel1->setMouseTracking(true);
    ui->Panel1->installEventFilter(this);
    connect(ui->RxRichEdit2, &RichPane::mouseMoved, this, &TfrmVexalor::Panel1MouseMove);
}

TfrmVexalor::~TfrmVexalor() {
    // Settings are written on destruction only when no close request wrote
    // them (a window destroyed without one).
    if (settings_->wasRead() && !settingsWritten_)
        writeSettings(false);
}

const QString& TfrmVexalor::currentRef() const {
    return screen_->ref();
}

const vx::Sheet& TfrmVexalor::currentSheet() const {
    return screen_->sheet();
}

const std::optional<vx::TestVersion>& TfrmVexalor::currentTest() const {
    return screen_->test();
}

bool TfrmVexalor::editMode() const {
    return editing_->on();
}

bool TfrmVexalor::handEdited() const {
    return screen_->handEdited();
}

void TfrmVexalor::setSettingsPath(const QString& path) {
    settings_->setPath(path);
}

const QString& TfrmVexalor::settingsPath() const {
    return settings_->path();
}

void TfrmVexalor::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (settings_->wasRead())
        return;
    // First show: restore the stored settings; without a stored placement
    // the window starts in the middle of the screen. Restoring the list of
    // instruction texts passes through other texts on its way, so the
    // indicator is not driven by the restore's own events but by what it
    // leaves: a setting that differs from the design shows it.
    restoring_ = true;
    QString notice;
    settings_->restore(&notice);
    restoring_ = false;
    // The class list is the data folder's, for the class the header names.
    restoreClassList(&notice);
    if (watchedValues() != designValues_)
        ui->Shape1->show();
    if (!notice.isEmpty())
        services_.showError(this, notice);
}

void TfrmVexalor::writeSettings(bool closing) {
    if (openEvaluation_) {
        evaluation_ = openEvaluation_->composition();
        duplex_ = evaluation_.duplex;
        keepClassList(this);
    }
    QString error;
    settingsWritten_ = settings_->save(closing, &error);
    if (settingsWritten_)
        return;
    // Ending on a signal, no box can be shown (closeOnSignal): the terminal
    // or the session's log gets the message.
    if (closingOnSignal_)
        std::fprintf(stderr, "vexalor: %s\n", error.toLocal8Bit().constData());
    else
        services_.showError(this, error);
}

void TfrmVexalor::FormCreate() {
    setSettingsPath(vx::SettingsPathForThisProgram());
    if (vx::DebuggerAttached()) {
        // The build note: which program file ran, and when.
        const QDateTime now = QDateTime::currentDateTime();
        const QByteArray note =
            (QFileInfo(QCoreApplication::applicationFilePath()).fileName() + QStringLiteral(" : ") +
             QLocale().toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
             QLocale().toString(now.time(), QLocale::LongFormat))
                .toUtf8();
        vx::FileError error;
        if (!vx::ReplaceFileAtomically(vx::WorkFile(workFolder(), kBuildNote), note, &error))
            services_.showError(this, vx::FrenchMessage(error));
    }
    session_ = vx::Rng::FromClock();
    setWindowTitle(QString::fromUtf8(vx::WindowCaption()));
}

void TfrmVexalor::FormCloseQuery() {
    ui->ScrollBox1->hide();
    PreviewPages::RemoveFiles();
    if (vx::ExeOnRemovableDrive()) {
        ui->Panel2->move((width() - ui->Panel2->width()) / 2,
                         (height() - ui->Panel2->height()) / 2);
        ui->Panel2->raise();
        ui->Panel2->show();
        ui->Panel2->repaint();
        repaint();
    }
}

void TfrmVexalor::closeEvent(QCloseEvent* event) {
    // Hand edits are not thrown away without a word: the teacher may keep
    // the window open to save or print them.
    if (!closingOnSignal_ && !mayDiscardHandEdits()) {
        // A signal that came while the question was open ended it: the
        // window closes all the same.
        if (!closingOnSignal_) {
            event->ignore();
            return;
        }
    }
    FormCloseQuery();
    if (settings_->wasRead())
        writeSettings(true);
    ui->Panel2->hide();
    event->accept();
}

void TfrmVexalor::closeOnSignal() {
    // Nobody may be there to answer a question (the session is ending, or
    // the program was started by a script), and the system does not wait
    // for long: so none is asked. The settings are saved as at any close;
    // hand edits not saved or printed are lost, as they are when a program
    // is killed. Every event loop is told to end first: an open dialog (even
    // the close's own question) returns as cancelled, and any other the
    // close would open returns at once instead of waiting for an answer.
    closingOnSignal_ = true;
    QCoreApplication::exit(0);
    close();
}

vx::SheetSettings TfrmVexalor::sheetSettings() const {
    return settingControls_->settings();
}

vx::SheetSettings TfrmVexalor::sheetSettingsFor(vx::Kind kind) const {
    vx::SheetSettings settings = sheetSettings();
    if (settings.instruction == vx::kDefaultInstruction)
        settings.instruction = std::string(vx::DefaultInstruction(kind));
    return settings;
}

vx::SheetStyle TfrmVexalor::sheetStyle() const {
    return settingControls_->style();
}

void TfrmVexalor::startAction() {
    notice_->hide();
}

void TfrmVexalor::tell(const QString& text) {
    notice_->say(text);
}

bool TfrmVexalor::mayDiscardHandEdits() {
    return !screen_->handEdited() ||
           services_.confirm(this, QStringLiteral("Les modifications faites à la main seront "
                                                  "perdues. Continuer ?"));
}

void TfrmVexalor::generate(vx::Kind kind) {
    startAction();
    if (!mayDiscardHandEdits())
        return;
    generateSheet(kind, sheetSettingsFor(kind), [this, kind](const vx::SheetSettings& settings) {
        return vx::DrawReference(kind, settings, session_);
    });
}

void TfrmVexalor::generateSheet(
    vx::Kind kind, const vx::SheetSettings& settings,
    const std::function<std::string(const vx::SheetSettings&)>& reference) {
    ui->ScrollBox1->hide();
    try {
        finishGeneration({vx::GenerateSheet(kind, settings, reference(settings)), kind,
                          std::nullopt, settings.instruction, sheetStyle()});
    } catch (const std::invalid_argument& e) {
        // The fields keep their values within the core's ranges; should a
        // value slip through, the teacher gets a message, not a crash.
        services_.showError(this, QStringLiteral("Les réglages ne permettent pas de faire cette "
                                                 "feuille (%1).")
                                      .arg(QString::fromStdString(e.what())));
        return;
    } catch (const std::exception& e) {
        // Whatever else the core refuses (a level not drawn for this kind),
        // the sheet on screen stays and the teacher is told.
        services_.showError(this, QStringLiteral("Cette feuille n'a pas pu être faite (%1).")
                                      .arg(QString::fromStdString(e.what())));
        return;
    }
    if (kind == vx::Kind::Table) {
        // A table has no correction to print.
        ui->spedtCorriges->setValue(0);
    }
}

void TfrmVexalor::finishGeneration(ShownSheet shown) {
    const vx::Kind kind = *shown.kind;
    showSheet(std::move(shown));
    // The levels' tip follows the last exercise sheet: the table has none.
    if (vx::IsExercise(kind))
        ui->btnNiveau->describe(kind);
}

void TfrmVexalor::showSheet(ShownSheet shown) {
    ui->ScrollBox1->hide();
    ui->edtRef->setText(QString::fromStdString(shown.sheet.ref));
    screen_->show(std::move(shown));
    ui->Shape1->hide();
    ui->btnEnregistre->setEnabled(true);
    ui->btnImprime->setEnabled(true);
}

void TfrmVexalor::btnPuiss1Click() {
    generate(vx::Kind::Puiss1);
}
void TfrmVexalor::btnPuiss2Click() {
    generate(vx::Kind::Puiss2);
}
void TfrmVexalor::btnDecompClick() {
    generate(vx::Kind::Decomp);
}
void TfrmVexalor::btnPuiss2NbClick() {
    generate(vx::Kind::P10Nb);
}
void TfrmVexalor::btnNb2PuissClick() {
    generate(vx::Kind::NbP10);
}

void TfrmVexalor::btnTableClick() {
    generate(vx::Kind::Table);
}

void TfrmVexalor::ckbEditeClick() {
    editing_->setOn(ui->ckbEdite->isChecked());
    QCoreApplication::processEvents();
}

void TfrmVexalor::RxRichEdit1Change() {
    const bool hasText = !ui->RxRichEdit1->document()->isEmpty();
    ui->btnImprime->setEnabled(hasText);
    ui->btnEnregistre->setEnabled(hasText);
    ui->btnApercu->setEnabled(hasText);
    actions_.enableExports(hasText);
    QCoreApplication::processEvents();
}

void TfrmVexalor::btnNouvTexteClick() {
    const QString text = services_.askText(this, QStringLiteral("Nouveau texte"),
                                           QStringLiteral("Entrez votre texte"));
    if (text.isEmpty())
        return;
    ui->cb1->addItem(text);
    ui->cb1->setCurrentText(text);
}

void TfrmVexalor::btnEffaceTexteClick() {
    // The list's current index outlives the text it was picked for (a typed
    // text, or the stored text restored at start): an item counts as selected
    // only while the field shows exactly its text.
    const QString text = ui->cb1->currentText();
    int index = ui->cb1->currentIndex();
    if (index < 0 || ui->cb1->itemText(index) != text)
        index = ui->cb1->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0)
        return;
    // The field keeps its text, with no item selected any more: removing an
    // item changes no instruction, so the indicator stays as it is.
    const QSignalBlocker blocker(ui->cb1);
    ui->cb1->removeItem(index);
    ui->cb1->setCurrentIndex(-1);
    ui->cb1->setEditText(text);
}

void TfrmVexalor::BitBtn1Click() {
    services_.openUrl(vx::ContactMailUrl());
}
void TfrmVexalor::BitBtn2Click() {
    services_.openUrl(vx::UpdatePageUrl());
}
void TfrmVexalor::Label9Click() {
    services_.openUrl(vx::PublisherPageUrl());
}

void TfrmVexalor::actReglesTriggered() {
    generate(vx::Kind::Regles);
}

void TfrmVexalor::actRefaireTriggered() {
    startAction();
    // The dialog itself refuses what is no code, and keeps the text for
    // mending.
    CodeDialog dialog(this);
    if (services_.runDialog(dialog) != QDialog::Accepted)
        return;
    if (dialog.testReference()) {
        remakeTest(*dialog.testReference());
        return;
    }
    if (!dialog.reference())
        return;
    const std::optional<vx::ParsedReference> parsed = dialog.reference();
    if (!mayDiscardHandEdits())
        return;
    vx::SheetSettings settings = sheetSettingsFor(parsed->kind);
    if (parsed->kind == vx::Kind::Table) {
        // The table's code carries its bound, which the field then shows.
        settings.bound = parsed->bound;
        ui->spMaxPremier->setValue(parsed->bound);
    } else {
        // An exercise code carries its level, which the level button then
        // shows: the next sheets and the versions of the class are of the
        // sheet on screen's level.
        settings.level = parsed->level;
        ui->btnNiveau->setValue(parsed->level);
    }
    generateSheet(parsed->kind, settings,
                  [&parsed](const vx::SheetSettings&) { return parsed->ref; });
}

void TfrmVexalor::actVersionsTriggered() {
    startAction();
    const std::optional<vx::Kind> shownKind = screen_->kind();
    if (!shownKind || !vx::IsExercise(*shownKind)) {
        services_.showError(this, QStringLiteral("Faites d'abord une feuille d'exercices (Puiss 1, "
                                                 "Puiss 2, Règles de calcul, Décomposition, "
                                                 "Puiss10 -> Nb ou Nb -> Puiss10) : les versions "
                                                 "sont du type de la feuille affichée, avec les "
                                                 "réglages de la fenêtre."));
        return;
    }
    const vx::SheetSettings settings = sheetSettingsFor(*shownKind);
    VersionsDialog dialog(kDefaultVersions, kMaxVersions, duplex_, settings.level, this);
    if (services_.runDialog(dialog) != QDialog::Accepted)
        return;
    duplex_ = dialog.duplex();
    std::vector<std::string> refs;
    if (const std::optional<QString> said = exports_->writeClassSet(
            *shownKind, dialog.count(), settings, sheetStyle(), duplex_, session_, &refs)) {
        const vx::Kind kind = *shownKind;
        madeVersions_ = MadeVersions{
            screen_->ref(), std::move(refs), [kind, settings](const std::string& ref) {
                return vx::QuizOfSheet(vx::GenerateSheet(kind, settings, ref),
                                       vx::QuizInstruction(kind, settings.instruction));
            }};
        tell(*said);
    }
}

void TfrmVexalor::btnImprimeClick() {
    startAction();
    const int sheets = ui->spedtSujets->typedValue();
    const int corrections = ui->spedtCorriges->typedValue();
    const std::optional<QString> said = exports_->print(screen_->ref(), sheets, corrections);
    if (!said)
        return;
    if (sheets + corrections > 0)
        screen_->kept();
    tell(*said);
}

void TfrmVexalor::btnChoixImpClick() {
    startAction();
    exports_->choosePrinter();
}

void TfrmVexalor::btnEnregistreClick() {
    startAction();
    if (const std::optional<QString> said = exports_->save(screen_->ref())) {
        screen_->kept();
        tell(*said);
    }
}

void TfrmVexalor::actExporterPdfTriggered() {
    if (!actions_.exporterPdf->isEnabled())
        return;
    startAction();
    if (const std::optional<QString> said = exports_->exportPdf(screen_->ref())) {
        screen_->kept();
        tell(*said);
    }
}

bool TfrmVexalor::writeFiles(const std::vector<vx::FileBytes>& files) {
    return exports_->writeFiles(files);
}

QString TfrmVexalor::CorrectionFileName(const QString& fileName, const QString& extension) {
    return SheetExports::CorrectionFileName(fileName, extension);
}

void TfrmVexalor::btnApercuClick() {
    startAction();
    preview_->show(*ui->RxRichEdit1->document(), vx::PrintableArea(*printer_), workFolder());
}

bool TfrmVexalor::CanWriteWorkDir(const QString& folder) {
    return PreviewPages::CanWriteWorkDir(folder);
}

QString TfrmVexalor::workFolder() const {
    const QString folder = vx::WorkFolderForThisProgram(startedFromMenu_);
    if (!folder.isEmpty())
        QDir().mkpath(folder);
    return folder;
}

void TfrmVexalor::showChangeIndicator() {
    if (!restoring_)
        ui->Shape1->show();
}

QStringList TfrmVexalor::watchedValues() const {
    return settingControls_->values();
}

void TfrmVexalor::spMaxPremierClick() {
    int step;
    switch (ui->spMaxPremier->singleStep()) {
    case 10:
        step = 100;
        break;
    case 100:
        step = 1000;
        break;
    case 1000:
        step = 1;
        break;
    default:
        step = 10;
        break;
    }
    ui->spMaxPremier->setSingleStep(step);
}

void TfrmVexalor::Label9MouseMove() {
    look_->boldAdvert(true);
}

void TfrmVexalor::Panel1MouseMove() {
    look_->boldAdvert(false);
}

bool TfrmVexalor::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseMove:
        if (watched == ui->Label9)
            Label9MouseMove();
        else if (watched == ui->Panel1)
            Panel1MouseMove();
        break;
    case QEvent::MouseButtonRelease:
        if (watched == ui->Label9 && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
            ui->Label9->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint()))
            Label9Click();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}
