// The window's side of the graded tests: the "Composer une évaluation…"
// action, the files of a composition, a version in the panes, a test made
// again from its code.
#include "app/evaluationdialog.h"
#include "app/evaluationfiles.h"
#include "app/mainwindow.h"
#include "app/notice.h"
#include "app/screensheet.h"
#include "output/savefile.h"
#include "output/utf8.h"
#include "ui_mainwindow.h"

#include <QDir>
#include <QFileInfo>

#include <stdexcept>

namespace {

using vx::FromUtf8;

} // namespace

void TfrmVexalor::actEvaluationTriggered() {
    startAction();
    vx::TestComposition composition = evaluation_;
    composition.duplex = duplex_;
    EvaluationDialog dialog(composition, evaluationHooks(), this);
    openEvaluation_ = &dialog;
    services_.runDialog(dialog);
    openEvaluation_.clear();
    // Kept however the dialog was left: the next one starts from it.
    evaluation_ = dialog.composition();
    duplex_ = evaluation_.duplex;
    keepClassList(this);
}

EvaluationHooks TfrmVexalor::evaluationHooks() {
    EvaluationHooks hooks;
    hooks.write = [this](const vx::TestComposition& c, QWidget* dialog) {
        return writeEvaluation(c, dialog);
    };
    hooks.show = [this](const vx::TestComposition& c, int index, QWidget* dialog) {
        return showEvaluation(c, index, dialog);
    };
    hooks.chooseFolder = services_.chooseFolder;
    hooks.openListFile = services_.openTextFile;
    hooks.showError = services_.showError;
    hooks.switchClass = [this](const std::string& from, const QString& list,
                               const std::string& to) { return switchClass(from, list, to); };
    hooks.forgetClass = [this](const std::string& className, QWidget* dialog) {
        return forgetClass(className, dialog);
    };
    // Where a save dialog of the window opens: the working folder.
    hooks.proposedFolder = QDir::toNativeSeparators(QDir::currentPath());
    return hooks;
}

std::vector<std::string> TfrmVexalor::testCodes(const vx::TestPlan& test, int count,
                                                bool forFiles) {
    const bool reuse = shownDraw_.Fits(test, count) && !(forFiles && shownDraw_.written);
    return reuse ? shownDraw_.codes : vx::DrawTestReferences(test, count, session_);
}

bool TfrmVexalor::composedTest(const vx::TestComposition& composition, QWidget* parent,
                               vx::TestPlan* test, vx::VersionNames* names) {
    const vx::SheetSettings settings = sheetSettings();
    *test = vx::TestOf(composition, settings.notation, settings.spacing, settings.separator);
    if (const std::string fault = vx::TestPlanFault(*test); !fault.empty()) {
        services_.showError(parent, FromUtf8(fault));
        return false;
    }
    // A total the calculations cannot share in whole quarters: the dialog
    // says it and holds its buttons, and a composition given otherwise is
    // refused as well.
    if (vx::ItemQuarters(*test).empty()) {
        services_.showError(parent, FromUtf8(vx::ItemQuartersFault(*test)));
        return false;
    }
    *names = vx::VersionNamesOf(composition);
    if (!names->fault.isEmpty()) {
        services_.showError(parent, names->fault);
        return false;
    }
    return true;
}

bool TfrmVexalor::writeEvaluation(const vx::TestComposition& composition, QWidget* parent) {
    startAction();
    vx::TestPlan test;
    vx::VersionNames names;
    if (!composedTest(composition, parent, &test, &names))
        return false;
    const QString folder = composition.folder.isEmpty() ? QDir::currentPath() : composition.folder;
    // Said before the versions are drawn and laid out, which for a class
    // takes seconds to minutes.
    vx::FileError folderError;
    if (!vx::CheckFolder(folder, false, &folderError)) {
        services_.showError(parent, vx::FrenchMessage(folderError));
        return false;
    }
    const int count = static_cast<int>(names.names.size());
    std::vector<vx::TestVersion> versions;
    std::vector<std::string> codes;
    try {
        codes = testCodes(test, count, true);
        versions = vx::VersionsOf(test, codes, names.names, composition);
    } catch (const std::exception& e) {
        services_.showError(parent, vx::CannotMakeTest(e));
        return false;
    }
    const vx::TestPdfPaths paths = vx::TestPdfPathsIn(QDir::cleanPath(folder), versions);
    vx::SheetStyle style;
    style.large = composition.large;
    vx::WriteFailure failure;
    if (!services_.writeTestPdfs(versions, test.header, paths, style, composition.duplex, &failure,
                                 services_.progress(parent, vx::TestLayoutLabel(count)))) {
        // Cancelled, nothing was written and nothing needs saying.
        if (!failure.stopped)
            services_.showError(parent, vx::FrenchMessage(failure.file));
        return false;
    }
    // Once written, the next files are drawn anew: two classes given the
    // same test in turn do not get the same versions. "Afficher" meanwhile
    // shows the versions just written, a pupil's as printed.
    shownDraw_ = {test.sections, codes, true, test.header.calculator};
    // Kept with each pupil's name, for "Afficher" and a code typed back
    // after the program was closed.
    keepWrittenSet(composition, test, versions, parent);
    madeVersions_ = MadeVersions{screen_->ref(), codes, [test](const std::string& ref) {
                                     return vx::QuizOfTest(vx::GenerateTest(test, ref));
                                 }};
    tell(vx::TestFilesWritten(paths, count, composition.duplex));
    return true;
}

