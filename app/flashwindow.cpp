// The window's side of questions flash: the "Questions flash…" action, the
// codes of its series from the session's engine, the show on the board, the
// pupils' slips written as PDF or printed.
#include "app/flashdialog.h"
#include "app/flashshow.h"
#include "app/mainwindow.h"
#include "app/screensheet.h"
#include "app/sheetexports.h"
#include "output/flashslips.h"
#include "output/printing.h"
#include "output/utf8.h"

#include <QDir>
#include <QFileInfo>
#include <QPrinter>

#include <exception>

namespace {

using vx::FromUtf8;

// "Feuilles de réponses et corrigé".
const QString kSlipsAndCorrection = QStringLiteral("Feuilles de réponses et corrigé");

vx::FlashSlips SlipsOf(const std::vector<vx::FlashSeries>& series) {
    vx::FlashSlips slips;
    slips.series = series;
    slips.notation = series.empty() ? vx::Notation::French : series.front().notation;
    return slips;
}

} // namespace

FlashShow* TfrmVexalor::flashShow() const {
    return static_cast<FlashShow*>(flashShow_.data());
}

void TfrmVexalor::actQuestionsFlashTriggered() {
    startAction();
    FlashDialog dialog(flash_, flashHooks(), this);
    services_.runDialog(dialog);
    // Kept however the dialog was left: the next one starts from it.
    flash_ = dialog.composition();
}

FlashHooks TfrmVexalor::flashHooks() {
    FlashHooks hooks;
    // A sheet of exercises or a version of a test; the table of primes asks
    // nothing to calculate.
    if (!screen_->ref().isEmpty() &&
        (screen_->test() || (screen_->kind() && vx::IsExercise(*screen_->kind()))))
        hooks.shown = vx::ShownCode{vx::Utf8(screen_->ref()), screen_->test().has_value(),
                                    static_cast<int>(screen_->sheet().items.size())};
    hooks.notation = sheetSettings().notation;
    hooks.drawCodes = [this](const vx::FlashChoicePlan& choice, int panels, bool fresh) {
        return flashCodes(choice, panels, fresh);
    };
    hooks.launch = [this](const vx::FlashComposition& composition, const vx::FlashPlan& plan,
                          std::vector<vx::FlashSeries> series,
                          QWidget*) { return launchFlash(composition, plan, std::move(series)); };
    hooks.writeSlips = [this](const std::vector<vx::FlashSeries>& series, QWidget* dialog) {
        return writeFlashSlips(series, dialog);
    };
    hooks.printSlips = [this](const std::vector<vx::FlashSeries>& series, QWidget* dialog) {
        return printFlashSlips(series, dialog);
    };
    return hooks;
}

std::vector<std::string> TfrmVexalor::flashCodes(const vx::FlashChoicePlan& choice, int panels,
                                                 bool fresh) {
    if (!fresh && flashDraw_.Fits(choice, panels))
        return flashDraw_.codes;
    std::vector<std::string> codes = vx::FlashCodesOf(choice, panels, fresh, session_);
    flashDraw_ = {*choice.plan, choice.code, panels, codes};
    return codes;
}

bool TfrmVexalor::launchFlash(const vx::FlashComposition& composition, const vx::FlashPlan& plan,
                              std::vector<vx::FlashSeries> series) {
    if (series.empty())
        return false;
    FlashShowOptions options;
    options.seconds = composition.seconds;
    options.answersAfterEach = composition.answersAfterEach;
    options.endAsTable = composition.endAsTable;
    const int panels = static_cast<int>(series.size());
    const vx::Notation notation = series.front().notation;
    // The next class's series: others of the same kinds and levels.
    auto next = [this, plan, panels, notation] {
        std::vector<vx::FlashSeries> out;
        try {
            vx::FlashChoicePlan choice;
            choice.plan = plan;
            for (const std::string& code : vx::FlashCodesOf(choice, panels, true, session_))
                out.push_back(vx::GenerateFlash(code, notation));
        } catch (const std::exception&) {
            out.clear();
        }
        return out;
    };
    // One show at a time: a second one started replaces the first.
    if (flashShow_)
        flashShow_->deleteLater();
    auto* show = new FlashShow(std::move(series), options, std::move(next), this);
    show->setWindowFlag(Qt::Window);
    show->setAttribute(Qt::WA_DeleteOnClose);
    // Its questions ("Quitter la série en cours ?") asked as the window's.
    show->setServices(services_);
    connect(show, &FlashShow::left, this, [this, show] {
        show->deleteLater();
        activateWindow();
    });
    flashShow_ = show;
    show->showOn(FlashScreen(composition.screen));
    return true;
}

std::optional<QString> TfrmVexalor::writeFlashSlips(const std::vector<vx::FlashSeries>& series,
                                                    QWidget* parent) {
    startAction();
    const vx::FlashSlips slips = SlipsOf(series);
    const QString fileName =
        services_.savePdfName(parent, vx::FlashSlipsName(slips) + QStringLiteral(".pdf"));
    if (fileName.isEmpty())
        return std::nullopt;
    const QString correction = CorrectionFileName(fileName, QStringLiteral(".pdf"));
    QString error;
    if (!vx::WriteFlashSlipsPdf(slips, fileName, correction, &error)) {
        services_.showError(parent, error);
        return std::nullopt;
    }
    const QString said =
        QStringLiteral("%1 enregistrés en PDF dans %2 : %3 et %4.")
            .arg(kSlipsAndCorrection, QDir::toNativeSeparators(QFileInfo(fileName).absolutePath()),
                 QFileInfo(fileName).fileName(), QFileInfo(correction).fileName());
    tell(said);
    return said;
}

std::optional<QString> TfrmVexalor::printFlashSlips(const std::vector<vx::FlashSeries>& series,
                                                    QWidget* parent) {
    startAction();
    if (!services_.choosePrinter(parent, printer_.get()))
        return std::nullopt;
    // Whatever page the dialog chose, the slips print on the sheets' page.
    vx::UseSheetPage(*printer_);
    const std::unique_ptr<vx::PrintTarget> target = services_.printTarget(printer_.get());
    QString error;
    bool ok = vx::PrintFlashSlips(SlipsOf(series), *target, &error);
    // Closes a PDF file that took the jobs, even after a failed one.
    if (!target->finish(ok ? &error : nullptr))
        ok = false;
    if (!ok) {
        services_.showError(parent, error);
        return std::nullopt;
    }
    const QString said = SheetExports::PrintedWhere(kSlipsAndCorrection, true, *printer_);
    tell(said);
    return said;
}
