#include "app/evaluationdialog.h"
#include "app/composertexts.h"
#include "output/utf8.h"
#include "sheets/calculations.h"

#include "app/classlistchoices.h"

#include "output/classlistfile.h"
#include "output/savefile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cerrno>

namespace {

using vx::FromUtf8;

using vx::Utf8;

// Why a class list file gives no list, in French.
QString ListFileMessage(const vx::ClassListFile& file, const QString& shown) {
    switch (file.fault) {
    case vx::ClassListFileFault::None:
        return {};
    case vx::ClassListFileFault::Unreadable:
        return QStringLiteral("Impossible de lire le fichier %1\nRaison : %2.")
            .arg(shown, vx::FrenchReason(file.error));
    case vx::ClassListFileFault::Folder:
        return QStringLiteral("Impossible de lire le fichier %1\nRaison : %2.")
            .arg(shown, vx::FrenchReason(EISDIR));
    case vx::ClassListFileFault::NotRegular:
        return QStringLiteral("Le fichier %1 n'est pas une liste de classe : ce n'est pas un "
                              "fichier ordinaire (un périphérique, un tube…).")
            .arg(shown);
    case vx::ClassListFileFault::TooLarge:
        return QStringLiteral("Le fichier %1 est bien trop grand pour une liste de classe "
                              "(un élève par ligne, %2 au plus).")
            .arg(shown)
            .arg(vx::kMaxNames);
    }
    return {};
}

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
    explicit PointsBox(QWidget* parent) : QDoubleSpinBox(parent) {
        setLocale(QLocale(QLocale::French, QLocale::France));
        setDecimals(2);
        setRange(vx::kQuartersRange.min / 4.0, vx::kQuartersRange.max / 4.0);
        setSingleStep(0.25);
        setKeyboardTracking(false);
        connect(this, &QDoubleSpinBox::editingFinished, this,
                [this] { setValue(quarters() / 4.0); });
    }
    int quarters() const {
        return std::clamp(qRound(value() * 4), vx::kQuartersRange.min, vx::kQuartersRange.max);
    }

protected:
    QString textFromValue(double value) const override {
        return FromUtf8(vx::PointsText(qRound(value * 4), vx::Notation::French));
    }
    double valueFromText(const QString& text) const override {
        QString t = text.trimmed();
        t.replace(QLatin1Char('.'), QLatin1Char(','));
        return locale().toDouble(t);
    }
    QValidator::State validate(QString& input, int& pos) const override {
        input.replace(QLatin1Char('.'), QLatin1Char(','));
        return QDoubleSpinBox::validate(input, pos);
    }
};

QPushButton* Button(const QString& text, const char* name, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    // Enter in a field never writes files nor closes the dialog.
    b->setAutoDefault(false);
    return b;
}

QLineEdit* LineEdit(const char* name, const QString& placeholder, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setPlaceholderText(placeholder);
    return e;
}

} // namespace

QString PointsInFrench(int quarters) {
    // French counts below two in the singular: "1,5 point".
    return FromUtf8(vx::PointsText(quarters, vx::Notation::French)) +
           (quarters >= 8 ? QStringLiteral(" points") : QStringLiteral(" point"));
}