bool TfrmVexalor::showEvaluation(const vx::TestComposition& composition, int index,
                                 QWidget* parent) {
    startAction();
    vx::TestPlan test;
    vx::VersionNames names;
    if (!composedTest(composition, parent, &test, &names))
        return false;
    const int count = static_cast<int>(names.names.size());
    const std::size_t i = static_cast<std::size_t>(std::clamp(index, 0, count - 1));
    std::vector<std::string> codes;
    // The set written for these pupils, if there is one, gives each pupil's
    // own copy, whenever it was written.
    const std::optional<vx::WrittenSet> written = writtenSetFor(test, names);
    vx::TestAdaptation adaptation;
    try {
        if (written) {
            for (const vx::WrittenCopy& copy : written->copies)
                codes.push_back(copy.ref);
            adaptation = written->copies[i].adaptation;
        } else {
            codes = testCodes(test, count, false);
            adaptation = vx::AdaptationOf(composition, names.names[i]);
        }
    } catch (const std::exception& e) {
        services_.showError(parent, vx::CannotMakeTest(e));
        return false;
    }
    // A pupil's copy as it was handed out, or as it will be printed: in
    // large print when adapted so.
    vx::SheetStyle style;
    style.large = composition.large || adaptation.large;
    if (!showTestVersion(test, codes[i], names.names[i], style, parent, adaptation))
        return false;
    // The versions drawn, written or to be written, each as its code gives it.
    madeVersions_ = MadeVersions{screen_->ref(), codes, [test](const std::string& ref) {
                                     return vx::QuizOfTest(vx::GenerateTest(test, ref));
                                 }};
    // A set written is not written again: the next files are drawn anew.
    if (written)
        shownDraw_ = {test.sections, codes, true, test.header.calculator};
    else if (!(shownDraw_.Fits(test, count) && shownDraw_.codes == codes))
        shownDraw_ = {test.sections, codes, false, test.header.calculator};
    return true;
}

bool TfrmVexalor::showTestVersion(const vx::TestPlan& test, const std::string& ref,
                                  const std::string& name, const vx::SheetStyle& style,
                                  QWidget* parent, const vx::TestAdaptation& adaptation) {
    vx::TestVersion version;
    try {
        version = vx::GenerateTest(test, ref, name, adaptation);
    } catch (const std::exception& e) {
        services_.showError(parent, vx::CannotMakeTest(e));
        return false;
    }
    if (!mayDiscardHandEdits())
        return false;
    vx::Sheet sheet = vx::SheetOf(version);
    showSheet({std::move(sheet), std::nullopt, std::move(version), {}, style});
    return true;
}

void TfrmVexalor::remakeTest(const vx::ParsedTestReference& parsed) {
    const vx::SheetSettings settings = sheetSettings();
    // A pupil's copy of a set written: as it was printed, name and all.
    if (const std::optional<vx::FoundCopy> kept = keptCopyOf(parsed.ref)) {
        vx::SheetStyle style = sheetStyle();
        style.large = style.large || kept->set.large || kept->copy.adaptation.large;
        vx::TestPlan texts = kept->set.texts;
        texts.notation = settings.notation;
        texts.spacing = settings.spacing;
        texts.separator = settings.separator;
        showTestVersion(vx::PlanOfReference(parsed, texts), parsed.ref, kept->copy.name, style,
                        this, kept->copy.adaptation);
        return;
    }
    // The texts of the test last composed when the code is one of its
    // versions; else the design's.
    vx::TestComposition texts;
    if (vx::SameSections(evaluation_.test.sections, parsed.sections))
        texts = evaluation_;
    const vx::TestPlan test = vx::PlanOfReference(
        parsed, vx::TestOf(texts, settings.notation, settings.spacing, settings.separator));
    showTestVersion(test, parsed.ref, {}, sheetStyle(), this);
}
