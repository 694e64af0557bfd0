#include "app/mainwindow.h"
#include "output/utf8.h"

#include "app/anchors.h"
#include "app/codedialog.h"
#include "app/evaluationdialog.h"
#include "app/levelbutton.h"
#include "app/links.h"
#include "app/notice.h"
#include "app/platform.h"
#include "app/settingcontrols.h"
#include "app/versionsdialog.h"
#include "output/printing.h"
#include "output/richeditsvgprint.h"
#include "output/rtfwriter.h"
#include "output/savefile.h"
#include "toolkit/scramble.h"
#include "ui_mainwindow.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QProgressDialog>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QStyle>

#include <cstdio>
#include <stdexcept>

// The pictures live in the window library's resources, which a program
// linking that library must register.
static void InitResources() {
    Q_INIT_RESOURCE(resources);
}

namespace {

constexpr int kDesignWidth = 792;
constexpr int kDesignHeight = 566;
const QColor kFocusColour(255, 255, 202);

// Versions for a class: thirty pupils by default, at most five hundred.
constexpr int kDefaultVersions = 30;
constexpr int kMaxVersions = 500;

// The program's files in the working folder (or, where that folder is not
// fit for them, the user's cache folder): the preview pages (the prefix, the
// page index, ".svg"), the write probe of the preview, and the build note
// written under a debugger.
const QString kPreviewPrefix = QStringLiteral("Temp");
const QString kWriteProbe = QStringLiteral("TWFile.txt");
const QString kBuildNote = QStringLiteral("_DatCompil.txt");

// The files a preview leaves in `folder` (empty: the working folder), which
// closing removes.
QStringList PreviewFiles(const QString& folder) {
    QStringList files;
    for (int i = 0; i < vx::kPreviewPages; ++i)
        files << vx::SvgPageName(vx::WorkFile(folder, kPreviewPrefix), i);
    return files;
}

using vx::FromUtf8;

void SetBackground(QWidget* w, const QColor& colour, QPalette::ColorRole role = QPalette::Window) {
    QPalette pal = w->palette();
    pal.setColor(role, colour);
    w->setPalette(pal);
}

// A message box is as wide as its longest word: a long path or a pasted
// text without blanks would make it wider than the screen. Long words get
// places where a line may break (zero-width spaces), the text stays the same
// to read.
QString Breakable(const QString& message) {
    constexpr int kLongWord = 60;
    QString out;
    out.reserve(message.size() + message.size() / kLongWord);
    int run = 0;
    for (const QChar c : message) {
        run = c.isSpace() ? 0 : run + 1;
        if (run > kLongWord) {
            out += QChar(0x200B);
            run = 1;
        }
        out += c;
    }
    return out;
}

// The folder of a file, as a message names it.
QString FolderOf(const QString& path) {
    return QDir::toNativeSeparators(QFileInfo(path).absolutePath());
}

QString NameOf(const QString& path) {
    return QFileInfo(path).fileName();
}

// "2 exemplaires du sujet", "1 exemplaire du corrigé".
QString Copies(int count, const QString& of) {
    return QStringLiteral("%1 %2 %3")
        .arg(count)
        .arg(count > 1 ? QStringLiteral("exemplaires") : QStringLiteral("exemplaire"), of);
}

// What a print command gave, and where it went: the printer's name, or the
// PDF file the printer writes instead.
QString PrintedNotice(int sheets, int corrections, const QPrinter& printer) {
    if (sheets + corrections == 0)
        return QStringLiteral("Rien n'a été imprimé : Sujets et Corrigés sont à 0.");
    QStringList copies;
    if (sheets > 0)
        copies << Copies(sheets, QStringLiteral("du sujet"));
    if (corrections > 0)
        copies << Copies(corrections, QStringLiteral("du corrigé"));
    const bool plural = sheets + corrections > 1;
    const QString what = copies.join(QStringLiteral(" et "));
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
        return QStringLiteral("%1 %2 dans le fichier %3, dans %4.")
            .arg(what, plural ? QStringLiteral("écrits") : QStringLiteral("écrit"),
                 NameOf(printer.outputFileName()), FolderOf(printer.outputFileName()));
    const QString name = printer.printerName();
    return QStringLiteral("%1 %2 à l'imprimante %3.")
        .arg(what, plural ? QStringLiteral("envoyés") : QStringLiteral("envoyé"),
             name.isEmpty() ? QStringLiteral("par défaut") : QStringLiteral("« %1 »").arg(name));
}

QString AskSaveName(QWidget* parent, const QString& proposedName, const QString& filter,
                    const QString& suffix) {
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(filter);
    dialog.setDefaultSuffix(suffix);
    // Replacing a file of the same name asks nothing, as the sheets of one
    // reference are meant to be written again.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.selectFile(proposedName);
    return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()
               ? dialog.selectedFiles().constFirst()
               : QString();
}

WindowServices DefaultServices() {
    WindowServices s;
    s.openUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    s.askText = [](QWidget* parent, const QString& title, const QString& prompt) {
        return QInputDialog::getText(parent, title, prompt);
    };
    s.showError = [](QWidget* parent, const QString& message) {
        QMessageBox::critical(parent, QCoreApplication::applicationName(), Breakable(message));
    };
    s.confirm = [](QWidget* parent, const QString& question) {
        return QMessageBox::question(parent, QCoreApplication::applicationName(), question,
                                     QMessageBox::Yes | QMessageBox::No,
                                     QMessageBox::No) == QMessageBox::Yes;
    };
    s.runDialog = [](QDialog& dialog) { return dialog.exec(); };
    s.saveFileName = [](QWidget* parent, const QString& proposedName) {
        return AskSaveName(parent, proposedName, QStringLiteral("rtf (*.rtf)"),
                           QStringLiteral("rtf"));
    };
    s.savePdfName = [](QWidget* parent, const QString& proposedName) {
        return AskSaveName(parent, proposedName, QStringLiteral("PDF (*.pdf)"),
                           QStringLiteral("pdf"));
    };
    s.saveOdtName = [](QWidget* parent, const QString& proposedName) {
        return AskSaveName(parent, proposedName, QStringLiteral("OpenDocument (*.odt)"),
                           QStringLiteral("odt"));
    };
    s.saveQuizName = [](QWidget* parent, const QString& proposedName) {
        return AskSaveName(parent, proposedName,
                           QStringLiteral("Moodle XML (*.xml);;GIFT (*.gift)"),
                           QStringLiteral("xml"));
    };
    s.progress = [](QWidget* parent, const QString& label) -> vx::Progress {
        // Shown only once the work has lasted half a second.
        auto dialog =
            std::make_shared<QProgressDialog>(label, QStringLiteral("Annuler"), 0, 1, parent);
        dialog->setWindowModality(Qt::WindowModal);
        dialog->setMinimumDuration(500);
        dialog->setAutoReset(false);
        // The count done rather than a percentage: a bar repaints only when
        // its text or length changes, and a percentage of a long class set
        // stands still for seconds on a slow machine, as a frozen window
        // would.
        auto* bar = new QProgressBar;
        bar->setFormat(QStringLiteral("%v / %m"));
        dialog->setBar(bar);
        return [dialog](int done, int total) {
            // The last word of cancelled work shows nothing: the dialog
            // has gone.
            if (dialog->wasCanceled())
                return false;
            dialog->setMaximum(total);
            dialog->setValue(done);
            QCoreApplication::processEvents();
            return !dialog->wasCanceled();
        };
    };
    s.choosePrinter = [](QWidget* parent, QPrinter* printer) {
        QPrintDialog dialog(printer, parent);
        return dialog.exec() == QDialog::Accepted;
    };
    s.printTarget = [](QPrinter* printer) -> std::unique_ptr<vx::PrintTarget> {
        return std::make_unique<vx::PrinterTarget>(*printer);
    };
    s.writePdfs = [](const std::vector<vx::MarkupPdf>& files, vx::WriteFailure* failure,
                     const vx::Progress& progress) {
        return vx::WriteMarkupPdfs(files, failure, progress);
    };
    s.writeTestPdfs = [](const std::vector<vx::TestVersion>& versions, const vx::TestHeader& header,
                         const vx::TestPdfPaths& paths, const vx::SheetStyle& style, bool duplex,
                         vx::WriteFailure* failure, const vx::Progress& progress) {
        return vx::WriteTestPdfs(versions, header, paths, style, duplex, failure, progress);
    };
    s.chooseFolder = [](QWidget* parent, const QString& start) {
        return QFileDialog::getExistingDirectory(parent, QStringLiteral("Dossier des PDF"), start);
    };
    s.openTextFile = [](QWidget* parent) {
        return QFileDialog::getOpenFileName(parent, QStringLiteral("Ouvrir une liste de la classe"),
                                            QString(),
                                            QStringLiteral("Texte (*.txt *.csv);;Tous les "
                                                           "fichiers (*)"));
    };
    return s;
}

} // namespace