EvaluationDialog::EvaluationDialog(const vx::TestComposition& composition, EvaluationHooks hooks,
                                   QWidget* parent)
    : QDialog(parent), hooks_(std::move(hooks)) {
    setObjectName(QStringLiteral("dlgEvaluation"));
    setWindowTitle(QStringLiteral("Composer une évaluation"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildSections(), 1);
    layout->addWidget(buildHeader());
    layout->addWidget(buildVersions());
    layout->addLayout(buildClassRow());

    cbAfficher = new QComboBox(this);
    cbAfficher->setObjectName(QStringLiteral("cbAfficher"));
    cbAfficher->setToolTip(QStringLiteral("La version à afficher dans la fenêtre"));
    // As wide for a long name as for a short one: the dialog keeps its size.
    cbAfficher->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cbAfficher->setMinimumContentsLength(18);
    btnAfficher = Button(QStringLiteral("Afficher"), "btnAfficher", this);
    btnAfficher->setToolTip(QStringLiteral("Afficher cette version et son corrigé dans la "
                                           "fenêtre, pour la relire, la retoucher ou "
                                           "l'imprimer"));
    btnEcrire = Button(QStringLiteral("Écrire les PDF"), "btnEcrire", this);
    btnEcrire->setToolTip(QStringLiteral("Écrire dans le dossier les sujets, les corrigés, la "
                                         "grille de correction, le relevé de notes (PDF et "
                                         "tableur) et les réponses de chaque élève"));
    btnFermer = Button(QStringLiteral("Fermer"), "btnFermer", this);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("Version :"), this));
    bottom->addWidget(cbAfficher);
    bottom->addWidget(btnAfficher);
    bottom->addStretch(1);
    bottom->addWidget(btnEcrire);
    bottom->addWidget(btnFermer);
    layout->addLayout(bottom);

    connect(btnEcrire, &QPushButton::clicked, this, &EvaluationDialog::writeClicked);
    connect(btnAfficher, &QPushButton::clicked, this, &EvaluationDialog::showClicked);
    connect(btnFermer, &QPushButton::clicked, this, &QDialog::reject);

    // The composition into the controls.
    const vx::TestHeader& header = composition.test.header;
    edtEvalTitre->setText(FromUtf8(header.title));
    edtEvalClasse->setText(FromUtf8(header.className));
    edtEvalDate->setText(FromUtf8(header.date));
    edtEvalDuree->setText(FromUtf8(header.duration));
    ckbCalculatrice->setChecked(header.calculator);
    ckbSur20->setChecked(header.scale == 20);
    spEvalVersions->setValue(composition.versions);
    memListe->setPlainText(composition.classList);
    vx::SelectNameOrder(*cbOrdreNoms, composition.nameOrder);
    vx::SelectListEncoding(*cbCodageListe, composition.listEncoding);
    (composition.byList ? rbListe : rbNombre)->setChecked(true);
    ckbEvalRectoVerso->setChecked(composition.duplex);
    ckbEvalGrosCaracteres->setChecked(composition.large);
    adaptations_ = composition.adaptations;
    refreshAdaptations();
    edtDossier->setText(composition.folder.isEmpty() ? hooks_.proposedFolder : composition.folder);
    setSections(composition.test.sections.empty() ? vx::TestComposition::DefaultTest().sections
                                                  : composition.test.sections,
                0);

    // Every change says the total, the names and the versions anew.
    connect(ckbSur20, &QCheckBox::toggled, this, &EvaluationDialog::refresh);
    connect(ckbCalculatrice, &QCheckBox::toggled, this, &EvaluationDialog::refresh);
    connect(rbListe, &QRadioButton::toggled, this, &EvaluationDialog::refreshVersions);
    connect(spEvalVersions, &QSpinBox::valueChanged, this, &EvaluationDialog::refreshVersions);
    connect(memListe, &QPlainTextEdit::textChanged, this, [this] {
        // Names typed or pasted are meant to be used.
        if (!memListe->toPlainText().trimmed().isEmpty())
            rbListe->setChecked(true);
        refreshVersions();
    });
    connect(cbOrdreNoms, &QComboBox::currentIndexChanged, this,
            &EvaluationDialog::listChoiceChanged);
    connect(cbCodageListe, &QComboBox::currentIndexChanged, this,
            &EvaluationDialog::listChoiceChanged);
    shownClass_ = header.className;
    connect(edtEvalClasse, &QLineEdit::editingFinished, this, &EvaluationDialog::classEdited);
    refresh();
    refreshVersions();
    tblExercices->setFocus();
    // Wrapped lines (the level's description, the list's preview) count in
    // the layout's hint, not in its minimum: open at the hint, so that no
    // row of the dialog is pressed onto the next.
    resize(sizeHint().expandedTo(size()));
}

