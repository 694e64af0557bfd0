// The one window of Vexalor: the sheet settings, the six generator buttons,
// the question and correction panes, the output buttons and the links.
// Behaviour sits in small slots named after the events they handle, which
// forward to the objects that do each job: the desktop (desktopservices.h),
// the look (designlook.h), the sheet on screen (screensheet.h), hand editing
// (handediting.h), the actions of "…" (windowactions.h), the files and
// printing (sheetexports.h, exportactions.cpp), the preview (previewpages.h)
// and the settings file (windowsettings.h). The sheets themselves are built
// by the core (sheets/).
//
// The controls keep the names teachers' settings files and the slots know
// them by (mainwindow.ui). Those whose name says nothing:
//   edtRef          the reference code of the sheet on screen (read-only)
//   edtTitre, cb1   the title line and the instruction line of the sheets
//   ckbEdite        the edit switch: hand editing of both panes
//   ckbFrancais     French notation on the sheets (decimal comma, ×), checked by design
//   ckbGrosCaracteres  large print for the sheets made next (on the advertising line)
//   btnNouvTexte    "A": adds an instruction text; btnEffaceTexte "E" removes one
//   RxRichEdit1/2   the question pane and the correction pane
//   spMaxQuest      questions per sheet; spInterligne empty lines after each;
//   btnNiveau       "Niveau": the level of the exercise sheets made next (1, 2, 3)
//   spSepar         hyphens of the separator line; spMaxPremier the table's bound
//   btnPuiss2Nb     powers of ten to decimals ("Puiss10 -> Nb");
//   btnNb2Puiss     decimals to powers of ten ("Nb -> Puiss10")
//   Label9          the publisher's advertising line (a link)
//   BitBtn1, BitBtn2  the mail link and the updates page
//   btnChoixImp     "CI": the printer choice; btnApercu "A": the preview
//   spedtSujets, spedtCorriges  copies of the sheet and of its correction to print
//   Shape1          the change indicator: settings changed since the sheet was made
//   ScrollBox1      the preview box (pages Image1, Image2 on pnlImage1, pnlImage2)
//   Panel2, Panel5, Label8  the wait notice while settings are saved from a removable drive
//   lblAvis         the word after long work: what was written where, or sent to which
//                   printer (a Notice over the bottom of the correction pane)
#pragma once

#include "app/classstore.h"
#include "app/desktopservices.h"
#include "app/flashcomposition.h"
#include "app/testcomposition.h"
#include "app/windowactions.h"
#include "output/savefile.h"
#include "sheets/quiz.h"
#include "sheets/rng.h"
#include "sheets/sheet.h"

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class DesignLook;
class HandEditing;
class PreviewPages;
class ScreenSheet;
class SheetExports;
struct ShownSheet;
class WindowSettings;
class EvaluationDialog;
class FlashShow;
struct FlashHooks;
class Notice;
struct EvaluationHooks;
class QPrinter;
namespace vx {
class SettingControls;
} // namespace vx
namespace Ui {
class TfrmVexalor;
}
class RichPane;

class TfrmVexalor : public QWidget {
    Q_OBJECT
public:
    explicit TfrmVexalor(QWidget* parent = nullptr);
    ~TfrmVexalor() override;

    WindowServices& services() { return services_; }
    const QString& currentRef() const;
    // The sheet on screen as it was made (before any hand edit).
    const vx::Sheet& currentSheet() const;
    // The version of a test on screen; none for a sheet.
    const std::optional<vx::TestVersion>& currentTest() const;
    bool editMode() const;
    // Hand edits made in either pane since the sheet was made, saved,
    // exported or printed.
    bool handEdited() const;
    const QString& settingsPath() const;
    // Another settings file than the one the program chooses
    // (SettingsPathForThisProgram); before the window is first shown.
    void setSettingsPath(const QString& path);
    QPrinter* printer() const { return printer_.get(); }

    // Started from the application menu's entry, which starts programs in
    // the user's home folder: the preview files then go to the user's cache
    // folder instead of littering the home folder.
    void setStartedFromMenu(bool fromMenu) { startedFromMenu_ = fromMenu; }
    // The folder of the preview pages and the write probe as it is now:
    // empty for the working folder (relative names), else the user's cache
    // folder for the program.
    QString workFolder() const;

    // True when an empty probe file could be written in the work folder
    // (empty: the working folder).
    static bool CanWriteWorkDir(const QString& folder);