TfrmVexalor::TfrmVexalor(QWidget* parent)
    : QWidget(parent), ui((InitResources(), std::make_unique<Ui::TfrmVexalor>())),
      services_(DefaultServices()), printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)),
      FormStorage1(this, QStringLiteral("TfrmVexalor")) {
    vx::UseSheetPage(*printer_);
    ui->setupUi(this);
    settingControls_ = std::make_unique<vx::SettingControls>(this);
    setDesignValues();
    setDesignLook();
    anchorBands();
    // Connected once the design values are in place, so that only later
    // changes (the user's, or restored settings) show the indicator.
    connectEvents();
    guardPanes();
    createActions();
    notice_ = new Notice(ui->RxRichEdit2);
    designValues_ = watchedValues();
    registerStoredSettings();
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

void TfrmVexalor::setDesignLook() {
    setWindowIcon(QIcon(QStringLiteral(":/icons/vexalor.svg")));
    resize(kDesignWidth, kDesignHeight);
    // The design client area matches an 800 x 600 window with its frame.
    setMinimumSize(kDesignWidth, kDesignHeight);

    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(13);
    setFont(font);
    SetBackground(this, QColor(236, 233, 216));
    QFont refFont(QStringLiteral("Arial"));
    refFont.setPixelSize(11);
    ui->edtRef->setFont(refFont);
    SetBackground(ui->edtRef, palette().color(QPalette::Button), QPalette::Base);

    QFont adFont(QStringLiteral("MS Sans Serif"));
    adFont.setPixelSize(16);
    ui->Label9->setFont(adFont);
    QPalette adPalette = ui->Label9->palette();
    adPalette.setColor(QPalette::Window, QColor(255, 128, 0));
    adPalette.setColor(QPalette::WindowText, QColor(128, 0, 0));
    ui->Label9->setPalette(adPalette);

    // The large-print box sits at the left end of the advertising line,
    // with the look of the window's controls (not the line's colours, nor
    // its bold under the mouse); the line's text is centred in the room
    // the box leaves (eventFilter), so that the box never covers it.
    QFont boxFont = font;
    boxFont.setBold(false);
    ui->ckbGrosCaracteres->setFont(boxFont);
    ui->ckbGrosCaracteres->setAutoFillBackground(true);
    QPalette boxPalette = ui->ckbGrosCaracteres->palette();
    boxPalette.setColor(QPalette::Window, QColor(236, 233, 216));
    boxPalette.setColor(QPalette::WindowText, Qt::black);
    ui->ckbGrosCaracteres->setPalette(boxPalette);
    ui->ckbGrosCaracteres->resize(ui->ckbGrosCaracteres->sizeHint().width(),
                                  ui->ckbGrosCaracteres->height());

    QFont noticeFont(QStringLiteral("Arial"));
    noticeFont.setPixelSize(19);
    ui->Panel5->setFont(noticeFont);
    SetBackground(ui->Panel2, Qt::red);
    SetBackground(ui->Panel5, Qt::white);
    ui->ScrollBox1->setBackgroundRole(QPalette::Button);
    // The box keeps the window's look once it floats in a window of its own.
    ui->ScrollBox1->setFont(font);
    for (QWidget* sheet : {ui->pnlImage1, ui->pnlImage2}) {
        sheet->setBackgroundRole(QPalette::Window);
        SetBackground(sheet, Qt::white);
    }

    ui->spMaxQuest->setMaxLength(2);
    ui->spMaxPremier->setMaxLength(4);
    ui->spedtSujets->setMaxLength(2);
    ui->spedtCorriges->setMaxLength(2);

    // Labels take the size of their caption.
    for (QLabel* label : {ui->Label1, ui->Label6, ui->Label5, ui->Label7, ui->Label3, ui->Label4,
                          ui->Label11, ui->Label12, ui->Label8})
        label->adjustSize();
}

void TfrmVexalor::anchorBands() {
    // Right-anchored and stretching controls of the three bands.
    auto* top = new EdgeAnchors(ui->Panel4, kDesignWidth);
    top->stretch(ui->edtTitre);
    top->stretch(ui->cb1);
    top->anchorRight(ui->btnNouvTexte);
    top->anchorRight(ui->btnEffaceTexte);
    auto* generators = new EdgeAnchors(ui->Panel3, kDesignWidth);
    for (QWidget* w : {static_cast<QWidget*>(ui->btnTable), static_cast<QWidget*>(ui->Label6),
                       static_cast<QWidget*>(ui->spMaxPremier)})
        generators->anchorRight(w);
    auto* bottom = new EdgeAnchors(ui->Panel1, kDesignWidth);
    for (QWidget* w : {static_cast<QWidget*>(ui->BitBtn2), static_cast<QWidget*>(ui->btnImprime),
                       static_cast<QWidget*>(ui->btnChoixImp), static_cast<QWidget*>(ui->btnApercu),
                       static_cast<QWidget*>(ui->Label3), static_cast<QWidget*>(ui->spedtSujets),
                       static_cast<QWidget*>(ui->Label4), static_cast<QWidget*>(ui->spedtCorriges),
                       static_cast<QWidget*>(ui->Shape1)})
        bottom->anchorRight(w);

    // The splitter moves only the upper pane; the lower one takes the rest.
    ui->Splitter1->setStretchFactor(0, 0);
    ui->Splitter1->setStretchFactor(1, 1);
    ui->Splitter1->setSizes({166, kDesignHeight - 56 - 166 - 3 - 19 - 47});
    ui->Splitter1->handle(1)->setCursor(Qt::SizeVerCursor);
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

    // Focus colours, the advertising line's feedback and its click.
    for (QWidget* w : {static_cast<QWidget*>(ui->edtTitre), static_cast<QWidget*>(ui->cb1),
                       static_cast<QWidget*>(ui->cb1->lineEdit())})
        w->installEventFilter(this);
    ui->Label9->setMouseTracking(true);
    ui->Label9->installEventFilter(this);
    ui->Panel1->setMouseTracking(true);
    ui->Panel1->installEventFilter(this);
    connect(ui->RxRichEdit2, &RichPane::mouseMoved, this, &TfrmVexalor::Panel1MouseMove);
    for (RichPane* pane : {ui->RxRichEdit1, ui->RxRichEdit2})
        connect(pane, &RichPane::editedByHand, this, [this] { handEdited_ = true; });
}

void TfrmVexalor::guardPanes() {
    for (RichPane* pane : {ui->RxRichEdit1, ui->RxRichEdit2}) {
        connect(pane, &RichPane::mousePressed, this, [this, pane] { guardSelection(pane); });
        connect(pane, &RichPane::mouseReleased, this, [this, pane] { guardSelection(pane); });
        connect(pane, &RichPane::mouseMoved, this, [this, pane](Qt::MouseButtons buttons) {
            if (buttons != Qt::NoButton)
                guardSelection(pane);
        });
        connect(pane, &RichPane::dragMoving, this, [this, pane](QDragMoveEvent* event) {
            if (!EditMode)
                event->ignore();
            guardSelection(pane);
        });
        connect(pane, &RichPane::dropped, this, [this, pane](QDropEvent* event) {
            if (!EditMode)
                event->ignore();
            guardSelection(pane);
        });
        // A selection made without the mouse (Ctrl+A, "Select All" of the
        // context menu) is guarded too.
        connect(pane, &QTextEdit::selectionChanged, this, [this, pane] {
            if (pane->textCursor().hasSelection())
                guardSelection(pane);
        });
    }
}

TfrmVexalor::~TfrmVexalor() {
    // Settings are written on destruction only when no close request wrote
    // them (a window destroyed without one).
    if (FormStorage1.wasRead() && !settingsWritten_)
        writeSettings(false);
}

void TfrmVexalor::setSettingsPath(const QString& path) {
    settingsPath_ = path;
    FormStorage1.setFileName(path);
}

void TfrmVexalor::registerStoredSettings() {
    auto number = [this](const QString& key, NumberField* field) {
        FormStorage1.addProperty(
            key, [field] { return QString::number(field->typedValue()); },
            [field](const QString& v) { field->setValue(vx::FormStorage::ToInt(v)); });
    };
    auto paneHeight = [this](const QString& key, RichPane* pane, bool applies) {
        FormStorage1.addProperty(
            key, [pane] { return QString::number(pane->height()); },
            [this, applies](const QString& v) {
                // Only the upper pane's height lasts: the lower one takes the rest.
                if (!applies)
                    return;
                const QList<int> sizes = ui->Splitter1->sizes();
                const int total = sizes.value(0) + sizes.value(1);
                const int height =
                    qMax(ui->RxRichEdit1->minimumHeight(), vx::FormStorage::ToInt(v));
                ui->Splitter1->setSizes({height, qMax(0, total - height)});
            });
    };
    // A check box is stored as "True" or "False"; anything else leaves it
    // as it is. `apply` gets the restored state.
    auto checked = [this](const QString& key, std::function<bool()> get,
                          std::function<void(bool)> apply) {
        FormStorage1.addProperty(
            key,
            [get = std::move(get)] {
                return get() ? QStringLiteral("True") : QStringLiteral("False");
            },
            [apply = std::move(apply)](const QString& v) {
                if (v.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
                    apply(true);
                else if (v.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
                    apply(false);
            });
    };
    // The sheet settings under the table's keys, and the window's own values
    // between them where the settings file has always had them. The keys are
    // written out, not made from the controls' names, so that renaming a
    // control keeps the teachers' settings. Keys added later (the level,
    // last) go after all of these; missing, a setting keeps its design
    // value, and a stored value other than the design's shows the change
    // indicator.
    for (const vx::SheetSettingInfo& info : vx::SheetSettingTable()) {
        settingControls_->store(FormStorage1, info);
        switch (info.id) {
        case vx::SettingId::Questions:
            paneHeight(QStringLiteral("RxRichEdit1_Height"), ui->RxRichEdit1, true);
            number(QStringLiteral("spedtCorriges_Value"), ui->spedtCorriges);
            number(QStringLiteral("spedtSujets_Value"), ui->spedtSujets);
            break;
        case vx::SettingId::Spacing:
            // Before the instruction's text, which filling the list would
            // replace.
            FormStorage1.addList(
                QStringLiteral("cb1_Items"),
                [this] {
                    QStringList items;
                    for (int i = 0; i < ui->cb1->count(); ++i)
                        items << ui->cb1->itemText(i);
                    return items;
                },
                [this](const QStringList& items) {
                    const QString text = ui->cb1->currentText();
                    ui->cb1->clear();
                    ui->cb1->addItems(items);
                    ui->cb1->setCurrentText(text);
                });
            break;
        case vx::SettingId::Bound:
            FormStorage1.addProperty(
                QStringLiteral("spMaxPremier_Increment"),
                [this] { return QString::number(ui->spMaxPremier->singleStep()); },
                [this](const QString& v) {
                    ui->spMaxPremier->setSingleStep(vx::FormStorage::ToInt(v));
                });
            paneHeight(QStringLiteral("RxRichEdit2_Height"), ui->RxRichEdit2, false);
            checked(
                QStringLiteral("ckbEdite_Checked"), [this] { return ui->ckbEdite->isChecked(); },
                [this](bool on) {
                    // A restored state that differs from the box's runs its
                    // click handler, as a click would.
                    if (on != ui->ckbEdite->isChecked()) {
                        ui->ckbEdite->setChecked(on);
                        ckbEditeClick();
                    }
                });
            break;
        case vx::SettingId::Notation:
            // "Recto verso" of the versions dialog.
            checked(
                QStringLiteral("ckbRectoVerso_Checked"), [this] { return duplex_; },
                [this](bool on) { duplex_ = on; });
            break;
        default:
            break;
        }
    }
    // The last graded test composed, after everything else.
    vx::StoreComposition(FormStorage1, evaluation_,
                         [this](const vx::TestComposition& c) { return moveClassList(c); });
}

void TfrmVexalor::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (FormStorage1.wasRead())
        return;
    // First show: restore the stored settings; without a stored placement
    // the window starts in the middle of the screen. Restoring the list of
    // instruction texts passes through other texts on its way, so the
    // indicator is not driven by the restore's own events but by what it
    // leaves: a setting that differs from the design shows it.
    restoring_ = true;
    QString notice;
    FormStorage1.restore(
        [this] {
            if (!screen())
                return;
            const QRect area = screen()->availableGeometry();
            QRect frame = frameGeometry();
            frame.moveCenter(area.center());
            move(frame.topLeft());
        },
        &notice);
    restoring_ = false;
    // The class list is the data folder's, for the class the header names.
    restoreClassList(&notice);
    if (watchedValues() != designValues_)
        ui->Shape1->show();
    if (!notice.isEmpty())
        services_.showError(this, notice);
}

void TfrmVexalor::writeSettings(bool closing) {
    // An installed program that knows no configuration folder of the user
    // keeps no settings (vx::ChooseSettingsPath).
    if (openEvaluation_) {
        evaluation_ = openEvaluation_->composition();
        duplex_ = evaluation_.duplex;
        keepClassList(this);
    }
    if (settingsPath_.isEmpty()) {
        settingsWritten_ = true;
        return;
    }
    QString error;
    // The user's configuration folder may not exist yet; the program's own
    // folder always does.
    QDir().mkpath(QFileInfo(settingsPath_).absolutePath());
    settingsWritten_ = FormStorage1.save(closing, &error);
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
    // Both places a preview may have used: the working folder may have
    // become unwritable, or the window started from the menu.
    QStringList files = PreviewFiles({}) << kWriteProbe;
    const QString cache = vx::UserCacheFolder();
    if (!cache.isEmpty())
        files << PreviewFiles(cache) << vx::WorkFile(cache, kWriteProbe);
    for (const QString& name : files) {
        if (QFile::exists(name))
            QFile::remove(name);
    }
    if (!cache.isEmpty())
        QDir().rmdir(cache); // only when nothing else is in it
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
    if (FormStorage1.wasRead())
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
    return !handEdited_ ||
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
        finishGeneration(kind, vx::GenerateSheet(kind, settings, reference(settings)));
        currentInstruction_ = settings.instruction;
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

void TfrmVexalor::finishGeneration(vx::Kind kind, const vx::Sheet& sheet) {
    showSheet(sheet, sheetStyle());
    currentKind_ = kind;
    // The levels' tip follows the last exercise sheet: the table has none.
    if (vx::IsExercise(kind))
        ui->btnNiveau->describe(kind);
}

void TfrmVexalor::showSheet(const vx::Sheet& sheet, const vx::SheetStyle& style) {
    ui->ScrollBox1->hide();
    currentSheet_ = sheet;
    currentTest_.reset();
    currentKind_.reset();
    handEdited_ = false;
    CurrentRef = QString::fromStdString(sheet.ref);
    ui->edtRef->setText(CurrentRef);
    ui->RxRichEdit1->loadSheet(sheet, vx::Side::Question, style);
    ui->RxRichEdit2->loadSheet(sheet, vx::Side::Correction, style);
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
    EditMode = ui->ckbEdite->isChecked();
    for (RichPane* pane : {ui->RxRichEdit1, ui->RxRichEdit2})
        pane->setReadOnly(!EditMode);
    for (RichPane* pane : {ui->RxRichEdit1, ui->RxRichEdit2})
        pane->setTabChangesFocus(!EditMode);
    QCoreApplication::processEvents();
}

void TfrmVexalor::guardSelection(RichPane* pane) {
    if (EditMode)
        return;
    // The caret goes to the position given by the caption's length, with
    // nothing selected, so no text stays selected with the mouse. The view
    // stays where the teacher scrolled it: moving the caret would otherwise
    // bring the top of the sheet back.
    const int end = qMax(0, pane->document()->characterCount() - 1);
    const int position = qMin(static_cast<int>(windowTitle().size()), end);
    QTextCursor cursor = pane->textCursor();
    if (!cursor.hasSelection() && cursor.position() == position)
        return;
    const int x = pane->horizontalScrollBar()->value();
    const int y = pane->verticalScrollBar()->value();
    cursor.setPosition(position);
    pane->setTextCursor(cursor);
    pane->horizontalScrollBar()->setValue(x);
    pane->verticalScrollBar()->setValue(y);
}

void TfrmVexalor::RxRichEdit1Change() {
    const bool hasText = !ui->RxRichEdit1->document()->isEmpty();
    ui->btnImprime->setEnabled(hasText);
    ui->btnEnregistre->setEnabled(hasText);
    ui->btnApercu->setEnabled(hasText);
    actExporterPdf_->setEnabled(hasText);
    actExporterOdt_->setEnabled(hasText);
    actExporterMoodle_->setEnabled(hasText);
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

bool TfrmVexalor::writeFiles(const std::vector<vx::FileBytes>& files) {
    vx::FileError error;
    if (vx::WriteFilesAtomically(files, &error))
        return true;
    services_.showError(this, vx::FrenchMessage(error));
    return false;
}

void TfrmVexalor::btnEnregistreClick() {
    startAction();
    const QString fileName = services_.saveFileName(this, CurrentRef + QStringLiteral(".rtf"));
    if (fileName.isEmpty())
        return;
    // A name ending in ".txt" takes the questions as plain text; the
    // correction is RTF whatever the name. The two files are a pair: both
    // are written, or neither, and a hand edit stays unsaved until they are.
    const QTextDocument& questions = *ui->RxRichEdit1->document();
    const bool plain = fileName.endsWith(QStringLiteral(".txt"), Qt::CaseInsensitive);
    const QString correction = CorrectionFileName(fileName, QStringLiteral(".rtf"));
    if (!writeFiles({{fileName, plain ? vx::WritePlainText(questions) : vx::WriteRtf(questions)},
                     {correction, vx::WriteRtf(*ui->RxRichEdit2->document())}}))
        return;
    handEdited_ = false;
    tell(QStringLiteral("Feuille et corrigé enregistrés dans %1 : %2 et %3.")
             .arg(FolderOf(fileName), NameOf(fileName), NameOf(correction)));
}

QString TfrmVexalor::CorrectionFileName(const QString& fileName, const QString& extension) {
    const QFileInfo info(fileName);
    const QString name = info.fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString base = dot < 0 ? name : name.left(dot);
    return info.dir().filePath(base + QStringLiteral("_Cor") + extension);
}

void TfrmVexalor::createActions() {
    const auto action = [this](const QString& text, const QString& tip, const QKeySequence& keys,
                               void (TfrmVexalor::*slot)()) {
        auto* a = new QAction(text, this);
        a->setToolTip(tip);
        a->setStatusTip(tip);
        a->setShortcut(keys);
        a->setShortcutContext(Qt::WindowShortcut);
        connect(a, &QAction::triggered, this, slot);
        addAction(a); // the shortcut works wherever the focus is in the window
        return a;
    };
    actRegles_ =
        action(QStringLiteral("Règles de calcul"),
               QStringLiteral("Une feuille d'exercices sur les règles de calcul : "
                              "produits, quotients et puissances de puissances à écrire "
                              "sous la forme d'une seule puissance"),
               QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R), &TfrmVexalor::actReglesTriggered);
    actRefaire_ = action(QStringLiteral("Refaire une feuille depuis son code…"),
                         QStringLiteral("Refaire une feuille et son corrigé à partir du code "
                                        "imprimé sur la feuille (par exemple P1_070319)"),
                         QKeySequence(Qt::CTRL | Qt::Key_R), &TfrmVexalor::actRefaireTriggered);
    actExporterPdf_ = action(QStringLiteral("Exporter en PDF…"),
                             QStringLiteral("Enregistrer la feuille et son corrigé en PDF, "
                                            "tels qu'ils s'impriment, retouches comprises"),
                             QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E),
                             &TfrmVexalor::actExporterPdfTriggered);
    actVersions_ =
        action(QStringLiteral("Versions pour la classe…"),
               QStringLiteral("Une feuille différente par élève, du type de celle "
                              "affichée, et les corrigés dans le même ordre, en PDF"),
               QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V), &TfrmVexalor::actVersionsTriggered);
    actEvaluation_ = action(QStringLiteral("Composer une évaluation…"),
                            QStringLiteral("Une évaluation notée de plusieurs exercices, une "
                                           "version par élève, avec les corrigés et la grille "
                                           "de correction, en PDF"),
                            QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T),
                            &TfrmVexalor::actEvaluationTriggered);
    actExporterOdt_ = action(QStringLiteral("Exporter en ODT…"),
                             QStringLiteral("Enregistrer la feuille et son corrigé pour "
                                            "LibreOffice (OpenDocument), retouches comprises"),
                             QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O),
                             &TfrmVexalor::actExporterOdtTriggered);
    actExporterMoodle_ = action(
        QStringLiteral("Exporter pour Moodle…"),
        QStringLiteral("Un questionnaire Moodle (Moodle XML ou GIFT) : une question par "
                       "calcul de la feuille ou de l'évaluation affichée, sans les "
                       "retouches faites à la main"),
        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_M), &TfrmVexalor::actExporterMoodleTriggered);
    for (QAction* a : {actExporterPdf_, actExporterOdt_, actExporterMoodle_})
        a->setEnabled(false);

    auto* menu = new QMenu(ui->btnPlus);
    menu->setToolTipsVisible(true);
    menu->addAction(actRegles_);
    menu->addSeparator();
    menu->addActions({actRefaire_, actExporterPdf_, actExporterOdt_, actExporterMoodle_,
                      actVersions_, actEvaluation_});
    ui->btnPlus->setMenu(menu);
    for (RichPane* pane : {ui->RxRichEdit1, ui->RxRichEdit2})
        pane->setExtraActions({actRegles_, actRefaire_, actExporterPdf_, actExporterOdt_,
                               actExporterMoodle_, actVersions_, actEvaluation_});

    // Ctrl+S and Ctrl+P: the Save and Print buttons, when they are enabled.
    const auto clickWhenEnabled = [this](const QKeySequence& keys, QPushButton* button) {
        auto* shortcut = new QShortcut(keys, this);
        connect(shortcut, &QShortcut::activated, button, [button] {
            if (button->isEnabled())
                button->click();
        });
    };
    clickWhenEnabled(QKeySequence(Qt::CTRL | Qt::Key_S), ui->btnEnregistre);
    clickWhenEnabled(QKeySequence(Qt::CTRL | Qt::Key_P), ui->btnImprime);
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

