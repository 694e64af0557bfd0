/*
 * Edits the sections of a test as a table of live controls, one row a section, and gives them back
 * as vx::TestSection values. The controls hold the state: sections() reads them, and setSections()
 * throws the rows away and builds new ones. Adding, removing and moving take a copy from
 * sections(), change it and hand it to setSections() with the row to choose. Changes to a kind,
 * level, count or points, or of the current row, end in refresh(), which updates buttons and texts
 * and then emits changed(). rows_ and the table's rows must keep the same order, since one index
 * serves both.
 */
#include "app/evaluationsections.h"
#include "app/evaluationcontrols.h"
#include "output/utf8.h"
#include "sheets/calculations.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

using vx::FromUtf8;
using vx::Utf8;

// The order is shared by the header labels, the cells[] of addRow() and the first four entries of
// widest[] in fitColumns(); a column moved here has to move there too. kColumns is the count and
// stays last.
enum Column {
    kKindColumn,
    kLevelColumn,
    kQuestionsColumn,
    kPointsColumn,
    kInstructionColumn,
    kRowsColumn,
    kColumns
};

// Points per question in quarters of a point, written the French way
// without needless zeros ("1", "1,5", "0,25"); a decimal point typed is
// taken for the comma, and a value between quarters goes to the nearest.
class PointsBox : public QDoubleSpinBox {
public:
    // The French locale is set whatever the system's, because valueFromText() and the base
    // validation both expect the comma.
    explicit PointsBox(QWidget* parent) : QDoubleSpinBox(parent) {
        setLocale(QLocale(QLocale::French, QLocale::France));
        setDecimals(2);
        setRange(vx::kQuartersRange.min / 4.0, vx::kQuartersRange.max / 4.0);
        setSingleStep(0.25);
        // Without tracking, valueChanged waits for the end of typing, so the table is not
        // refreshed at each key.
        setKeyboardTracking(false);
        // Brings a typed value to its quarter: 1,3 gives qRound(5.2) = 5 quarters, so the box goes
        // to 1,25.
        connect(this, &QDoubleSpinBox::editingFinished, this,
                [this] { setValue(quarters() / 4.0); });
    }
    // Whole quarters keep the points exact: 1,5 is 6. Rounding here too means a reader gets a
    // right count even before editingFinished has adjusted the box.
    int quarters() const {
        return std::clamp(qRound(value() * 4), vx::kQuartersRange.min, vx::kQuartersRange.max);
    }

protected:
    // The value is turned back into quarters for PointsText(), so 1.5 is passed as 6.
    QString textFromValue(double value) const override {
        return FromUtf8(vx::PointsText(qRound(value * 4), vx::Notation::French));
    }
    double valueFromText(const QString& text) const override {
        QString t = text.trimmed();
        t.replace(QLatin1Char('.'), QLatin1Char(','));
        return locale().toDouble(t);
    }
    // The point is replaced in the field's own text, so the teacher sees the comma appear. One
    // character replaces one, which leaves the cursor position valid.
    QValidator::State validate(QString& input, int& pos) const override {
        input.replace(QLatin1Char('.'), QLatin1Char(','));
        return QDoubleSpinBox::validate(input, pos);
    }
};

// Reads the kind from the item's data, not from its place in the box; the box needs a current item
// carrying a kind's number.
vx::Kind KindOf(const QComboBox& box) {
    return static_cast<vx::Kind>(box.currentData().toInt());
}

} // namespace

SectionsEditor::SectionsEditor(QWidget* parent) : QGroupBox(QStringLiteral("Exercices"), parent) {
    // The table's currentCellChanged leads to refresh(), which uses the labels and buttons made
    // below, so no cell may become current before the constructor ends.
    buildTable();
    lblTotal = vx::PlainLabel("lblTotal", this);
    lblTotal->setWordWrap(true);
    lblTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont bold = lblTotal->font();
    bold.setBold(true);
    lblTotal->setFont(bold);
    lblNiveau = vx::PlainLabel("lblNiveau", this);
    lblNiveau->setWordWrap(true);

    // buildButtons() places lblTotal at the end of its line, so the label must exist by now.
    QLayout* buttons = buildButtons();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tblExercices, 1);
    layout->addWidget(lblNiveau);
    layout->addLayout(buttons);
}

