// The window's exports for other programs: the panes as OpenDocument text
// for LibreOffice, and the sheet or test on screen as a quiz for Moodle,
// each through the writer of its row of the table of formats.
#include "app/formatchoices.h"
#include "app/mainwindow.h"
#include "app/screensheet.h"
#include "sheets/quiz.h"
#include "ui_mainwindow.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

QString Folder(const QString& path) {
    return QDir::toNativeSeparators(QFileInfo(path).absolutePath());
}

QString Name(const QString& path) {
    return QFileInfo(path).fileName();
}

} // namespace

void TfrmVexalor::actExporterOdtTriggered() {
    if (!actions_.exporterOdt->isEnabled())
        return;
    startAction();
    const vx::FormatInfo& odt = vx::FormatOf("odt");
    const QString fileName = services_.saveOdtName(this, screen_->ref() + vx::ExtensionOf(odt));
    if (fileName.isEmpty())
        return;
    // Both panes as they are now, hand edits included, as PDF export takes
    // them; no correction file for a table, whose lower pane is empty.
    vx::FileError error;
    const std::optional<std::vector<vx::FileBytes>> files = vx::RenderPanes(
        odt, fileName, *ui->RxRichEdit1->document(),
        CorrectionFileName(fileName, vx::ExtensionOf(odt)), *ui->RxRichEdit2->document(), &error);
    if (!files) {
        services_.showError(this, vx::FrenchMessage(error));
        return;
    }
    if (!writeFiles(*files))
        return;
    screen_->kept();
    const QString& first = files->front().first;
    if (files->size() == 1)
        tell(QStringLiteral("Feuille enregistrée pour LibreOffice dans %1 : %2.")
                 .arg(Folder(first), Name(first)));
    else
        tell(QStringLiteral("Feuille et corrigé enregistrés pour LibreOffice dans %1 : %2 et %3.")
                 .arg(Folder(first), Name(first), Name(files->back().first)));
}

bool TfrmVexalor::MadeVersions::holds(const QString& ref) const {
    return ref == shownRef || std::ranges::find(refs, ref.toStdString()) != refs.end();
}

std::optional<std::vector<vx::QuizVersion>> TfrmVexalor::quizOnScreen() {
    std::vector<vx::QuizVersion> quiz;
    const ShownSheet& shown = screen_->shown();
    // The quiz is made from the items as drawn: what was typed into the
    // panes by hand has no question of its own to become.
    if (madeVersions_ && madeVersions_->holds(screen_->ref())) {
        try {
            for (const std::string& ref : madeVersions_->refs)
                quiz.push_back(madeVersions_->quiz(ref));
        } catch (const std::exception& e) {
            services_.showError(this,
                                QStringLiteral("Ces versions n'ont pas pu être refaites (%1).")
                                    .arg(QString::fromStdString(e.what())));
            return std::nullopt;
        }
    } else if (shown.test) {
        quiz.push_back(vx::QuizOfTest(*shown.test));
    } else if (shown.kind && vx::IsExercise(*shown.kind)) {
        quiz.push_back(
            vx::QuizOfSheet(shown.sheet, vx::QuizInstruction(*shown.kind, shown.instruction)));
    } else {
        services_.showError(this, QStringLiteral("Faites d'abord une feuille d'exercices ou une "
                                                 "évaluation : la table des nombres premiers n'a "
                                                 "pas de questions à poser dans Moodle."));
        return std::nullopt;
    }
    return quiz;
}

void TfrmVexalor::actExporterMoodleTriggered() {
    if (!actions_.exporterMoodle->isEnabled())
        return;
    startAction();
    const std::optional<std::vector<vx::QuizVersion>> quiz = quizOnScreen();
    if (!quiz)
        return;
    // One category a version, "Vexalor/CODE": the file is named by the
    // first and the last, as the command line names it.
    const auto code = [](const vx::QuizVersion& version) {
        return QString::fromStdString(version.category.substr(version.category.find('/') + 1));
    };
    const QString first = code(quiz->front());
    const QString last = code(quiz->back());
    const QString name =
        quiz->size() > 1
            ? QString::fromStdString(vx::BundleName(first.toStdString(), last.toStdString()))
            : first;
    const QString fileName =
        services_.saveQuizName(this, name + vx::ExtensionOf(vx::FormatOf("moodle")));
    if (fileName.isEmpty())
        return;
    // The file's extension chooses among the action's formats.
    const vx::FormatInfo& format = vx::ChosenFormat("moodle", fileName);
    const std::string bytes = vx::QuizFile(format.quiz(), *quiz);
    if (!writeFiles({{fileName, QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()))}}))
        return;
    std::size_t questions = 0;
    bool marked = false; // a mark other than 1 point, which GIFT loses
    for (const vx::QuizVersion& version : *quiz) {
        questions += version.questions.size();
        for (const vx::QuizQuestion& q : version.questions)
            marked = marked || q.hundredths != 100;
    }
    QString text =
        quiz->size() > 1
            ? QStringLiteral("Questionnaire %1 pour Moodle (%2 versions, %3 questions, "
                             "catégories Vexalor/%4 à Vexalor/%5) enregistré dans %6 : %7.")
                  .arg(vx::LabelOf(format))
                  .arg(quiz->size())
                  .arg(questions)
                  .arg(first, last, Folder(fileName), Name(fileName))
            : QStringLiteral("Questionnaire %1 pour Moodle (%2 questions, catégorie "
                             "Vexalor/%3) enregistré dans %4 : %5.")
                  .arg(vx::LabelOf(format))
                  .arg(questions)
                  .arg(first, Folder(fileName), Name(fileName));
    if (!format.holdsMarks && marked)
        text += QStringLiteral(" GIFT ne garde pas les points : chaque question y compte pour 1 "
                               "point ; pour une évaluation notée, choisissez Moodle XML.");
    if (screen_->handEdited())
        text += QStringLiteral(" Les retouches faites à la main dans les volets n'y sont pas : "
                               "le questionnaire reprend les questions telles qu'elles ont été "
                               "tirées.");
    tell(text);
}