void TfrmVexalor::actExporterPdfTriggered() {
    if (!actExporterPdf_->isEnabled())
        return;
    startAction();
    const QString fileName = services_.savePdfName(this, CurrentRef + QStringLiteral(".pdf"));
    if (fileName.isEmpty())
        return;
    // Both panes as they are now, through the page layout of printing; no
    // correction file for a table, whose lower pane is empty.
    std::vector<vx::FileBytes> files;
    const auto render = [&](RichPane* pane, const QString& path) {
        QByteArray bytes;
        if (!vx::RenderPdf({pane->document()}, QFileInfo(path).completeBaseName(), &bytes)) {
            services_.showError(this,
                                vx::FrenchMessage({QFileInfo(path).absoluteFilePath(),
                                                   vx::FileError::Step::Write, vx::kLayoutFailed}));
            return false;
        }
        files.emplace_back(path, std::move(bytes));
        return true;
    };
    if (!render(ui->RxRichEdit1, fileName))
        return;
    if (!ui->RxRichEdit2->document()->isEmpty() &&
        !render(ui->RxRichEdit2, CorrectionFileName(fileName, QStringLiteral(".pdf"))))
        return;
    if (!writeFiles(files))
        return;
    handEdited_ = false;
    if (files.size() == 1)
        tell(QStringLiteral("Feuille enregistrée en PDF dans %1 : %2.")
                 .arg(FolderOf(files[0].first), NameOf(files[0].first)));
    else
        tell(QStringLiteral("Feuille et corrigé enregistrés en PDF dans %1 : %2 et %3.")
                 .arg(FolderOf(files[0].first), NameOf(files[0].first), NameOf(files[1].first)));
}