QWidget* EvaluationDialog::buildSections() {
    auto* box = new QGroupBox(QStringLiteral("Exercices"), this);
    tblExercices = new QTableWidget(0, kColumns, box);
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
    tblExercices->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tblExercices->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The controls' columns as wide as the widest of their contents, the
    // instruction's the rest.
    QHeaderView* columns = tblExercices->horizontalHeader();
    columns->setSectionResizeMode(QHeaderView::Fixed);
    columns->setSectionResizeMode(kInstructionColumn, QHeaderView::Stretch);
    {
        QComboBox kinds;
        for (const vx::KindInfo& info : vx::Kinds())
            kinds.addItem(FromUtf8(info.caption));
        QComboBox levels;
        for (int level = vx::kLevelRange.min; level <= vx::kLevelRange.max; ++level)
            levels.addItem(vx::LevelCaption(level));
        QSpinBox questions;
        int most = 0;
        for (const vx::KindInfo& info : vx::Kinds())
            most = std::max(most, vx::MaxCalculations(info.kind));
        questions.setRange(vx::kQuestionsRange.min, most);
        PointsBox points(nullptr);
        const QWidget* const widest[] = {&kinds, &levels, &questions, &points};
        for (int c = 0; c < kInstructionColumn; ++c)
            tblExercices->setColumnWidth(
                c, std::max(widest[c]->sizeHint().width(), columns->sectionSizeHint(c)) + 4);
        QLabel rows(QStringLiteral("40 lignes : 39 de 4 et 1 de 3"));
        tblExercices->setColumnWidth(kRowsColumn, rows.sizeHint().width() + 12);
    }
    // Five sections fit without scrolling, and the dialog on a screen of
    // 768 lines, a school laptop's.
    const int rowHeight = tblExercices->verticalHeader()->defaultSectionSize();
    tblExercices->setMinimumHeight(columns->sizeHint().height() + 5 * rowHeight +
                                   2 * tblExercices->frameWidth() + 2);
    tblExercices->setMinimumWidth(760);
    connect(tblExercices, &QTableWidget::currentCellChanged, this, &EvaluationDialog::refresh);

    btnAjouter = Button(QStringLiteral("Ajouter"), "btnAjouter", box);
    btnSupprimer = Button(QStringLiteral("Supprimer"), "btnSupprimer", box);
    btnMonter = Button(QStringLiteral("Monter"), "btnMonter", box);
    btnDescendre = Button(QStringLiteral("Descendre"), "btnDescendre", box);
    btnAjouter->setToolTip(QStringLiteral("Ajouter un exercice à la fin (huit au plus)"));
    btnSupprimer->setToolTip(QStringLiteral("Retirer l'exercice choisi"));
    btnMonter->setToolTip(QStringLiteral("Placer l'exercice choisi avant le précédent"));
    btnDescendre->setToolTip(QStringLiteral("Placer l'exercice choisi après le suivant"));
    connect(btnAjouter, &QPushButton::clicked, this, &EvaluationDialog::addSection);
    connect(btnSupprimer, &QPushButton::clicked, this, &EvaluationDialog::removeSection);
    connect(btnMonter, &QPushButton::clicked, this, &EvaluationDialog::moveSectionUp);
    connect(btnDescendre, &QPushButton::clicked, this, &EvaluationDialog::moveSectionDown);
    lblTotal = new QLabel(box);
    lblTotal->setObjectName(QStringLiteral("lblTotal"));
    lblTotal->setTextFormat(Qt::PlainText);
    lblTotal->setWordWrap(true);
    lblTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont bold = lblTotal->font();
    bold.setBold(true);
    lblTotal->setFont(bold);
    lblNiveau = new QLabel(box);
    lblNiveau->setObjectName(QStringLiteral("lblNiveau"));
    lblNiveau->setTextFormat(Qt::PlainText);
    lblNiveau->setWordWrap(true);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {btnAjouter, btnSupprimer, btnMonter, btnDescendre})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(lblTotal, 1);
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(tblExercices, 1);
    layout->addWidget(lblNiveau);
    layout->addLayout(buttons);
    return box;
}