void SectionsEditor::buildTable() {
    tblExercices = new QTableWidget(0, kColumns, this);
    tblExercices->setObjectName(QStringLiteral("tblExercices"));
    tblExercices->setHorizontalHeaderLabels({QStringLiteral("Exercice"), QStringLiteral("Niveau"),
                                             QStringLiteral("Calculs"),
                                             QStringLiteral("Points par calcul"),
                                             QStringLiteral("Consigne"), QStringLiteral("Lignes")});
    tblExercices->horizontalHeaderItem(kQuestionsColumn)
        ->setToolTip(QStringLiteral("Le nombre de calculs de l'exercice, chacun noté à part"));
    tblExercices->horizontalHeaderItem(kRowsColumn)
        ->setToolTip(QStringLiteral("Les lignes que les calculs occupent sur le sujet"));
    tblExercices->setSelectionBehavior(QAbstractItemView::SelectRows);
    tblExercices->setSelectionMode(QAbstractItemView::SingleSelection);
    // The cells hold controls of their own, so the table's item editing is off.
    tblExercices->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Rows of a fixed height make the five-row minimum below hold: with rows of 30, a header of 25
    // and a frame of 1, it is 25 + 150 + 2 + 2 = 179 pixels.
    tblExercices->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    fitColumns();
    // Five sections fit without scrolling, and the dialog on a screen of
    // 768 lines, a school laptop's.
    const int rowHeight = tblExercices->verticalHeader()->defaultSectionSize();
    tblExercices->setMinimumHeight(tblExercices->horizontalHeader()->sizeHint().height() +
                                   5 * rowHeight + 2 * tblExercices->frameWidth() + 2);
    tblExercices->setMinimumWidth(760);
    connect(tblExercices, &QTableWidget::currentCellChanged, this, &SectionsEditor::refresh);
}

void SectionsEditor::fitColumns() {
    // The controls' columns as wide as the widest of their contents, the
    // instruction's the rest.
    QHeaderView* columns = tblExercices->horizontalHeader();
    columns->setSectionResizeMode(QHeaderView::Fixed);
    columns->setSectionResizeMode(kInstructionColumn, QHeaderView::Stretch);
    // These sample controls are never shown. They are filled like the real ones, asked for their
    // size hints and destroyed on return.
    QComboBox kinds;
    for (const vx::KindInfo& info : vx::Kinds())
        kinds.addItem(FromUtf8(info.caption));
    QComboBox levels;
    for (int level = vx::kLevelRange.min; level <= vx::kLevelRange.max; ++level)
        levels.addItem(vx::LevelCaption(level));
    QSpinBox questions;
    // The count's column must fit the kind that allows the most calculations, because a row can
    // change kind without the columns being measured again.
    int most = 0;
    for (const vx::KindInfo& info : vx::Kinds())
        most = std::max(most, vx::MaxCalculations(info.kind));
    questions.setRange(vx::kQuestionsRange.min, most);
    PointsBox points(nullptr);
    const QWidget* const widest[] = {&kinds, &levels, &questions, &points};
    // Covers columns 0 to 3, whose samples stand in widest[] in the same order. A heading wider
    // than its control wins.
    for (int c = 0; c < kInstructionColumn; ++c)
        tblExercices->setColumnWidth(
            c, std::max(widest[c]->sizeHint().width(), columns->sectionSizeHint(c)) + 4);
    QLabel rows(QStringLiteral("40 lignes : 39 de 4 et 1 de 3"));
    tblExercices->setColumnWidth(kRowsColumn, rows.sizeHint().width() + 12);
}

