/*
 * Builds a table with a row per distinct pupil name, holding a check box for large print and a
 * combo box for the share of items kept, and turns the rows back into a map. The constructor fills
 * the table through addRow, which also records the name and both controls in rows_. adaptations()
 * reads those controls, so it gives their state at the moment of the call. The map passed in is
 * only read; changes come out in the map returned.
 */
#include "app/adaptationsdialog.h"
#include "output/utf8.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

namespace {

using vx::FromUtf8;

// 100 and above reads "Tous"; anything lower is shown as the number, so 75 gives "75 %".
QString PercentText(int percent) {
    return percent >= 100 ? QStringLiteral("Tous") : QStringLiteral("%1 %").arg(percent);
}

} // namespace

AdaptationsDialog::AdaptationsDialog(const std::vector<std::string>& names,
                                     const vx::Adaptations& adaptations, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("dlgAdaptations"));
    setWindowTitle(QStringLiteral("Adaptations"));
    auto* layout = new QVBoxLayout(this);
    auto* note = new QLabel(QStringLiteral("Pour chaque élève : sa copie en gros caractères, ou "
                                           "une part des calculs de chaque exercice (les "
                                           "premiers), ses points ajustés. Le code et les "
                                           "calculs restent ceux de sa version."),
                            this);
    note->setWordWrap(true);
    layout->addWidget(note);
    tblAdaptations = new QTableWidget(0, 3, this);
    tblAdaptations->setObjectName(QStringLiteral("tblAdaptations"));
    tblAdaptations->setHorizontalHeaderLabels({QStringLiteral("Élève"),
                                               QStringLiteral("Gros caractères"),
                                               QStringLiteral("Calculs gardés")});
    tblAdaptations->verticalHeader()->hide();
    tblAdaptations->setSelectionMode(QAbstractItemView::NoSelection);
    tblAdaptations->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    std::set<std::string> seen;
    for (const std::string& name : names) {
        // insert() reports false for a name already met: two rows of one name would share a key in
        // adaptations(), where the later would overwrite the earlier.
        if (!seen.insert(name).second)
            continue;
        const auto it = adaptations.find(name);
        addRow(name, it == adaptations.end() ? vx::TestAdaptation{} : it->second);
    }
    layout->addWidget(tblAdaptations, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(520, 420);
}

void AdaptationsDialog::addRow(const std::string& name, const vx::TestAdaptation& adaptation) {
    const int r = tblAdaptations->rowCount();
    tblAdaptations->insertRow(r);
    auto* item = new QTableWidgetItem(FromUtf8(name));
    item->setFlags(Qt::ItemIsEnabled);
    tblAdaptations->setItem(r, 0, item);
    // Both controls are made without a parent; setCellWidget() below hands them to the table,
    // which then owns them while rows_ keeps plain pointers.
    Row row{name, new QCheckBox, new QComboBox};
    row.large->setObjectName(QStringLiteral("ckbGros"));
    row.large->setChecked(adaptation.large);
    row.kept->setObjectName(QStringLiteral("cbGardes"));
    for (const int percent : vx::kOfferedPercents)
        row.kept->addItem(PercentText(percent), percent);
    // A share kept that the list does not offer (from the command line's
    // words, say) is shown as it is rather than changed.
    if (row.kept->findData(adaptation.percent) < 0)
        row.kept->addItem(PercentText(adaptation.percent), adaptation.percent);
    // The value was added just above if it was missing, so findData() finds it: 60 becomes a
    // fourth entry at index 3, while 50 is at index 2.
    row.kept->setCurrentIndex(row.kept->findData(adaptation.percent));
    tblAdaptations->setCellWidget(r, 1, row.large);
    tblAdaptations->setCellWidget(r, 2, row.kept);
    rows_.push_back(row);
}

vx::Adaptations AdaptationsDialog::adaptations() const {
    vx::Adaptations out;
    for (const Row& row : rows_) {
        vx::TestAdaptation adaptation;
        adaptation.large = row.large->isChecked();
        adaptation.percent = row.kept->currentData().toInt();
        // Pupils who are not adapted get no entry, and the constructor reads a missing entry as a
        // default TestAdaptation.
        if (adaptation.Adapted())
            out[row.name] = adaptation;
    }
    return out;
}
