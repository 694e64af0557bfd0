// The actions of the window's "…" button, also in both panes' context
// menus, each with its shortcut (active wherever the focus is in the
// window), and the shortcuts Ctrl+S and Ctrl+P of the Save and Print
// buttons. One table (windowactions.cpp) gives each action's caption, tip,
// keys and handler, in the menu's order.
#pragma once

class QAction;
class TfrmVexalor;
namespace Ui {
class TfrmVexalor;
}

struct WindowActions {
    QAction* regles = nullptr;
    QAction* refaire = nullptr;
    QAction* exporterPdf = nullptr;
    QAction* exporterOdt = nullptr;
    QAction* exporterMoodle = nullptr;
    QAction* versions = nullptr;
    QAction* evaluation = nullptr;
    QAction* flash = nullptr;

    // The exports, which need a sheet in the question pane: disabled until
    // one is there.
    void enableExports(bool on) const;
};

WindowActions CreateWindowActions(TfrmVexalor& window, Ui::TfrmVexalor& ui);
