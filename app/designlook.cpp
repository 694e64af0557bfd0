#include "app/designlook.h"

#include "app/anchors.h"
#include "ui_mainwindow.h"

#include <QEvent>

namespace {

const QColor kFocusColour(255, 255, 202);

void SetBackground(QWidget* w, const QColor& colour, QPalette::ColorRole role = QPalette::Window) {
    QPalette pal = w->palette();
    pal.setColor(role, colour);
    w->setPalette(pal);
}

void SetFocusColour(QWidget* control, const QColor& colour) {
    SetBackground(control, colour, QPalette::Base);
    if (auto* combo = qobject_cast<QComboBox*>(control))
        SetBackground(combo->lineEdit(), colour, QPalette::Base);
}

} // namespace

DesignLook::DesignLook(QWidget* window, Ui::TfrmVexalor& ui) : window_(window), ui_(ui) {
    setFontsAndColours();
    anchorBands();
    watchFocus();
}

void DesignLook::setFontsAndColours() {
    window_->setWindowIcon(QIcon(QStringLiteral(":/icons/vexalor.svg")));
    window_->resize(kDesignWidth, kDesignHeight);
    // The design client area matches an 800 x 600 window with its frame.
    window_->setMinimumSize(kDesignWidth, kDesignHeight);

    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(13);
    window_->setFont(font);
    SetBackground(window_, QColor(236, 233, 216));
    QFont refFont(QStringLiteral("Arial"));
    refFont.setPixelSize(11);
    ui_.edtRef->setFont(refFont);
    SetBackground(ui_.edtRef, window_->palette().color(QPalette::Button), QPalette::Base);

    QFont adFont(QStringLiteral("MS Sans Serif"));
    adFont.setPixelSize(16);
    ui_.Label9->setFont(adFont);
    QPalette adPalette = ui_.Label9->palette();
    adPalette.setColor(QPalette::Window, QColor(255, 128, 0));
    adPalette.setColor(QPalette::WindowText, QColor(128, 0, 0));
    ui_.Label9->setPalette(adPalette);

    // The large-print box sits at the left end of the advertising line,
    // with the look of the window's controls (not the line's colours, nor
    // its bold under the mouse); the line's text is centred in the room
    // the box leaves (eventFilter), so that the box never covers it.
    QFont boxFont = font;
    boxFont.setBold(false);
    ui_.ckbGrosCaracteres->setFont(boxFont);
    ui_.ckbGrosCaracteres->setAutoFillBackground(true);
    QPalette boxPalette = ui_.ckbGrosCaracteres->palette();
    boxPalette.setColor(QPalette::Window, QColor(236, 233, 216));
    boxPalette.setColor(QPalette::WindowText, Qt::black);
    ui_.ckbGrosCaracteres->setPalette(boxPalette);
    ui_.ckbGrosCaracteres->resize(ui_.ckbGrosCaracteres->sizeHint().width(),
                                  ui_.ckbGrosCaracteres->height());

    QFont noticeFont(QStringLiteral("Arial"));
    noticeFont.setPixelSize(19);
    ui_.Panel5->setFont(noticeFont);
    SetBackground(ui_.Panel2, Qt::red);
    SetBackground(ui_.Panel5, Qt::white);
    ui_.ScrollBox1->setBackgroundRole(QPalette::Button);
    // The box keeps the window's look once it floats in a window of its own.
    ui_.ScrollBox1->setFont(font);
    for (QWidget* sheet : {ui_.pnlImage1, ui_.pnlImage2}) {
        sheet->setBackgroundRole(QPalette::Window);
        SetBackground(sheet, Qt::white);
    }

    ui_.spMaxQuest->setMaxLength(2);
    ui_.spMaxPremier->setMaxLength(4);
    ui_.spedtSujets->setMaxLength(2);
    ui_.spedtCorriges->setMaxLength(2);

    // Labels take the size of their caption.
    for (QLabel* label : {ui_.Label1, ui_.Label6, ui_.Label5, ui_.Label7, ui_.Label3, ui_.Label4,
                          ui_.Label11, ui_.Label12, ui_.Label8})
        label->adjustSize();
}

void DesignLook::anchorBands() {
    // Right-anchored and stretching controls of the three bands.
    auto* top = new EdgeAnchors(ui_.Panel4, kDesignWidth);
    top->stretch(ui_.edtTitre);
    top->stretch(ui_.cb1);
    top->anchorRight(ui_.btnNouvTexte);
    top->anchorRight(ui_.btnEffaceTexte);
    auto* generators = new EdgeAnchors(ui_.Panel3, kDesignWidth);
    for (QWidget* w : {static_cast<QWidget*>(ui_.btnTable), static_cast<QWidget*>(ui_.Label6),
                       static_cast<QWidget*>(ui_.spMaxPremier)})
        generators->anchorRight(w);
    auto* bottom = new EdgeAnchors(ui_.Panel1, kDesignWidth);
    for (QWidget* w : {static_cast<QWidget*>(ui_.BitBtn2), static_cast<QWidget*>(ui_.btnImprime),
                       static_cast<QWidget*>(ui_.btnChoixImp), static_cast<QWidget*>(ui_.btnApercu),
                       static_cast<QWidget*>(ui_.Label3), static_cast<QWidget*>(ui_.spedtSujets),
                       static_cast<QWidget*>(ui_.Label4), static_cast<QWidget*>(ui_.spedtCorriges),
                       static_cast<QWidget*>(ui_.Shape1)})
        bottom->anchorRight(w);

    // The splitter moves only the upper pane; the lower one takes the rest.
    ui_.Splitter1->setStretchFactor(0, 0);
    ui_.Splitter1->setStretchFactor(1, 1);
    ui_.Splitter1->setSizes({166, kDesignHeight - 56 - 166 - 3 - 19 - 47});
    ui_.Splitter1->handle(1)->setCursor(Qt::SizeVerCursor);
}

void DesignLook::watchFocus() {
    for (QWidget* w : {static_cast<QWidget*>(ui_.edtTitre), static_cast<QWidget*>(ui_.cb1),
                       static_cast<QWidget*>(ui_.cb1->lineEdit())})
        w->installEventFilter(this);
    ui_.Label9->installEventFilter(this);
}

void DesignLook::boldAdvert(bool bold) const {
    QFont f = ui_.Label9->font();
    f.setBold(bold);
    ui_.Label9->setFont(f);
}

bool DesignLook::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::Resize:
        // Set again at each size: a frame gives its contents the whole
        // width while it is narrower than the margin.
        if (watched == ui_.Label9)
            ui_.Label9->setContentsMargins(ui_.ckbGrosCaracteres->geometry().right() + 1, 0, 0, 0);
        break;
    case QEvent::FocusIn:
    case QEvent::FocusOut: {
        QWidget* control = nullptr;
        if (watched == ui_.edtTitre)
            control = ui_.edtTitre;
        else if (watched == ui_.cb1 || watched == ui_.cb1->lineEdit())
            control = ui_.cb1;
        if (control)
            SetFocusColour(control,
                           event->type() == QEvent::FocusIn ? kFocusColour : QColor(Qt::white));
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