QWidget* EvaluationDialog::buildHeader() {
    auto* box = new QGroupBox(QStringLiteral("En-tête"), this);
    edtEvalTitre = LineEdit("edtEvalTitre", FromUtf8(vx::kDefaultTestTitle), box);
    edtEvalClasse = LineEdit("edtEvalClasse", QStringLiteral("4e B"), box);
    edtEvalDate = LineEdit("edtEvalDate", QStringLiteral("jeudi 17 décembre"), box);
    edtEvalDuree = LineEdit("edtEvalDuree", QStringLiteral("30 min"), box);
    ckbCalculatrice = new QCheckBox(QStringLiteral("Calculatrice autorisée"), box);
    ckbCalculatrice->setObjectName(QStringLiteral("ckbCalculatrice"));
    ckbCalculatrice->setToolTip(
        QStringLiteral("Change les calculs tirés, et le code des versions le garde (C ou S).\n"
                       "Coché : le sujet porte « Calculatrice autorisée », et des calculs\n"
                       "peuvent la demander.\n"
                       "Décoché : le sujet porte « Calculatrice interdite », et chaque calcul\n"
                       "se fait à la main (la borne « Sans calculatrice » du niveau)."));
    ckbSur20 = new QCheckBox(QStringLiteral("Noter sur 20"), box);
    ckbSur20->setObjectName(QStringLiteral("ckbSur20"));
    ckbSur20->setToolTip(QStringLiteral("Ramener le total à 20 points, chaque calcul en "
                                        "proportion, en quarts de point : le total sous le "
                                        "tableau dit les points d'un calcul"));

    auto* layout = new QGridLayout(box);
    const auto label = [box](const QString& text, QWidget* buddy) {
        auto* l = new QLabel(text, box);
        l->setBuddy(buddy);
        return l;
    };
    layout->addWidget(label(QStringLiteral("&Titre :"), edtEvalTitre), 0, 0);
    layout->addWidget(edtEvalTitre, 0, 1);
    layout->addWidget(label(QStringLiteral("C&lasse :"), edtEvalClasse), 0, 2);
    layout->addWidget(edtEvalClasse, 0, 3);
    layout->addWidget(label(QStringLiteral("&Date :"), edtEvalDate), 1, 0);
    layout->addWidget(edtEvalDate, 1, 1);
    layout->addWidget(label(QStringLiteral("D&urée :"), edtEvalDuree), 1, 2);
    layout->addWidget(edtEvalDuree, 1, 3);
    layout->addWidget(ckbCalculatrice, 2, 1);
    layout->addWidget(ckbSur20, 2, 3);
    layout->setColumnStretch(1, 3);
    layout->setColumnStretch(3, 2);
    return box;
}

QWidget* EvaluationDialog::buildVersions() {
    auto* box = new QGroupBox(QStringLiteral("Versions"), this);
    rbNombre = new QRadioButton(QStringLiteral("Nombre de versions :"), box);
    rbNombre->setObjectName(QStringLiteral("rbNombre"));
    spEvalVersions = new QSpinBox(box);
    spEvalVersions->setObjectName(QStringLiteral("spEvalVersions"));
    spEvalVersions->setRange(vx::kVersionsRange.min, vx::kVersionsRange.max);
    rbListe = new QRadioButton(QStringLiteral("Liste de la classe :"), box);
    rbListe->setObjectName(QStringLiteral("rbListe"));
    rbListe->setToolTip(QStringLiteral("Une version par élève, dans l'ordre de la liste, avec "
                                       "son nom sur le sujet"));
    memListe = new QPlainTextEdit(box);
    memListe->setObjectName(QStringLiteral("memListe"));
    memListe->setPlaceholderText(
        QStringLiteral("Coller ici les noms, un par ligne, ou les colonnes d'un tableur"));
    memListe->setTabChangesFocus(true);
    memListe->setLineWrapMode(QPlainTextEdit::NoWrap);
    memListe->setFixedHeight(memListe->fontMetrics().lineSpacing() * 4 +
                             2 * memListe->frameWidth() + 8);
    btnOuvrirListe = Button(QStringLiteral("Ouvrir une liste…"), "btnOuvrirListe", box);
    btnOuvrirListe->setToolTip(QStringLiteral("Lire les noms d'un fichier : un par ligne, ou un "
                                              "tableau exporté de Pronote ou d'un tableur (CSV)"));
    lblEleves = new QLabel(box);
    lblEleves->setObjectName(QStringLiteral("lblEleves"));
    lblEleves->setTextFormat(Qt::PlainText);
    ckbEvalRectoVerso = new QCheckBox(QStringLiteral("Recto verso"), box);
    ckbEvalRectoVerso->setObjectName(QStringLiteral("ckbEvalRectoVerso"));
    ckbEvalRectoVerso->setToolTip(QStringLiteral("Une page blanche après chaque sujet d'un "
                                                 "nombre impair de pages : imprimées recto "
                                                 "verso, les versions commencent toutes au "
                                                 "recto d'une feuille"));
    ckbEvalGrosCaracteres = new QCheckBox(QStringLiteral("Gros caractères"), box);
    ckbEvalGrosCaracteres->setObjectName(QStringLiteral("ckbEvalGrosCaracteres"));
    edtDossier = LineEdit("edtDossier", QString(), box);
    btnChoisirDossier = Button(QStringLiteral("Choisir…"), "btnChoisirDossier", box);
    connect(btnOuvrirListe, &QPushButton::clicked, this, [this] {
        if (!hooks_.openListFile)
            return;
        const QString path = hooks_.openListFile(this);
        if (!path.isEmpty())
            readListFile(path);
    });
    connect(btnChoisirDossier, &QPushButton::clicked, this, [this] {
        if (!hooks_.chooseFolder)
            return;
        const QString folder = hooks_.chooseFolder(this, edtDossier->text());
        if (!folder.isEmpty())
            edtDossier->setText(folder);
    });

    auto* count = new QHBoxLayout;
    count->addWidget(rbNombre);
    count->addWidget(spEvalVersions);
    count->addStretch(1);
    auto* listHead = new QHBoxLayout;
    listHead->addWidget(rbListe);
    listHead->addStretch(1);
    listHead->addWidget(lblEleves);
    listHead->addWidget(btnOuvrirListe);
    auto* print = new QHBoxLayout;
    print->addWidget(ckbEvalRectoVerso);
    print->addWidget(ckbEvalGrosCaracteres);
    print->addStretch(1);
    auto* folder = new QHBoxLayout;
    auto* folderLabel = new QLabel(QStringLiteral("D&ossier des PDF :"), box);
    folderLabel->setBuddy(edtDossier);
    folder->addWidget(folderLabel);
    folder->addWidget(edtDossier, 1);
    folder->addWidget(btnChoisirDossier);
    auto* layout = new QVBoxLayout(box);
    layout->addLayout(count);
    layout->addLayout(listHead);
    layout->addWidget(memListe);
    layout->addLayout(buildListChoices(box));
    layout->addLayout(print);
    layout->addLayout(buildAdaptations(box));
    layout->addLayout(folder);
    return box;
}