QLayout* SectionsEditor::buildButtons() {
    btnAjouter = vx::DialogButton(QStringLiteral("Ajouter"), "btnAjouter", this);
    btnSupprimer = vx::DialogButton(QStringLiteral("Supprimer"), "btnSupprimer", this);
    btnMonter = vx::DialogButton(QStringLiteral("Monter"), "btnMonter", this);
    btnDescendre = vx::DialogButton(QStringLiteral("Descendre"), "btnDescendre", this);
    // The limit itself is vx::kMaxSections, tested in addSection() and refresh(); the number in
    // this tip is plain text and does not follow it.
    btnAjouter->setToolTip(QStringLiteral("Ajouter un exercice à la fin (huit au plus)"));
    btnSupprimer->setToolTip(QStringLiteral("Retirer l'exercice choisi"));
    btnMonter->setToolTip(QStringLiteral("Placer l'exercice choisi avant le précédent"));
    btnDescendre->setToolTip(QStringLiteral("Placer l'exercice choisi après le suivant"));
    connect(btnAjouter, &QPushButton::clicked, this, &SectionsEditor::addSection);
    connect(btnSupprimer, &QPushButton::clicked, this, &SectionsEditor::removeSection);
    connect(btnMonter, &QPushButton::clicked, this, &SectionsEditor::moveSectionUp);
    connect(btnDescendre, &QPushButton::clicked, this, &SectionsEditor::moveSectionDown);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {btnAjouter, btnSupprimer, btnMonter, btnDescendre})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(lblTotal, 1);
    return buttons;
}

// Builds the controls without a parent and without connections, so setting their first values
// triggers no refresh. They get an owner when addRow() puts them in the table.
SectionsEditor::Row SectionsEditor::makeRow(const vx::TestSection& section) {
    Row row{};
    row.kind = vx::KindBox(section.kind, "cbExercice");
    row.level = vx::LevelBox(section.level, "cbNiveau");
    row.questions = new QSpinBox;
    row.questions->setObjectName(QStringLiteral("spQuestions"));
    row.rows = vx::PlainLabel("lblLignes", nullptr);
    row.rows->setContentsMargins(4, 0, 4, 0);
    // The range has to come before the value: a new QSpinBox stops at 99 and would cut a larger
    // count, while here the count is held to what the kind allows.
    fitToKind(row, section.kind);
    row.questions->setValue(section.questions);
    row.points = new PointsBox(nullptr);
    row.points->setObjectName(QStringLiteral("spPoints"));
    row.points->setValue(section.quarters / 4.0);
    row.instruction = new QLineEdit;
    row.instruction->setObjectName(QStringLiteral("edtConsigne"));
    // A section without an instruction shows its kind's own, and sections() turns that text back
    // into none.
    row.instruction->setText(section.instruction.empty()
                                 ? FromUtf8(vx::TestInstruction(section.kind))
                                 : FromUtf8(section.instruction));
    // A long instruction then shows its beginning, not its end.
    row.instruction->setCursorPosition(0);
    row.shownKind = section.kind;
    return row;
}

void SectionsEditor::addRow(const vx::TestSection& section) {
    const int r = tblExercices->rowCount();
    tblExercices->insertRow(r);
    const Row row = makeRow(section);
    QWidget* const cells[] = {row.kind,   row.level,       row.questions,
                              row.points, row.instruction, row.rows};
    for (int c = 0; c < kColumns; ++c) {
        tblExercices->setCellWidget(r, c, cells[c]);
        // A click or Tab into a row's control makes it the chosen row.
        cells[c]->installEventFilter(this);
        cells[c]->setProperty("column", c);
    }
    // The row is found by its control when the signal comes, so the lambda holds no index that
    // could go stale.
    connect(row.kind, &QComboBox::currentIndexChanged, this, [this, w = row.kind] {
        for (std::size_t i = 0; i < rows_.size(); ++i) {
            if (rows_[i].kind == w)
                kindChanged(static_cast<int>(i));
        }
    });
    // These three call refresh() directly. The instruction is not connected: sections() reads it
    // when asked, and typing in it emits no changed().
    connect(row.level, &QComboBox::currentIndexChanged, this, &SectionsEditor::refresh);
    connect(row.questions, &QSpinBox::valueChanged, this, &SectionsEditor::refresh);
    connect(row.points, &QDoubleSpinBox::valueChanged, this, &SectionsEditor::refresh);
    rows_.push_back(row);
}

