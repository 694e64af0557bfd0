/*
 * Lets the teacher adapt the copies of chosen pupils and shows how many pupils of the present list
 * have one. The names come from a callback asked anew at each refresh and each click, so the row
 * keeps no list of its own and its owner must call refresh() when the list changes. Accepting the
 * dialog replaces the adaptations of the pupils it showed and recounts.
 */
#include "app/evaluationadaptations.h"
#include "app/adaptationsdialog.h"
#include "app/evaluationcontrols.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include <set>

// The layout is built without a parent, so the owner must add layout() to its own. The names are
// not asked for here: the button and the count are right only after setAdaptations() or refresh().
AdaptationsRow::AdaptationsRow(QWidget* box, std::function<std::vector<std::string>()> pupils)
    : QObject(box), pupils_(std::move(pupils)) {
    btnAdaptations = new QPushButton(QStringLiteral("Adaptations…"), box);
    btnAdaptations->setObjectName(QStringLiteral("btnAdaptations"));
    btnAdaptations->setToolTip(QStringLiteral("Pour des élèves de la liste : leur copie en gros "
                                              "caractères ou avec moins de calculs, dans la "
                                              "même série et avec le même code"));
    lblAdaptations = vx::PlainLabel("lblAdaptations", box);
    connect(btnAdaptations, &QPushButton::clicked, this, &AdaptationsRow::edit);
    auto* row = new QHBoxLayout;
    row->addWidget(btnAdaptations);
    row->addWidget(lblAdaptations);
    row->addStretch(1);
    layout_ = row;
}

void AdaptationsRow::setAdaptations(const vx::Adaptations& adaptations) {
    adaptations_ = adaptations;
    refresh();
}

void AdaptationsRow::refresh() {
    const std::vector<std::string> names = pupils_();
    btnAdaptations->setEnabled(!names.empty());
    // Only the pupils of the list as it is now count.
    std::set<std::string> adapted;
    for (const std::string& name : names) {
        if (adaptations_.count(name))
            adapted.insert(name);
    }
    // A set, so a name counts once: with Ana, Ana and Léo listed and only Ana adapted, n is 1 and
    // the singular is used.
    const std::size_t n = adapted.size();
    lblAdaptations->setText(n == 0   ? QString()
                            : n == 1 ? QStringLiteral("1 copie adaptée")
                                     : QStringLiteral("%1 copies adaptées").arg(n));
}

void AdaptationsRow::edit() {
    const std::vector<std::string> names = pupils_();
    if (names.empty())
        return;
    auto* dialog = new AdaptationsDialog(names, adaptations_, btnAdaptations->window());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, this, [this, dialog] {
        // Pupils no longer in the list keep theirs, should they come back.
        vx::Adaptations kept = adaptations_;
        // merge() leaves a key that is already there alone, so the old entries of the pupils shown
        // must go first, or they would win over what was just chosen.
        for (const AdaptationsDialog::Row& row : dialog->rows())
            kept.erase(row.name);
        kept.merge(dialog->adaptations());
        adaptations_ = std::move(kept);
        refresh();
    });
    // open() returns at once; the outcome is taken in the handler above, while the dialog still
    // exists.
    dialog->open();
}
