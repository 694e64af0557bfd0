// The window's original look: its design size, fonts and colours, the
// controls kept at their pixel places on the bands as the window widens
// (EdgeAnchors), the splitter's first heights, the focus colour of the
// two text lines and the advertising line's bold under the mouse.
#pragma once

#include <QObject>

namespace Ui {
class TfrmVexalor;
}
class QWidget;

class DesignLook : public QObject {
    Q_OBJECT
public:
    // The client area the controls' positions were laid out for.
    static constexpr int kDesignWidth = 792;
    static constexpr int kDesignHeight = 566;

    // Gives `window` and its controls the design look and anchors the bands.
    // Destroyed before `ui`: it watches the controls through it, and the
    // window's controls still send focus events while they go.
    DesignLook(QWidget* window, Ui::TfrmVexalor& ui);

    // The advertising line in bold while the mouse is over it.
    void boldAdvert(bool bold) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setFontsAndColours();
    void anchorBands();
    void watchFocus();

    QWidget* window_;
    Ui::TfrmVexalor& ui_;
};