void TfrmVexalor::actVersionsTriggered() {
    startAction();
    if (!currentKind_ || !vx::IsExercise(*currentKind_)) {
        services_.showError(this, QStringLiteral("Faites d'abord une feuille d'exercices (Puiss 1, "
                                                 "Puiss 2, Règles de calcul, Décomposition, "
                                                 "Puiss10 -> Nb ou Nb -> Puiss10) : les versions "
                                                 "sont du type de la feuille affichée, avec les "
                                                 "réglages de la fenêtre."));
        return;
    }
    const vx::SheetSettings settings = sheetSettingsFor(*currentKind_);
    VersionsDialog dialog(kDefaultVersions, kMaxVersions, duplex_, settings.level, this);
    if (services_.runDialog(dialog) != QDialog::Accepted)
        return;
    duplex_ = dialog.duplex();
    const int count = dialog.count();
    const vx::Kind kind = *currentKind_;
    std::vector<vx::Sheet> sheets;
    try {
        for (const std::string& ref : vx::DrawReferences(kind, count, session_, settings.level))
            sheets.push_back(vx::GenerateSheet(kind, settings, ref));
    } catch (const std::invalid_argument& e) {
        services_.showError(this, QStringLiteral("Les réglages ne permettent pas de faire ces "
                                                 "feuilles (%1).")
                                      .arg(QString::fromStdString(e.what())));
        return;
    } catch (const std::exception& e) {
        services_.showError(this, QStringLiteral("Ces versions n'ont pas pu être faites (%1).")
                                      .arg(QString::fromStdString(e.what())));
        return;
    }
    const QString fileName = services_.savePdfName(
        this, QString::fromStdString(vx::BundleName(sheets)) + QStringLiteral(".pdf"));
    if (fileName.isEmpty())
        return;
    // Said before the versions are laid out, which for a class takes
    // seconds to minutes.
    vx::FileError folderError;
    if (!vx::CheckFolder(QFileInfo(fileName).absolutePath(), false, &folderError)) {
        services_.showError(this, vx::FrenchMessage(folderError));
        return;
    }
    // The same files as the command line's bundle: the question sheets, then
    // their corrections in the same order, each sheet from a new page.
    vx::MarkupPdf questions;
    questions.path = fileName;
    vx::MarkupPdf corrections;
    corrections.path = CorrectionFileName(fileName, QStringLiteral(".pdf"));
    corrections.side = vx::Side::Correction;
    for (vx::MarkupPdf* file : {&questions, &corrections}) {
        file->title = QFileInfo(file->path).completeBaseName();
        file->style = sheetStyle();
        file->duplex = duplex_;
        file->sheets = sheets;
    }
    vx::WriteFailure failure;
    if (!services_.writePdfs({questions, corrections}, &failure,
                             services_.progress(this, QStringLiteral("Mise en page de %1 versions "
                                                                     "et de leurs corrigés…")
                                                          .arg(count)))) {
        if (!failure.stopped)
            services_.showError(this, vx::FrenchMessage(failure.file));
        return;
    }
    const QString written = count > 1 ? QStringLiteral("%1 versions enregistrées").arg(count)
                                      : QStringLiteral("1 version enregistrée");
    tell(QStringLiteral("%1%2 dans %3 : %4 (les sujets) et %5 (les corrigés).")
             .arg(written, duplex_ ? QStringLiteral(" recto verso") : QString(),
                  FolderOf(questions.path), NameOf(questions.path), NameOf(corrections.path)));
}