    // The sheet settings as the window's controls give them now.
    vx::SheetSettings sheetSettings() const;
    // The same for a sheet of `kind`: an instruction left at its design
    // value ("Calculer") becomes the kind's own ("Écrire sous la forme
    // d'une seule puissance" for the rules of calculation), as on the
    // command line.
    vx::SheetSettings sheetSettingsFor(vx::Kind kind) const;
    // How the sheets made now are laid out (large print or not); the code
    // and the items do not depend on it.
    vx::SheetStyle sheetStyle() const;
    // "Recto verso" of the versions dialog, as last chosen.
    bool duplexVersions() const { return duplex_; }
    // The last graded test composed, as the settings file keeps it.
    const vx::TestComposition& evaluation() const { return evaluation_; }
    // The last choice of "Questions flash…", as the settings file keeps it.
    const vx::FlashComposition& flash() const { return flash_; }
    // The show of questions flash on the board, while it runs.
    FlashShow* flashShow() const;

    // What "Écrire les PDF" and "Afficher" of "Composer une évaluation…" do
    // with a composition, their messages and progress over `parent`: true
    // once the files are written, or version `index` (from 0) is in the
    // panes.
    bool writeEvaluation(const vx::TestComposition& composition, QWidget* parent);
    bool showEvaluation(const vx::TestComposition& composition, int index, QWidget* parent);

    // Seeds the engine that draws the reference codes of this session (the
    // window seeds it from the clock), so that tests see fixed codes.
    void seedSession(std::uint64_t seed) { session_ = vx::Rng(seed); }

public slots:
    void btnPuiss1Click();
    void btnPuiss2Click();
    void btnDecompClick();
    void btnPuiss2NbClick();
    void btnNb2PuissClick();
    void btnTableClick();

    void ckbEditeClick();
    void RxRichEdit1Change();
    void btnNouvTexteClick();
    void btnEffaceTexteClick();
    void BitBtn1Click();
    void BitBtn2Click();
    void Label9Click();

    void btnEnregistreClick();
    void btnImprimeClick();
    void btnChoixImpClick();
    void btnApercuClick();

    // The actions of the "…" button, also in the panes' context menus; the
    // first makes a sheet of the rules of calculation, a kind with no room
    // left for a button in the generators' row.
    void actReglesTriggered();
    void actRefaireTriggered();
    void actExporterPdfTriggered();
    // exportactions.cpp: the panes for LibreOffice, the items for Moodle.
    void actExporterOdtTriggered();
    void actExporterMoodleTriggered();
    void actVersionsTriggered();
    void actEvaluationTriggered();
    // flashwindow.cpp: mental maths at the board.
    void actQuestionsFlashTriggered();

    void showChangeIndicator(); // edtTitreChange, spSeparChange, spInterligneChange, cb1Change
    void spMaxPremierClick();
    void Label9MouseMove();
    void Panel1MouseMove();

    // Closes the window as a click on its close box does, and ends the
    // program, for the system asking it to end (a logout, a shutdown, kill,
    // Ctrl+C in the terminal): without a question, the settings saved.
    void closeOnSignal();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The constructor's steps, in their order.
    void setDesignValues();
    void connectEvents();

