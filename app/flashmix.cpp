/*
 * Edits a list of sections as table rows whose cells are live controls. The values are kept in
 * those controls alone: rows_ holds pointers to them in table order, and sections() reads them
 * back. Adding or removing a row takes that list, alters it and rebuilds the table through
 * setSections(). Edits, row selection and rebuilds lead to refresh(), which updates the buttons
 * and texts and emits changed() for the owner. Since rows_ and the table must agree row by row,
 * rows_ is emptied before the table is.
 */
#include "app/flashmix.h"

#include "app/composertexts.h"
#include "app/evaluationcontrols.h"
#include "output/utf8.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

using vx::FromUtf8;

// The order is shared by the header labels and by the cells in addRow(). kColumns comes last and
// so equals the number of columns.
enum Column { kKindColumn, kLevelColumn, kCountColumn, kColumns };

// Relies on the box keeping the kind's number as item data. With no item chosen the data is
// invalid and reads as 0.
vx::Kind KindOf(const QComboBox& box) {
    return static_cast<vx::Kind>(box.currentData().toInt());
}

// Made without a parent; the table takes ownership when addRow() sets it as a cell widget.
QSpinBox* CountBox(int count) {
    auto* box = new QSpinBox;
    box->setObjectName(QStringLiteral("spFlashNombre"));
    box->setRange(vx::kQuestionsRange.min, vx::kQuestionsRange.max);
    box->setValue(count);
    return box;
}

} // namespace

// Leaves the table empty. The owner is expected to call setSections(), which also brings the
// buttons and the level's text up to date.
FlashMixEditor::FlashMixEditor(QWidget* parent) : QWidget(parent) {
    buildTable();
    lblFlashNiveau = vx::PlainLabel("lblFlashNiveau", this);
    lblFlashNiveau->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tblFlash, 1);
    layout->addWidget(lblFlashNiveau);
    layout->addLayout(buildButtons());
}

void FlashMixEditor::buildTable() {
    tblFlash = new QTableWidget(0, kColumns, this);
    tblFlash->setObjectName(QStringLiteral("tblFlash"));
    tblFlash->setHorizontalHeaderLabels(
        {QStringLiteral("Exercice"), QStringLiteral("Niveau"), QStringLiteral("Questions")});
    tblFlash->setSelectionBehavior(QAbstractItemView::SelectRows);
    tblFlash->setSelectionMode(QAbstractItemView::SingleSelection);
    tblFlash->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tblFlash->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    tblFlash->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // Three rows without scrolling.
    const int rowHeight = tblFlash->verticalHeader()->defaultSectionSize();
    // Header, three rows, the frame above and below, and 2 spare pixels: a header of 25, rows of
    // 30 and a frame of 1 give 25 + 90 + 2 + 2 = 119.
    tblFlash->setMinimumHeight(tblFlash->horizontalHeader()->sizeHint().height() + 3 * rowHeight +
                               2 * tblFlash->frameWidth() + 2);
    tblFlash->setMinimumWidth(460);
    // Connected before the two buttons exist, which refresh() uses. This works because an empty
    // table has no cell to become current before setSections() runs.
    connect(tblFlash, &QTableWidget::currentCellChanged, this, &FlashMixEditor::refresh);
}

QLayout* FlashMixEditor::buildButtons() {
    btnFlashAjouter = vx::DialogButton(QStringLiteral("Ajouter"), "btnFlashAjouter", this);
    btnFlashSupprimer = vx::DialogButton(QStringLiteral("Supprimer"), "btnFlashSupprimer", this);
    btnFlashAjouter->setToolTip(QStringLiteral("Ajouter une ligne à la fin (huit au plus)"));
    btnFlashSupprimer->setToolTip(QStringLiteral("Retirer la ligne choisie"));
    connect(btnFlashAjouter, &QPushButton::clicked, this, &FlashMixEditor::addSection);
    connect(btnFlashSupprimer, &QPushButton::clicked, this, &FlashMixEditor::removeSection);
    buttons_ = new QHBoxLayout;
    buttons_->addWidget(btnFlashAjouter);
    buttons_->addWidget(btnFlashSupprimer);
    buttons_->addSpacing(24);
    return buttons_;
}

// Needs the row that buildButtons() makes. The stretch added after the control pushes everything
// to the left; a second control would land beyond that stretch.
void FlashMixEditor::addToButtons(QWidget* control) {
    buttons_->addWidget(control);
    buttons_->addStretch(1);
}