void TfrmVexalor::btnImprimeClick() {
    startAction();
    const std::unique_ptr<vx::PrintTarget> target = services_.printTarget(printer_.get());
    const int sheets = ui->spedtSujets->typedValue();
    const int corrections = ui->spedtCorriges->typedValue();
    QString error;
    bool ok = vx::PrintCopies(*ui->RxRichEdit1->document(), sheets, *target,
                              CurrentRef + QStringLiteral(".rtf"), &error) &&
              vx::PrintCopies(*ui->RxRichEdit2->document(), corrections, *target,
                              CurrentRef + QStringLiteral("-Cor.rtf"), &error);
    // Closes a PDF file that took every copy, even after a failed one, so
    // that what was printed is not lost.
    if (!target->finish(ok ? &error : nullptr))
        ok = false;
    if (!ok) {
        services_.showError(this, error);
        return;
    }
    if (sheets + corrections > 0)
        handEdited_ = false;
    tell(PrintedNotice(sheets, corrections, *printer_));
}

void TfrmVexalor::btnChoixImpClick() {
    startAction();
    services_.choosePrinter(this, printer_.get());
    // Whatever page the dialog chose, sheets print on theirs.
    vx::UseSheetPage(*printer_);
}

QString TfrmVexalor::workFolder() const {
    const QString folder = vx::WorkFolderForThisProgram(startedFromMenu_);
    if (!folder.isEmpty())
        QDir().mkpath(folder);
    return folder;
}