void EvaluationDialog::addRow(const vx::TestSection& section) {
    const int r = tblExercices->rowCount();
    tblExercices->insertRow(r);
    Row row{};
    row.kind = new QComboBox;
    row.kind->setObjectName(QStringLiteral("cbExercice"));
    for (const vx::KindInfo& info : vx::Kinds()) {
        if (vx::IsExercise(info.kind))
            row.kind->addItem(FromUtf8(info.caption), static_cast<int>(info.kind));
    }
    row.kind->setCurrentIndex(row.kind->findData(static_cast<int>(section.kind)));
    row.level = new QComboBox;
    row.level->setObjectName(QStringLiteral("cbNiveau"));
    for (int level = vx::kLevelRange.min; level <= vx::kLevelRange.max; ++level)
        row.level->addItem(vx::LevelCaption(level), level);
    row.level->setCurrentIndex(row.level->findData(section.level));
    row.questions = new QSpinBox;
    row.questions->setObjectName(QStringLiteral("spQuestions"));
    row.rows = new QLabel;
    row.rows->setObjectName(QStringLiteral("lblLignes"));
    row.rows->setTextFormat(Qt::PlainText);
    row.rows->setContentsMargins(4, 0, 4, 0);
    fitToKind(row, section.kind);
    row.questions->setValue(section.questions);
    row.points = new PointsBox(nullptr);
    row.points->setObjectName(QStringLiteral("spPoints"));
    row.points->setValue(section.quarters / 4.0);
    row.instruction = new QLineEdit;
    row.instruction->setObjectName(QStringLiteral("edtConsigne"));
    row.instruction->setText(section.instruction.empty()
                                 ? FromUtf8(vx::TestInstruction(section.kind))
                                 : FromUtf8(section.instruction));
    row.instruction->setCursorPosition(0);
    row.shownKind = section.kind;
    QWidget* const cells[] = {row.kind,   row.level,       row.questions,
                              row.points, row.instruction, row.rows};
    for (int c = 0; c < kColumns; ++c) {
        tblExercices->setCellWidget(r, c, cells[c]);
        // A click or Tab into a row's control makes it the chosen row.
        cells[c]->installEventFilter(this);
        cells[c]->setProperty("column", c);
    }
    connect(row.kind, &QComboBox::currentIndexChanged, this, [this, w = row.kind] {
        for (std::size_t i = 0; i < rows_.size(); ++i) {
            if (rows_[i].kind == w)
                kindChanged(static_cast<int>(i));
        }
    });
    connect(row.level, &QComboBox::currentIndexChanged, this, &EvaluationDialog::refresh);
    connect(row.questions, &QSpinBox::valueChanged, this, &EvaluationDialog::refresh);
    connect(row.points, &QDoubleSpinBox::valueChanged, this, &EvaluationDialog::refresh);
    rows_.push_back(row);
}