void FlashMixEditor::addRow(const vx::FlashSection& section) {
    const int r = tblFlash->rowCount();
    tblFlash->insertRow(r);
    const Row row{vx::KindBox(section.kind, "cbFlashExercice"),
                  vx::LevelBox(section.level, "cbFlashNiveau"), CountBox(section.count)};
    QWidget* const cells[] = {row.kind, row.level, row.count};
    // setCellWidget() gives the control to the table, which deletes it along with its row. The
    // pointers in rows_ own nothing.
    for (int c = 0; c < kColumns; ++c)
        tblFlash->setCellWidget(r, c, cells[c]);
    // The controls already hold their values, so connecting now sends no refresh() for the filling
    // of a row not yet in rows_.
    connect(row.kind, &QComboBox::currentIndexChanged, this, &FlashMixEditor::refresh);
    connect(row.level, &QComboBox::currentIndexChanged, this, &FlashMixEditor::refresh);
    connect(row.count, &QSpinBox::valueChanged, this, &FlashMixEditor::refresh);
    rows_.push_back(row);
}

void FlashMixEditor::setSections(const std::vector<vx::FlashSection>& sections) {
    // Must come before the table is emptied. Dropping rows deletes their controls and can change
    // the current cell, which runs refresh(); that would follow dead pointers if rows_ still held
    // them.
    rows_.clear();
    tblFlash->setRowCount(0);
    for (const vx::FlashSection& section : sections)
        addRow(section);
    if (!sections.empty())
        tblFlash->setCurrentCell(0, 0);
    // Needed even after setCurrentCell(), which sends no signal when the cell does not change and
    // is skipped for an empty list. changed() may thus go out more than once per call.
    refresh();
}

std::vector<vx::FlashSection> FlashMixEditor::sections() const {
    std::vector<vx::FlashSection> out;
    for (const Row& row : rows_)
        out.push_back({KindOf(*row.kind), row.level->currentData().toInt(), row.count->value()});
    return out;
}

// Gives -1 when no row is current, and also when the table's row has no counterpart in rows_, as
// can happen while setSections() rebuilds both.
int FlashMixEditor::currentRow() const {
    const int r = tblFlash->currentRow();
    return r >= 0 && r < static_cast<int>(rows_.size()) ? r : -1;
}

void FlashMixEditor::addSection() {
    std::vector<vx::FlashSection> all = sections();
    if (static_cast<int>(all.size()) >= vx::kMaxFlashSections)
        return;
    // The new row is a default section. The rows already there keep their values because they were
    // read from the controls before the rebuild.
    all.emplace_back();
    setSections(all);
    tblFlash->setCurrentCell(static_cast<int>(all.size()) - 1, 0);
    rows_.back().kind->setFocus();
}

void FlashMixEditor::removeSection() {
    std::vector<vx::FlashSection> all = sections();
    const int r = currentRow();
    // The last row cannot be removed, so a mix keeps at least one section.
    if (all.size() <= 1 || r < 0)
        return;
    all.erase(all.begin() + r);
    setSections(all);
    // The row that followed takes the place of the one removed. Out of 4 rows, removing index 1
    // selects index 1 again, and removing index 3 selects min(3, 2) = 2.
    tblFlash->setCurrentCell(std::min(r, static_cast<int>(all.size()) - 1), 0);
}

void FlashMixEditor::describeCurrentLevel() {
    const int r = currentRow();
    if (r < 0) {
        lblFlashNiveau->clear();
        return;
    }
    const Row& row = rows_[static_cast<std::size_t>(r)];
    const vx::Kind kind = KindOf(*row.kind);
    // The three texts go in with one arg() call, so a percent sign inside a caption or a level's
    // text is not taken for a place marker.
    lblFlashNiveau->setText(QStringLiteral("Ligne %1 (%2), niveau %3 : %4")
                                .arg(r + 1)
                                .arg(FromUtf8(vx::InfoOf(kind).caption).trimmed(),
                                     row.level->currentText(),
                                     vx::LevelText(kind, row.level->currentData().toInt())));
}

// Runs after every change, including a mere change of current row, so changed() does not prove
// that the sections differ. FlashDialog compares the resulting plan before drawing again.
void FlashMixEditor::refresh() {
    const int n = static_cast<int>(rows_.size());
    btnFlashAjouter->setEnabled(n < vx::kMaxFlashSections);
    btnFlashSupprimer->setEnabled(n > 1 && currentRow() >= 0);
    for (const Row& row : rows_)
        row.level->setToolTip(vx::LevelText(KindOf(*row.kind), row.level->currentData().toInt()));
    describeCurrentLevel();
    emit changed();
}