// Watches the focus and lets the event go on to the control. Choosing the row runs refresh()
// through currentCellChanged, so the buttons and the level's description follow; a row already
// current is left alone.
bool SectionsEditor::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        for (std::size_t i = 0; i < rows_.size(); ++i) {
            const Row& row = rows_[i];
            for (const QObject* cell : std::initializer_list<const QObject*>{
                     row.kind, row.level, row.questions, row.points, row.instruction, row.rows}) {
                if (cell == watched && currentRow() != static_cast<int>(i))
                    tblExercices->setCurrentCell(static_cast<int>(i),
                                                 watched->property("column").toInt());
            }
        }
    }
    return QGroupBox::eventFilter(watched, event);
}

void SectionsEditor::kindChanged(int r) {
    Row& row = rows_[static_cast<std::size_t>(r)];
    const vx::Kind kind = KindOf(*row.kind);
    // An instruction the teacher left as the kind's own follows the kind;
    // one written by hand stays.
    const QString text = row.instruction->text().trimmed();
    // The comparison uses shownKind, the kind before the change, so shownKind may be updated only
    // afterwards. The text must also change before fitToKind(): lowering the count there can run
    // refresh(), and sections() would take the former kind's text for a handwritten one.
    if (text.isEmpty() || text == FromUtf8(vx::TestInstruction(row.shownKind))) {
        row.instruction->setText(FromUtf8(vx::TestInstruction(kind)));
        row.instruction->setCursorPosition(0);
    }
    row.shownKind = kind;
    fitToKind(row, kind);
    refresh();
}

void SectionsEditor::fitToKind(Row& row, vx::Kind kind) {
    // As many calculations as fill the rows a section may take; more of a
    // wider kind, and a count beyond a narrower kind's is brought down.
    row.questions->setRange(vx::kQuestionsRange.min, vx::MaxCalculations(kind));
    // Each level in the drop-down list gets a tip saying what it means for this kind; the item's
    // data holds the level's number.
    for (int i = 0; i < row.level->count(); ++i)
        row.level->setItemData(i, vx::LevelText(kind, row.level->itemData(i).toInt()),
                               Qt::ToolTipRole);
}

void SectionsEditor::describeCurrentLevel() {
    const int r = currentRow();
    if (r < 0) {
        lblNiveau->clear();
        return;
    }
    const Row& row = rows_[static_cast<std::size_t>(r)];
    const vx::Kind kind = KindOf(*row.kind);
    const QString description = vx::LevelText(kind, row.level->currentData().toInt());
    // The number goes in first and the three texts in one call, so a percent sign followed by a
    // digit in a caption or description is not taken for a place to fill.
    lblNiveau->setText(QStringLiteral("Exercice %1 (%2), niveau %3 : %4")
                           .arg(r + 1)
                           .arg(FromUtf8(vx::InfoOf(kind).caption).trimmed(),
                                row.level->currentText(), description));
}

void SectionsEditor::setSections(const std::vector<vx::TestSection>& sections, int current) {
    // rows_ is emptied first: removing the table's rows deletes their controls and can change the
    // current cell, and the refresh() that follows would otherwise read deleted controls.
    rows_.clear();
    tblExercices->setRowCount(0);
    for (const vx::TestSection& section : sections)
        addRow(section);
    if (!sections.empty())
        tblExercices->setCurrentCell(std::clamp(current, 0, static_cast<int>(sections.size()) - 1),
                                     0);
    // Needed when there are no sections, as no cell is then chosen; otherwise it may repeat a
    // refresh already made.
    refresh();
}