bool EvaluationDialog::eventFilter(QObject* watched, QEvent* event) {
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
    return QDialog::eventFilter(watched, event);
}

void EvaluationDialog::kindChanged(int r) {
    Row& row = rows_[static_cast<std::size_t>(r)];
    const auto kind = static_cast<vx::Kind>(row.kind->currentData().toInt());
    // An instruction the teacher left as the kind's own follows the kind;
    // one written by hand stays.
    const QString text = row.instruction->text().trimmed();
    if (text.isEmpty() || text == FromUtf8(vx::TestInstruction(row.shownKind))) {
        row.instruction->setText(FromUtf8(vx::TestInstruction(kind)));
        row.instruction->setCursorPosition(0);
    }
    row.shownKind = kind;
    fitToKind(row, kind);
    refresh();
}

void EvaluationDialog::fitToKind(Row& row, vx::Kind kind) {
    // As many calculations as fill the rows a section may take; more of a
    // wider kind, and a count beyond a narrower kind's is brought down.
    row.questions->setRange(vx::kQuestionsRange.min, vx::MaxCalculations(kind));
    for (int i = 0; i < row.level->count(); ++i)
        row.level->setItemData(i, vx::LevelText(kind, row.level->itemData(i).toInt()),
                               Qt::ToolTipRole);
}

void EvaluationDialog::describeCurrentLevel() {
    const int r = currentRow();
    if (r < 0) {
        lblNiveau->clear();
        return;
    }
    const Row& row = rows_[static_cast<std::size_t>(r)];
    const auto kind = static_cast<vx::Kind>(row.kind->currentData().toInt());
    const QString description = vx::LevelText(kind, row.level->currentData().toInt());
    lblNiveau->setText(QStringLiteral("Exercice %1 (%2), niveau %3 : %4")
                           .arg(r + 1)
                           .arg(FromUtf8(vx::InfoOf(kind).caption).trimmed(),
                                row.level->currentText(), description));
}

void EvaluationDialog::setSections(const std::vector<vx::TestSection>& sections, int current) {
    rows_.clear();
    tblExercices->setRowCount(0);
    for (const vx::TestSection& section : sections)
        addRow(section);
    if (!sections.empty())
        tblExercices->setCurrentCell(std::clamp(current, 0, static_cast<int>(sections.size()) - 1),
                                     0);
    refresh();
}

std::vector<vx::TestSection> EvaluationDialog::sections() const {
    std::vector<vx::TestSection> out;
    for (const Row& row : rows_) {
        vx::TestSection section;
        section.kind = static_cast<vx::Kind>(row.kind->currentData().toInt());
        section.level = row.level->currentData().toInt();
        section.questions = row.questions->value();
        section.quarters = static_cast<const PointsBox*>(row.points)->quarters();
        const QString text = row.instruction->text().trimmed();
        // The kind's own is kept as none, so that it follows the kind.
        if (text != FromUtf8(vx::TestInstruction(section.kind)))
            section.instruction = Utf8(text);
        out.push_back(section);
    }
    return out;
}