bool TfrmVexalor::CanWriteWorkDir(const QString& folder) {
    return vx::ReplaceFileAtomically(vx::WorkFile(folder, kWriteProbe), {}, nullptr);
}

bool TfrmVexalor::preparePreviewFolder(const QString& folder) {
    if (!CanWriteWorkDir(folder))
        return false;
    for (const QString& name : PreviewFiles(folder)) {
        const QFileInfo page(name);
        if ((page.exists() || page.isSymLink()) && !QFile::remove(name))
            return false;
    }
    return true;
}

void TfrmVexalor::btnApercuClick() {
    startAction();
    QString folder = workFolder();
    if (!preparePreviewFolder(folder)) {
        // A shared working folder where another user's files stand under
        // the preview's names, which only their owner may replace: the
        // user's own cache folder serves instead.
        const QString cache = vx::UserCacheFolder();
        if (cache.isEmpty() || folder == cache)
            return;
        QDir().mkpath(cache);
        folder = cache;
        if (!preparePreviewFolder(folder))
            return;
    }
    const QStringList pages = PreviewFiles(folder);
    ui->Image1->load(QByteArray());
    ui->Image2->load(QByteArray());
    QCoreApplication::processEvents();
    if (CanWriteWorkDir(folder))
        vx::RichEditToSvg(*ui->RxRichEdit1->document(), vx::WorkFile(folder, kPreviewPrefix),
                          vx::PrintableArea(*printer_));
    QCoreApplication::processEvents();
    QSvgWidget* const images[] = {ui->Image1, ui->Image2};
    for (int i = 0; i < vx::kPreviewPages; ++i) {
        if (QFile::exists(pages[i]))
            images[i]->load(pages[i]);
    }
    ui->ScrollBox1->verticalScrollBar()->setValue(0);
    if (ui->ScrollBox1->isWindow()) {
        ui->ScrollBox1->show();
        return;
    }
    // The first preview floats the box into a tool window of its own in the
    // middle of the screen; later ones show it where the user left it.
    const QSize size = ui->ScrollBox1->size();
    const QRect screenRect = screen()->geometry();
    ui->ScrollBox1->setParent(this, Qt::Tool);
    ui->ScrollBox1->setWindowTitle(QStringLiteral("Aperçu avant impression"));
    ui->ScrollBox1->setGeometry(screenRect.x() + (screenRect.width() - size.width()) / 2,
                                screenRect.y() + (screenRect.height() - size.height()) / 2,
                                size.width(), size.height());
    ui->ScrollBox1->show();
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
    QFont f = ui->Label9->font();
    f.setBold(true);
    ui->Label9->setFont(f);
}