std::vector<vx::TestSection> SectionsEditor::sections() const {
    std::vector<vx::TestSection> out;
    for (const Row& row : rows_) {
        vx::TestSection section;
        section.kind = KindOf(*row.kind);
        section.level = row.level->currentData().toInt();
        section.questions = row.questions->value();
        // The cast holds because makeRow() puts a PointsBox in every row.
        section.quarters = static_cast<const PointsBox*>(row.points)->quarters();
        const QString text = row.instruction->text().trimmed();
        if (text != FromUtf8(vx::TestInstruction(section.kind)))
            section.instruction = Utf8(text);
        out.push_back(section);
    }
    return out;
}

// Gives -1 for no row, and also while setSections() has emptied rows_ but the table still has a
// current cell.
int SectionsEditor::currentRow() const {
    const int r = tblExercices->currentRow();
    return r >= 0 && r < static_cast<int>(rows_.size()) ? r : -1;
}

void SectionsEditor::addSection() {
    std::vector<vx::TestSection> all = sections();
    if (static_cast<int>(all.size()) >= vx::kMaxSections)
        return;
    all.emplace_back();
    // The new section comes last and becomes current; the focus is set after the rebuild, on the
    // control just made.
    setSections(all, static_cast<int>(all.size()) - 1);
    rows_.back().kind->setFocus();
}

void SectionsEditor::removeSection() {
    std::vector<vx::TestSection> all = sections();
    const int r = currentRow();
    // The last remaining section cannot be removed.
    if (all.size() <= 1 || r < 0)
        return;
    all.erase(all.begin() + r);
    // The same index now names the next section. Removing row 2 of rows 0 to 2 leaves two, and
    // setSections() brings the choice down to 1.
    setSections(all, r);
}

void SectionsEditor::moveSectionUp() {
    moveSection(-1);
}

void SectionsEditor::moveSectionDown() {
    moveSection(1);
}

// Swaps with the neighbour and keeps the moved section chosen: row 2 with by = -1 goes to row 1.
// At either end nothing happens.
void SectionsEditor::moveSection(int by) {
    std::vector<vx::TestSection> all = sections();
    const int r = currentRow();
    const int to = r + by;
    if (r < 0 || to < 0 || to >= static_cast<int>(all.size()))
        return;
    std::swap(all[static_cast<std::size_t>(r)], all[static_cast<std::size_t>(to)]);
    setSections(all, to);
}

// Emits nothing, so a handler of changed() can call it without a loop.
void SectionsEditor::showTotal(const vx::CompositionTotal& total) {
    lblTotal->setText(total.text);
    QPalette palette = lblTotal->palette();
    palette.setColor(QPalette::WindowText, total.shared ? QColor(Qt::black) : QColor(176, 0, 0));
    lblTotal->setPalette(palette);
}

QString SectionsEditor::totalText() const {
    return lblTotal->text();
}

void SectionsEditor::refresh() {
    const int n = static_cast<int>(rows_.size());
    const int r = currentRow();
    // The same conditions guard the actions themselves. With three rows and the first current,
    // removing and moving down are possible, moving up is not.
    btnAjouter->setEnabled(n < vx::kMaxSections);
    btnSupprimer->setEnabled(n > 1 && r >= 0);
    btnMonter->setEnabled(r > 0);
    btnDescendre->setEnabled(r >= 0 && r < n - 1);
    const std::vector<vx::TestSection> all = sections();
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        rows_[i].rows->setText(vx::RowsText(all[i]));
        rows_[i].level->setToolTip(vx::LevelText(all[i].kind, all[i].level));
    }
    describeCurrentLevel();
    // Comes last, so a listener finds the texts and buttons up to date. It is also sent when just
    // the current row changes.
    emit changed();
}