vx::TestComposition EvaluationDialog::composition() const {
    vx::TestComposition c;
    c.test.sections = sections();
    vx::TestHeader& header = c.test.header;
    header.title = Utf8(edtEvalTitre->text().trimmed());
    header.className = Utf8(edtEvalClasse->text().trimmed());
    header.date = Utf8(edtEvalDate->text().trimmed());
    header.duration = Utf8(edtEvalDuree->text().trimmed());
    header.calculator = ckbCalculatrice->isChecked();
    header.scale = ckbSur20->isChecked() ? 20 : 0;
    c.byList = rbListe->isChecked();
    c.versions = spEvalVersions->value();
    c.classList = memListe->toPlainText();
    c.nameOrder = vx::NameOrderOf(*cbOrdreNoms);
    c.listEncoding = vx::ListEncodingOf(*cbCodageListe);
    c.duplex = ckbEvalRectoVerso->isChecked();
    c.large = ckbEvalGrosCaracteres->isChecked();
    c.adaptations = adaptations_;
    const QString folder = edtDossier->text().trimmed();
    c.folder = folder == hooks_.proposedFolder ? QString() : folder;
    return c;
}

int EvaluationDialog::currentRow() const {
    const int r = tblExercices->currentRow();
    return r >= 0 && r < static_cast<int>(rows_.size()) ? r : -1;
}

void EvaluationDialog::addSection() {
    std::vector<vx::TestSection> all = sections();
    if (static_cast<int>(all.size()) >= vx::kMaxSections)
        return;
    all.emplace_back();
    setSections(all, static_cast<int>(all.size()) - 1);
    rows_.back().kind->setFocus();
}

void EvaluationDialog::removeSection() {
    std::vector<vx::TestSection> all = sections();
    const int r = currentRow();
    if (all.size() <= 1 || r < 0)
        return;
    all.erase(all.begin() + r);
    setSections(all, r);
}

void EvaluationDialog::moveSectionUp() {
    moveSection(-1);
}

void EvaluationDialog::moveSectionDown() {
    moveSection(1);
}

void EvaluationDialog::moveSection(int by) {
    std::vector<vx::TestSection> all = sections();
    const int r = currentRow();
    const int to = r + by;
    if (r < 0 || to < 0 || to >= static_cast<int>(all.size()))
        return;
    std::swap(all[static_cast<std::size_t>(r)], all[static_cast<std::size_t>(to)]);
    setSections(all, to);
}

QString EvaluationDialog::totalText() const {
    return lblTotal->text();
}

void EvaluationDialog::refresh() {
    const int n = static_cast<int>(rows_.size());
    const int r = currentRow();
    btnAjouter->setEnabled(n < vx::kMaxSections);
    btnSupprimer->setEnabled(n > 1 && r >= 0);
    btnMonter->setEnabled(r > 0);
    btnDescendre->setEnabled(r >= 0 && r < n - 1);
    const vx::TestPlan test = composition().test;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const vx::TestSection& section = test.sections[i];
        rows_[i].rows->setText(vx::RowsText(section));
        rows_[i].level->setToolTip(vx::LevelText(section.kind, section.level));
    }
    describeCurrentLevel();
    // A total the calculations cannot share in whole quarters is said, and
    // nothing is made of it until it is mended.
    const vx::CompositionTotal total = vx::TotalOf(test);
    lblTotal->setText(total.text);
    QPalette palette = lblTotal->palette();
    palette.setColor(QPalette::WindowText, total.shared ? QColor(Qt::black) : QColor(176, 0, 0));
    lblTotal->setPalette(palette);
    btnEcrire->setEnabled(total.shared);
    btnAfficher->setEnabled(total.shared);
}

void EvaluationDialog::refreshVersions() {
    const bool byList = rbListe->isChecked();
    spEvalVersions->setEnabled(!byList);
    const vx::ClassList list =
        vx::ClassListOf(memListe->toPlainText(), vx::NameOrderOf(*cbOrdreNoms));
    showListPreview(list);
    QPalette palette = lblEleves->palette();
    palette.setColor(QPalette::WindowText, list.fault == vx::ClassListFault::None ||
                                                   list.fault == vx::ClassListFault::Empty
                                               ? QColor(Qt::black)
                                               : QColor(176, 0, 0));
    lblEleves->setPalette(palette);
    switch (list.fault) {
    case vx::ClassListFault::None:
        lblEleves->setText(list.names.size() > 1
                               ? QStringLiteral("%1 élèves").arg(list.names.size())
                               : QStringLiteral("1 élève"));
        lblEleves->setToolTip(QString());
        break;
    case vx::ClassListFault::Empty:
        lblEleves->setText(QStringLiteral("Aucun élève"));
        lblEleves->setToolTip(QString());
        break;
    default:
        lblEleves->setText(QStringLiteral("Liste à corriger"));
        lblEleves->setToolTip(FromUtf8(vx::ClassListMessage(list)));
        break;
    }
    // The versions to show: each pupil, or each number.
    QStringList items;
    if (byList) {
        for (const std::string& name : list.names)
            items << FromUtf8(name);
    } else {
        for (int i = 1; i <= spEvalVersions->value(); ++i)
            items << QStringLiteral("Version %1").arg(i);
    }
    const int index = cbAfficher->currentIndex();
    cbAfficher->clear();
    cbAfficher->addItems(items);
    cbAfficher->setCurrentIndex(std::clamp(index, 0, static_cast<int>(items.size()) - 1));
}

