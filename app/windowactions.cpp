/*
 * Builds the window's secondary commands from one constant table. CreateWindowActions walks the
 * rows in order: each row becomes a QAction owned by the window, is stored in the WindowActions
 * member the row points to, and joins both the button's menu and the list given to the panes.
 * Menu, panes and shortcut share that single object, so disabling it once takes effect in all of
 * them. The returned struct holds plain pointers, valid as long as the window lives.
 */
#include "app/windowactions.h"

#include "app/formatchoices.h"
#include "app/mainwindow.h"
#include "app/richpane.h"
#include "ui_mainwindow.h"

#include <QAction>
#include <QList>
#include <QMenu>
#include <QShortcut>

namespace {

// Rows are filled by position, so a new field belongs at the end with a default; inserted earlier,
// it would shift the values of every row.
struct ActionRow {
    // A pointer to member: the row names the field of WindowActions to fill, and a field that no
    // row names stays null.
    QAction* WindowActions::*action;
    // The caption; for an export, the table of formats gives it from the
    // row of `format`.
    const char* text;
    const char* tip;
    // Each sequence must be unique in the window, Ctrl+S and Ctrl+P included: Qt treats a shared
    // one as ambiguous and triggers neither action.
    QKeyCombination keys;
    void (TfrmVexalor::*handler)();
    // A separator follows it in the menu (not in the panes' menus).
    bool separatorAfter = false;
    // When set, it wins over `text`, which is why the export rows leave that null; a row needs one
    // of the two.
    const char* format = nullptr;
};

// The first makes a sheet of the rules of calculation, a kind with no room
// left for a button in the generators' row.
const ActionRow kActions[] = {
    {&WindowActions::regles, "Règles de calcul",
     "Une feuille d'exercices sur les règles de calcul : produits, quotients et puissances de "
     "puissances à écrire sous la forme d'une seule puissance",
     Qt::CTRL | Qt::SHIFT | Qt::Key_R, &TfrmVexalor::actReglesTriggered, true},
    {&WindowActions::refaire, "Refaire une feuille depuis son code…",
     "Refaire une feuille et son corrigé à partir du code imprimé sur la feuille (par exemple "
     "P1_070319)",
     Qt::CTRL | Qt::Key_R, &TfrmVexalor::actRefaireTriggered},
    {&WindowActions::exporterPdf, nullptr,
     "Enregistrer la feuille et son corrigé en PDF, tels qu'ils s'impriment, retouches comprises",
     Qt::CTRL | Qt::SHIFT | Qt::Key_E, &TfrmVexalor::actExporterPdfTriggered, false, "pdf"},
    {&WindowActions::exporterOdt, nullptr,
     "Enregistrer la feuille et son corrigé pour LibreOffice (OpenDocument), retouches comprises",
     Qt::CTRL | Qt::SHIFT | Qt::Key_O, &TfrmVexalor::actExporterOdtTriggered, false, "odt"},
    {&WindowActions::exporterMoodle, nullptr,
     "Un questionnaire Moodle (Moodle XML ou GIFT) : une question par calcul de la feuille ou de "
     "l'évaluation affichée, sans les retouches faites à la main",
     Qt::CTRL | Qt::SHIFT | Qt::Key_M, &TfrmVexalor::actExporterMoodleTriggered, false, "moodle"},
    {&WindowActions::versions, "Versions pour la classe…",
     "Une feuille différente par élève, du type de celle affichée, et les corrigés dans le même "
     "ordre, en PDF",
     Qt::CTRL | Qt::SHIFT | Qt::Key_V, &TfrmVexalor::actVersionsTriggered},
    {&WindowActions::evaluation, "Composer une évaluation…",
     "Une évaluation notée de plusieurs exercices, une version par élève, avec les corrigés et la "
     "grille de correction, en PDF",
     Qt::CTRL | Qt::SHIFT | Qt::Key_T, &TfrmVexalor::actEvaluationTriggered},
    {&WindowActions::flash, "Questions flash…",
     "Du calcul mental au tableau : les questions d'une feuille, d'une évaluation ou d'un "
     "mélange projetées une à une avec un compte à rebours, puis leurs réponses ; les feuilles de "
     "réponses des élèves et leur corrigé en PDF",
     Qt::CTRL | Qt::SHIFT | Qt::Key_F, &TfrmVexalor::actQuestionsFlashTriggered},
};

QAction* CreateAction(TfrmVexalor& window, const ActionRow& row) {
    const QString tip = QString::fromUtf8(row.tip);
    auto* a = new QAction(row.format ? vx::ActionTextOf(row.format) : QString::fromUtf8(row.text),
                          &window);
    a->setToolTip(tip);
    a->setStatusTip(tip);
    a->setShortcut(QKeySequence(row.keys));
    a->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(a, &QAction::triggered, &window, row.handler);
    window.addAction(a); // the shortcut works wherever the focus is in the window
    return a;
}

// The key clicks `button` when it is enabled.
void ClickWhenEnabled(TfrmVexalor& window, const QKeySequence& keys, QPushButton* button) {
    // Owned by the window, while the button is the connection's context: if the button is
    // destroyed first, the connection goes with it and the lambda never uses a dangling pointer.
    auto* shortcut = new QShortcut(keys, &window);
    QObject::connect(shortcut, &QShortcut::activated, button, [button] {
        if (button->isEnabled())
            button->click();
    });
}

} // namespace

// Dereferences the three pointers unchecked, so call it only once the table has filled them. It
// can be const because the actions change, not the struct.
void WindowActions::enableExports(bool on) const {
    for (QAction* a : {exporterPdf, exporterOdt, exporterMoodle})
        a->setEnabled(on);
}

WindowActions CreateWindowActions(TfrmVexalor& window, Ui::TfrmVexalor& ui) {
    WindowActions actions;
    auto* menu = new QMenu(ui.btnPlus);
    // QMenu hides its actions' tooltips by default.
    menu->setToolTipsVisible(true);
    QList<QAction*> all;
    for (const ActionRow& row : kActions) {
        QAction* a = CreateAction(window, row);
        actions.*row.action = a;
        all << a;
        menu->addAction(a);
        if (row.separatorAfter)
            menu->addSeparator();
    }
    // After the loop, since the pointers are null before it. The exports start disabled, and their
    // shortcuts with them.
    actions.enableExports(false);
    // The button does not take ownership of the menu; the parent given at its creation does.
    ui.btnPlus->setMenu(menu);
    for (RichPane* pane : {ui.RxRichEdit1, ui.RxRichEdit2})
        pane->setExtraActions(all);

    // Ctrl+S and Ctrl+P: the Save and Print buttons, when they are enabled.
    ClickWhenEnabled(window, QKeySequence(Qt::CTRL | Qt::Key_S), ui.btnEnregistre);
    ClickWhenEnabled(window, QKeySequence(Qt::CTRL | Qt::Key_P), ui.btnImprime);
    return actions;
}
