// "Questions flash…": where the questions come from (the sheet on screen, a
// code typed, or a mix: FlashMixEditor), how many, the seconds per question,
// when the answers are shown, the split board and the screen of the show.
// The dialog draws the series' codes through the window (its session's
// engine), shows the first, and keeps them until the choice changes or
// "Nouvelle série" draws others: the slips written or printed and the show
// then hold the same series. A choice that gives no series is said in the
// dialog, whose buttons then wait for it to be mended.
//
// The controls name the keys the settings file keeps the choice under
// (StoreFlashComposition):
//   rbFlashFeuille, rbFlashCode, rbFlashMelange  the source; edtFlashCode the code typed
//   ckbFlashMelanger   the mix's questions shuffled
//   spFlashQuestions   questions of a sheet or a code; spFlashSecondes seconds per question
//   rbFlashApresChaque, rbFlashALaFin   the answers after each question, or all at the end
//   rbFlashTableau, rbFlashUneParUne    at the end: a table, or one by one
//   cbFlashPanneaux    1, 2 or 4 series side by side; cbFlashEcran the screen
//   lblFlashCode       the series' code; lblFlashErreur why there is none
//   lblFlashAvis       what the slips' writing or printing did
//   btnFlashLancer, btnFlashNouvelle, btnFlashFeuilles, btnFlashImprimer, btnFlashFermer
#pragma once

#include "app/flashcomposition.h"

#include <QDialog>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class FlashMixEditor;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScreen;
class QSpinBox;

// What the dialog asks of the window.
struct FlashHooks {
    // The sheet on screen as a source; none when there is none or it is
    // the table of primes.
    std::optional<vx::ShownCode> shown;
    // The window's notation, in which the series are made.
    vx::Notation notation = vx::Notation::French;
    // Codes of `panels` series of the choice (vx::FlashCodesOf with the
    // window's session engine): those drawn last for the same choice and
    // panels unless `fresh`, so that slips printed earlier still match.
    std::function<std::vector<std::string>(const vx::FlashChoicePlan&, int panels, bool fresh)>
        drawCodes;
    // Shows the series on the board as the composition says; true once
    // shown (the dialog then closes).
    std::function<bool(const vx::FlashComposition&, const vx::FlashPlan&,
                       std::vector<vx::FlashSeries>, QWidget* dialog)>
        launch;
    // The pupils' slips of the series and their correction, as PDF files or
    // to a printer: what was written where, or sent to which printer;
    // nothing when cancelled or failed (the window said why).
    using Slips =
        std::function<std::optional<QString>(const std::vector<vx::FlashSeries>&, QWidget* dialog)>;
    Slips writeSlips;
    Slips printSlips;
};

// The screen of that name; else the second screen when there is one (a
// projector), else the primary one.
QScreen* FlashScreen(const QString& name);

class FlashDialog : public QDialog {
    Q_OBJECT
public:
    FlashDialog(const vx::FlashComposition& composition, FlashHooks hooks,
                QWidget* parent = nullptr);

    // What the dialog holds now.
    vx::FlashComposition composition() const;
    // The series of the codes drawn for the choice as it is now; empty,
    // the reason in the dialog, when it gives none.
    const std::vector<vx::FlashSeries>& series() const { return series_; }
    // The code shown, and why there is none (empty when there is one).
    QString codeText() const;
    QString error() const;
    // What the slips' last writing or printing did.
    QString notice() const;

    FlashMixEditor* mix() const { return mix_; }

public slots:
    void launchClicked();
    void newSeriesClicked();
    void slipsClicked();
    void printClicked();

private:
    QWidget* buildSource();
    QWidget* buildBoard();
    QLayout* buildButtons();
    void setComposition(const vx::FlashComposition& composition);
    // The fault of the choice said, the buttons enabled when it gives a
    // series, after any change.
    void refresh();
    // The codes for the choice (new ones when `fresh`) and their series;
    // false, the reason said, when it gives none.
    bool draw(bool fresh);
    void say(const QString& fault);
    void tell(const std::optional<QString>& done);

    FlashHooks hooks_;
    // What the codes were drawn for; their series as made.
    vx::FlashChoicePlan drawn_;
    int drawnPanels_ = 0;
    std::vector<vx::FlashSeries> series_;

    QRadioButton* rbFlashFeuille;
    QRadioButton* rbFlashCode;
    QRadioButton* rbFlashMelange;
    QLineEdit* edtFlashCode;
    FlashMixEditor* mix_;
    QCheckBox* ckbFlashMelanger;
    QSpinBox* spFlashQuestions;
    QSpinBox* spFlashSecondes;
    QRadioButton* rbFlashApresChaque;
    QRadioButton* rbFlashALaFin;
    QRadioButton* rbFlashTableau;
    QRadioButton* rbFlashUneParUne;
    QComboBox* cbFlashPanneaux;
    QComboBox* cbFlashEcran;
    QLabel* lblFlashCode;
    QLabel* lblFlashErreur;
    QLabel* lblFlashAvis;
    QPushButton* btnFlashLancer;
    QPushButton* btnFlashNouvelle;
    QPushButton* btnFlashFeuilles;
    QPushButton* btnFlashImprimer;
    QPushButton* btnFlashFermer;
};