void EvaluationDialog::readListFile(const QString& path) {
    const QString shown = QDir::toNativeSeparators(path);
    const vx::ClassListFile file = vx::ReadClassListFile(
        path, {vx::ListEncodingOf(*cbCodageListe), vx::NameOrderOf(*cbOrdreNoms)});
    if (file.fault != vx::ClassListFileFault::None) {
        refuseList(ListFileMessage(file, shown));
        return;
    }
    const vx::ClassList& list = file.list;
    // A file that is not a list of names leaves the box as it was; one that
    // is, but too long, goes into the box to be mended there. The box gets
    // the list as the core read it, line for line, so that what it counts
    // is what the file holds.
    const QString message = FromUtf8(vx::ClassListMessage(list, Utf8(shown)));
    if (list.fault == vx::ClassListFault::NotText || list.fault == vx::ClassListFault::Empty) {
        refuseList(message);
        return;
    }
    // The box holds the names as they will be printed; what the file said
    // of its namesakes stays shown while the box holds what it gave.
    fileList_ = {path, FromUtf8(list.text), list.duplicates};
    memListe->setPlainText(fileList_.text);
    rbListe->setChecked(true);
    if (list.fault != vx::ClassListFault::None)
        refuseList(message);
}

void EvaluationDialog::refuseList(const QString& message) {
    if (hooks_.showError)
        hooks_.showError(this, message);
}

void EvaluationDialog::writeClicked() {
    if (hooks_.write && hooks_.write(composition(), this))
        accept();
}

void EvaluationDialog::showClicked() {
    if (hooks_.show && hooks_.show(composition(), std::max(0, cbAfficher->currentIndex()), this))
        accept();
}

QLayout* EvaluationDialog::buildListChoices(QWidget* box) {
    cbOrdreNoms = vx::NameOrderBox(box);
    cbCodageListe = vx::ListEncodingBox(box);
    lblApercu = new QLabel(box);
    lblApercu->setObjectName(QStringLiteral("lblApercu"));
    lblApercu->setTextFormat(Qt::PlainText);
    lblApercu->setWordWrap(true);
    auto* orderLabel = new QLabel(QStringLiteral("No&ms :"), box);
    orderLabel->setBuddy(cbOrdreNoms);
    auto* encodingLabel = new QLabel(QStringLiteral("Codage du fic&hier :"), box);
    encodingLabel->setBuddy(cbCodageListe);
    auto* choices = new QHBoxLayout;
    choices->addWidget(orderLabel);
    choices->addWidget(cbOrdreNoms);
    choices->addSpacing(12);
    choices->addWidget(encodingLabel);
    choices->addWidget(cbCodageListe);
    choices->addStretch(1);
    auto* layout = new QVBoxLayout;
    layout->addLayout(choices);
    layout->addWidget(lblApercu);
    return layout;
}

void EvaluationDialog::listChoiceChanged() {
    // The names of a file are joined anew from the file itself: the box
    // holds them joined already.
    if (!fileList_.path.isEmpty() && memListe->toPlainText() == fileList_.text)
        readListFile(fileList_.path);
    else
        refreshVersions();
}

void EvaluationDialog::showListPreview(const vx::ClassList& list) {
    const bool fromFile = !fileList_.path.isEmpty() && memListe->toPlainText() == fileList_.text;
    lblApercu->setText(vx::ClassListPreview(
        list.names, list.duplicates.empty() && fromFile ? fileList_.toldApart : list.duplicates));
}
