/*
 * Replaces the sheet, its code and both panes together, and notes when either pane reports a hand
 * edit.
 */
#include "app/screensheet.h"

#include "app/richpane.h"

ScreenSheet::ScreenSheet(RichPane* questions, RichPane* corrections)
    : questions_(questions), corrections_(corrections) {
    for (RichPane* pane : {questions, corrections})
        connect(pane, &RichPane::editedByHand, this, [this] { handEdited_ = true; });
}

void ScreenSheet::show(ShownSheet shown) {
    // The argument is moved from here, so the lines below read shown_.
    shown_ = std::move(shown);
    ref_ = QString::fromStdString(shown_.sheet.ref);
    handEdited_ = false;
    ShowMarkup(questions_, shown_.sheet.question, shown_.style);
    ShowMarkup(corrections_, shown_.sheet.correction, shown_.style);
}