    void FormCreate();
    void FormCloseQuery();
    void writeSettings(bool closing);
    void generate(vx::Kind kind);
    // Makes the sheet and shows it as a generator click does; a message and
    // nothing else when the core refuses the settings.
    void generateSheet(vx::Kind kind, const vx::SheetSettings& settings,
                       const std::function<std::string(const vx::SheetSettings&)>& reference);
    void finishGeneration(ShownSheet shown);
    // Puts a sheet, or a version of a test, in the panes as made.
    void showSheet(ShownSheet shown);
    // The graded tests (evaluationwindow.cpp): the dialog's hooks, the
    // codes of a composition's versions, a test's version in the panes, a
    // test made again from its code.
    EvaluationHooks evaluationHooks();
    // The composition's test and the names of its versions, in the window's
    // notation and spacing; false, the teacher told why, when either is
    // refused.
    bool composedTest(const vx::TestComposition& composition, QWidget* parent, vx::TestPlan* test,
                      vx::VersionNames* names);
    std::vector<std::string> testCodes(const vx::TestPlan& test, int count, bool forFiles);
    bool showTestVersion(const vx::TestPlan& test, const std::string& ref, const std::string& name,
                         const vx::SheetStyle& style, QWidget* parent,
                         const vx::TestAdaptation& adaptation = {});
    void remakeTest(const vx::ParsedTestReference& parsed);
    // Questions flash (flashwindow.cpp): the dialog's hooks, the codes of a
    // choice (those drawn last unless `fresh`), the show started on the
    // board, the slips written or printed.
    FlashHooks flashHooks();
    std::vector<std::string> flashCodes(const vx::FlashChoicePlan& choice, int panels, bool fresh);
    bool launchFlash(const vx::FlashComposition& composition, const vx::FlashPlan& plan,
                     std::vector<vx::FlashSeries> series);
    std::optional<QString> writeFlashSlips(const std::vector<vx::FlashSeries>& series,
                                           QWidget* parent);
    std::optional<QString> printFlashSlips(const std::vector<vx::FlashSeries>& series,
                                           QWidget* parent);
    // The classes kept between runs (classeswindow.cpp), in the user's data
    // folder: a class list still in the settings file moved there (true
    // once kept), the composition's list restored and kept, the set just
    // written kept with each pupil's code, the set that serves a test and
    // its pupils, a copy found by its code, a class forgotten.
    vx::ClassStore classStore() const;
    bool moveClassList(const vx::TestComposition& composition);
    void restoreClassList(QString* notice);
    void keepClassList(QWidget* parent);
    void keepWrittenSet(const vx::TestComposition& composition, const vx::TestPlan& test,
                        const std::vector<vx::TestVersion>& versions, QWidget* parent);
    std::optional<vx::WrittenSet> writtenSetFor(const vx::TestPlan& test,
                                                const vx::VersionNames& names) const;
    std::optional<vx::FoundCopy> keptCopyOf(const std::string& ref) const;
    bool forgetClass(const std::string& className, QWidget* parent);
    std::optional<QString> switchClass(const std::string& from, const QString& list,
                                       const std::string& to);
    // True when nothing edited by hand would be lost, or the teacher agrees
    // to lose it.
    bool mayDiscardHandEdits();
    // The correction's file name for the chosen questions' file name: the
    // name without its extension, then "_Cor" and `extension`.
    static QString CorrectionFileName(const QString& fileName, const QString& extension);
    // Writes the files all or nothing; on failure shows why and returns false.
    bool writeFiles(const std::vector<vx::FileBytes>& files);
    // What every action of the window does first: the word about the last
    // one goes.
    void startAction();
    // Says, without a dialog, what was written or printed.
    void tell(const QString& text);

    // The settings whose change shows the indicator: every sheet setting,
    // as the settings file keeps it.
    QStringList watchedValues() const;

    std::unique_ptr<Ui::TfrmVexalor> ui;
    // The objects that reach the controls through `ui` are declared after
    // it, so that they go first: the controls send events (focus, selection)
    // while the window destroys them.
    std::unique_ptr<DesignLook> look_;
    std::unique_ptr<ScreenSheet> screen_;
    std::unique_ptr<HandEditing> editing_;
    std::unique_ptr<vx::SettingControls> settingControls_;
    std::unique_ptr<SheetExports> exports_;
    std::unique_ptr<PreviewPages> preview_;
    std::unique_ptr<WindowSettings> settings_;
    QStringList designValues_;
    bool restoring_ = false;
    WindowServices services_;
    vx::Rng session_{0};
    std::unique_ptr<QPrinter> printer_;
    bool startedFromMenu_ = false;
    bool settingsWritten_ = false;
    bool closingOnSignal_ = false;

    WindowActions actions_;
    Notice* notice_ = nullptr;
    // "Recto verso" for the versions of a class set; stored.
    bool duplex_ = false;
    // The last graded test composed; stored.
    vx::TestComposition evaluation_;
    // The dialog while it is open: a session ending meanwhile keeps what it
    // holds.
    QPointer<EvaluationDialog> openEvaluation_;
    // The codes drawn for the version "Afficher" showed, kept for the next
    // "Écrire les PDF" of the same sections and count: the files then hold
    // the version the teacher read.
    vx::TestDraw shownDraw_;
    // The last choice of "Questions flash…"; stored. The codes drawn last
    // for it, and the show while it runs.
    vx::FlashComposition flash_;
    vx::FlashDraw flashDraw_;
    QPointer<QWidget> flashShow_;
    // The versions last made (a class set, a test's versions written or
    // shown), which Exporter pour Moodle puts in one quiz while the sheet
    // they were made from, or one of them, is on screen.
    struct MadeVersions {
        QString shownRef;
        std::vector<std::string> refs;
        std::function<vx::QuizVersion(const std::string& ref)> quiz;
        bool holds(const QString& ref) const;
    };
    std::optional<MadeVersions> madeVersions_;
    // The quiz of what Exporter pour Moodle exports: every version made
    // from the sheet on screen, else the sheet or the test on screen; none
    // for the table (said).
    std::optional<std::vector<vx::QuizVersion>> quizOnScreen();
};