void TfrmVexalor::Panel1MouseMove() {
    QFont f = ui->Label9->font();
    f.setBold(false);
    ui->Label9->setFont(f);
}

void TfrmVexalor::setFocusColour(QWidget* control, const QColor& colour) {
    SetBackground(control, colour, QPalette::Base);
    if (auto* combo = qobject_cast<QComboBox*>(control))
        SetBackground(combo->lineEdit(), colour, QPalette::Base);
}

bool TfrmVexalor::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseMove:
        if (watched == ui->Label9)
            Label9MouseMove();
        else if (watched == ui->Panel1)
            Panel1MouseMove();
        break;
    case QEvent::Resize:
        // Set again at each size: a frame gives its contents the whole
        // width while it is narrower than the margin.
        if (watched == ui->Label9)
            ui->Label9->setContentsMargins(ui->ckbGrosCaracteres->geometry().right() + 1, 0, 0, 0);
        break;
    case QEvent::MouseButtonRelease:
        if (watched == ui->Label9 && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
            ui->Label9->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint()))
            Label9Click();
        break;
    case QEvent::FocusIn:
    case QEvent::FocusOut: {
        QWidget* control = nullptr;
        if (watched == ui->edtTitre)
            control = ui->edtTitre;
        else if (watched == ui->cb1 || watched == ui->cb1->lineEdit())
            control = ui->cb1;
        if (control)
            setFocusColour(control,
                           event->type() == QEvent::FocusIn ? kFocusColour : QColor(Qt::white));
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}
